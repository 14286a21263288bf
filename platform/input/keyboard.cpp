// The key queue and the backend that feeds it.
#include "platform/input/keyboard.h"

#include "platform/input/fifo.h"
#include "platform/input/key_codes.h"
#include "platform/testing/testing.h"

namespace platform::keyboard {
namespace {

struct KeyboardState {
  Backend* backend = nullptr;
  Fifo<uint8_t> queue;
  int64_t looks = 0;
  bool scanCodeNext = false;  // the front byte is the scan code of an extended key
  void (*mouseReportHandler)(const MouseReport&) = nullptr;
};
constinit KeyboardState state;

}  // namespace

void setBackend(Backend* backend) { state.backend = backend; }
Backend* backend() { return state.backend; }

Look look() {
  ++state.looks;
  if (state.queue.empty() && state.backend != nullptr) state.backend->pump(0);
  if (state.queue.empty()) return Look::nothing;
  return state.queue.front() == key::ctrlC && !state.scanCodeNext ? Look::ctrlC : Look::key;
}

uint8_t take() {
  const uint8_t byte = state.queue.take();
  state.scanCodeNext = byte == 0 && !state.scanCodeNext;
  return byte;
}

void idle() {
  if (state.backend != nullptr) state.backend->idle();
}

int watchFd() { return state.backend != nullptr ? state.backend->watchFd() : -1; }

bool breakQueued() {
  bool scanCode = state.scanCodeNext;
  for (const uint8_t byte : state.queue) {
    if (scanCode) {
      scanCode = false;
    } else if (byte == 0) {
      scanCode = true;  // Ctrl-@ and the like: 0, then a scan code that may be 3
    } else if (byte == key::ctrlC) {
      return true;
    }
  }
  return false;
}

void push(uint8_t byte) { state.queue.push(byte); }

void pushExtended(uint8_t scanCode) {
  state.queue.push(0);
  state.queue.push(scanCode);
}

bool queueEmpty() { return state.queue.empty(); }

void setMouseReportHandler(void (*handler)(const MouseReport&)) {
  state.mouseReportHandler = handler;
}

void deliverMouseReport(const MouseReport& report) {
  if (state.mouseReportHandler != nullptr) state.mouseReportHandler(report);
}

}  // namespace platform::keyboard

namespace platform::testing {

// No backend, an empty queue, no mouse report handler, no looks counted.
void resetKeyboard() { keyboard::state = keyboard::KeyboardState{}; }

int64_t keyboardLooks() { return keyboard::state.looks; }

}  // namespace platform::testing
