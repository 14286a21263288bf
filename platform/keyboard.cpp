// Keyboard dispatch: the key queue, the break test, blocking reads.
#include "platform/keyboard.h"

#include <deque>

#include "platform/display.h"
#include "platform/process.h"
#include "platform/speaker.h"

namespace platform::keyboard {
namespace {

struct KeyboardState {
  Backend* backend = nullptr;
  std::deque<uint8_t> queue;
  int64_t looks = 0;
  bool scanCodeNext = false;  // the front byte is the scan code of an extended key
  void (*mouseReportHandler)(const MouseReport&) = nullptr;
};
KeyboardState state;

}  // namespace

void setBackend(Backend* backend) { state.backend = backend; }
Backend* backend() { return state.backend; }

bool keyWaiting() {
  ++state.looks;
  display::refresh();
  if (state.queue.empty() && state.backend != nullptr) state.backend->pump(0);
  if (state.queue.empty()) return false;
  // Ctrl-C is the byte 3 as a key of its own, not the scan code 3 of
  // Ctrl-@, which arrives as 0 and then 3.
  if (state.queue.front() == 3 && !state.scanCodeNext) process::systemBreak();
  return true;
}

uint8_t readKey() {
  display::refresh();
  while (state.queue.empty()) {
    blockForInput();
  }
  const uint8_t byte = state.queue.front();
  state.queue.pop_front();
  state.scanCodeNext = byte == 0 && !state.scanCodeNext;
  return byte;
}

void waitForInput(int timeoutMs) {
  display::refresh();
  if (!state.queue.empty()) return;
  if (state.backend == nullptr) {
    if (timeoutMs < 0) process::inputEnded();
    return;
  }
  if (timeoutMs < 0) {
    blockForInput();
  } else {
    state.backend->pump(timeoutMs);
  }
}

// While the audio device is held after the last sound, the wait lasts only
// until the device may be let go and returns, so its caller looks again as
// after any wake; then it lets the device go and blocks.
void blockForInput() {
  if (state.backend == nullptr) process::inputEnded();
  const int restMs = speaker::msUntilRest();
  if (restMs > 0) {
    state.backend->pump(restMs);
    return;
  }
  if (restMs == 0) speaker::rest();
  state.backend->pump(-1);
}

void idle() {
  if (state.backend != nullptr) state.backend->idle();
}

int watchFd() { return state.backend != nullptr ? state.backend->watchFd() : -1; }

void takeInput() {
  if (state.backend == nullptr) return;
  state.backend->pump(0);
  bool scanCode = state.scanCodeNext;
  for (const uint8_t byte : state.queue) {
    if (scanCode) {
      scanCode = false;
    } else if (byte == 0) {
      scanCode = true;  // Ctrl-@ and the like: 0, then a scan code that may be 3
    } else if (byte == 3) {
      process::systemBreak();
    }
  }
}

void push(uint8_t byte) { state.queue.push_back(byte); }

void pushExtended(uint8_t scanCode) {
  state.queue.push_back(0);
  state.queue.push_back(scanCode);
}

bool queueEmpty() { return state.queue.empty(); }

void setMouseReportHandler(void (*handler)(const MouseReport&)) {
  state.mouseReportHandler = handler;
}

void deliverMouseReport(const MouseReport& report) {
  if (state.mouseReportHandler != nullptr) state.mouseReportHandler(report);
}

void reset() {
  state.queue.clear();
  state.scanCodeNext = false;
  state.looks = 0;
}

int64_t looks() { return state.looks; }

}  // namespace platform::keyboard
