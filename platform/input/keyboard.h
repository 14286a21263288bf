// The keyboard: a queue of DOS key bytes fed by one backend at a time.
// An ordinary key is one byte; an extended key is 0 followed by its scan
// code; Ctrl-C is 3. Backends: terminal (ncursesw, raw mode), byte stream
// (stdin is not a terminal), script (tests) and the graphics window.
//
// The queue only holds and hands over. The key-waiting test, the key read
// and every wait for input stand above it, in platform/input/waits.h, with
// the display they show first and the blocking that never spins.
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

// For the waits: one look at the input without waiting (counted; the
// backend is asked only when the queue is empty) answers whether a key is
// queued and whether the next one is Ctrl-C (the byte 3 as a key of its
// own, not the scan code 3 of Ctrl-@); take() hands over the next byte,
// which must be there.
enum class Look : uint8_t { nothing, key, ctrlC };
Look look();
uint8_t take();

// A delay is starting: the backend may type a key.
void idle();

// For a wait that is not for a key (the command interpreter's): the
// backend's descriptor to watch beside what the wait waits for (-1: none),
// and whether a Ctrl-C stands anywhere among the queued keys (not the scan
// code 3 of an extended key). The look itself is waits::takeInput.
int watchFd();
bool breakQueued();

// For backends: deliver keys.
void push(uint8_t byte);
void pushExtended(uint8_t scanCode);
bool queueEmpty();

// Mouse reports go to one handler (the terminal mouse driver); with none
// set they are dropped. Null removes the handler.
void setMouseReportHandler(void (*handler)(const MouseReport&));
void deliverMouseReport(const MouseReport& report);  // for backends

}  // namespace platform::keyboard
