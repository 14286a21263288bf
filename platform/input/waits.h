// The waits: every moment the program hands the processor back, and the
// looks at the keyboard just before one. Each brings the display up to date
// first, so what was written shows while the program waits, and none spins:
// a wait with nothing to do blocks in the keyboard's backend (poll on the
// terminal, the stream, the window) or sleeps on the clock.
//
// keyWaiting() is the key-waiting test, and the place where a pending Ctrl-C
// ends the program as the system's break does. readKey() hands Ctrl-C over
// as 3; a key queued already it hands over at once, without waiting and so
// without the display brought up to date (the next wait does it).
#pragma once

#include <cstdint>

namespace platform::waits {

bool keyWaiting();
uint8_t readKey();  // blocks until a key is there

// Blocks until input may have arrived or timeoutMs passed (-1: no limit).
// Consumes nothing; callers look again with keyWaiting() or the mouse.
void waitForInput(int timeoutMs);

// The untimed wait itself: blocks until input may have arrived, whatever is
// queued already, and ends the program when there is no input at all. An
// audio device left resting after the last sound is let go meanwhile.
void blockForInput();

// The look a wait that is not for a key (the command interpreter's) makes
// when the keyboard's descriptor is readable: what arrived is taken into
// the queue, and a Ctrl-C anywhere among the queued keys ends the program
// as the system's break does. Other keys stay queued for the program.
void takeInput();

// Returns after ms milliseconds (nothing for ms <= 0). The display is
// brought up to date first, and keys from a pipe may be typed meanwhile.
void delayMs(int ms);

// Waits between looks at the mouse driver. Each returns at once when the
// driver's state changed since the program last read it (function 3), so a
// report that arrived while the program looked at the keyboard is not slept
// through. waitForKeyOrMouse also returns at once when a key is waiting;
// waitForMouse blocks even then (keys that wait are not its business).
void waitForKeyOrMouse();
void waitForMouse();

}  // namespace platform::waits
