// The scripted platform for tests: keys (and mouse events) at given virtual
// times, the virtual clock, the tone trace, and the screen model with no
// display. Time moves only when the program waits: a delay moves it by its
// length, a blocking wait moves it to the next scripted event. The tests'
// reset (platform/testing/testing.h) installs it, empty, with the clock at 0.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::script {

// Keys typed at a virtual time: each byte one key.
void keysAt(int64_t timeMs, std::string_view bytes);
// An extended key (0 and its scan code) typed at a virtual time.
void extendedKeyAt(int64_t timeMs, uint8_t scanCode);

// A mouse driver is installed (it is not after a reset): the script's mouse,
// at the centre of the screen with no button held until events move it.
void useMouse();
// The mouse is at x, y (driver units) with these buttons from a virtual
// time on. Like keys, mouse events wake a program that waits for input.
void mouseAt(int64_t timeMs, int x, int y, int buttons);

// Scripted events not yet delivered.
std::size_t pending();

// The tone trace: every change of the speaker since the reset, with the clock
// time it came at (toneOn each time, toneOff only after a tone).
struct ToneEvent {
  int64_t timeMs;   // clock time of the change
  int frequencyHz;  // 0: silence
  bool operator==(const ToneEvent&) const = default;
};
const std::vector<ToneEvent>& tones();

}  // namespace platform::script
