// The clock: milliseconds since start-up, and waiting.
// Real: the monotonic clock, waits sleep. Virtual (tests): time moves only
// when the program waits, by exactly the time it waits.
#pragma once

#include <cstdint>

namespace platform::clock {

int64_t nowMs();
int64_t nowUs();  // the same clock in microseconds (virtual: nowMs x 1000)

// Returns after ms milliseconds (nothing for ms <= 0). The display is brought
// up to date first, and keys from a pipe may be typed meanwhile.
void delayMs(int ms);

// Sleeps without the display refresh or key typing: for backends.
void sleepMs(int64_t ms);

void useVirtual(int64_t startMs = 0);
void useReal();
bool isVirtual();
void advanceTo(int64_t timeMs);  // virtual clock only; never goes back

}  // namespace platform::clock
