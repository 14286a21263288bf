// The keyboard: a queue of DOS key bytes fed by one backend at a time.
// An ordinary key is one byte; an extended key is 0 followed by its scan
// code; Ctrl-C is 3. Backends: terminal (ncursesw, raw mode), byte stream
// (stdin is not a terminal), script (tests) and the graphics window.
//
// keyWaiting() is the key-waiting test, and the place where a pending Ctrl-C
// ends the program as the system's break does. readKey() hands Ctrl-C over
// as 3. Nothing here spins: a wait with nothing to do blocks in the backend.
#pragma once

#include <cstdint>

namespace platform::keyboard {

// A mouse report from the terminal: the 1-based cell it points at (on the
// screen model: the terminal view's offset is already added), the buttons
// held after the event (left 1, right 2, middle 4), and whether the event
// was a movement rather than a press or release.
struct MouseReport {
  int column = 0;
  int row = 0;
  int buttons = 0;
  bool motion = false;
  bool operator==(const MouseReport&) const = default;
};

struct Backend {
  virtual ~Backend() = default;
  // Moves input that has arrived into the queue. timeoutMs 0: only look;
  // -1: block until something arrives (a key, or any other input such as a
  // mouse report); otherwise block at most that long.
  virtual void pump(int timeoutMs) = 0;
  // A program is idle (a delay is starting). A byte stream types its next
  // key here; live backends need do nothing.
  virtual void idle() {}
  // The descriptor that becomes readable when input arrives, for waits on
  // something else that must still see a break; -1 when there is none to
  // watch (a byte stream types its keys only when a key is needed).
  virtual int watchFd() const { return -1; }
};

void setBackend(Backend* backend);  // null: no keyboard, nothing ever waits
Backend* backend();

// The services.
bool keyWaiting();
uint8_t readKey();

// Blocks until input may have arrived or timeoutMs passed (-1: no limit).
// Consumes nothing; callers look again with keyWaiting() or the mouse.
void waitForInput(int timeoutMs);

// The untimed wait itself: blocks until input may have arrived, whatever is
// queued already, and ends the program when there is no input at all. An
// audio device left resting after the last sound is let go meanwhile.
void blockForInput();

// Called by the clock before a delay.
void idle();

// For a wait that is not for a key (the command interpreter's): the
// backend's descriptor to watch beside what the wait waits for (-1: none),
// and the look to make when it is readable: what arrived is taken into the
// queue, and a Ctrl-C anywhere among the queued keys ends the program as
// the system's break does. Other keys stay queued for the program.
int watchFd();
void takeInput();

// For backends: deliver keys.
void push(uint8_t byte);
void pushExtended(uint8_t scanCode);
bool queueEmpty();

// Mouse reports go to one handler (the terminal mouse driver); with none
// set they are dropped. Null removes the handler.
void setMouseReportHandler(void (*handler)(const MouseReport&));
void deliverMouseReport(const MouseReport& report);  // for backends

// Empties the queue (tests, start-up).
void reset();

// How many key-waiting tests were made since the last reset (tests count
// the looks of timed waits with it).
int64_t looks();

}  // namespace platform::keyboard
