// The clock: milliseconds on a clock that only goes forward, and sleeping.
// Only the differences of its readings mean anything.
// Real: the system's monotonic clock (nothing is read at start-up, so a
// program that never asks the time never reads it), sleeps sleep. Virtual (tests): time moves only
// when the program waits, by exactly the time it waits. The program's own
// delay, which shows the display first, is platform/input/waits.h's.
#pragma once

#include <cstdint>

namespace platform::clock {

int64_t nowMs();
int64_t nowUs();  // the same clock in microseconds (virtual: nowMs x 1000)

// Returns after ms milliseconds (nothing for ms <= 0), and nothing else.
void sleepMs(int64_t ms);

void useVirtual(int64_t startMs = 0);
void useReal();
bool isVirtual();
void advanceTo(int64_t timeMs);  // virtual clock only; never goes back

}  // namespace platform::clock
