// Keyboard dispatch: the key queue, the break test, blocking reads.
#include "platform/keyboard.h"

#include <deque>

#include "platform/display.h"
#include "platform/process.h"

namespace platform::keyboard {
namespace {

struct KeyboardState {
  Backend* backend = nullptr;
  std::deque<uint8_t> queue;
  int64_t looks = 0;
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
  if (state.queue.front() == 3) process::systemBreak();
  return true;
}

uint8_t readKey() {
  display::refresh();
  while (state.queue.empty()) {
    if (state.backend == nullptr) process::inputEnded();
    state.backend->pump(-1);
  }
  const uint8_t byte = state.queue.front();
  state.queue.pop_front();
  return byte;
}

void waitForInput(int timeoutMs) {
  display::refresh();
  if (!state.queue.empty()) return;
  if (state.backend == nullptr) {
    if (timeoutMs < 0) process::inputEnded();
    return;
  }
  state.backend->pump(timeoutMs);
}

void idle() {
  if (state.backend != nullptr) state.backend->idle();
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
  state.looks = 0;
}

int64_t looks() { return state.looks; }

}  // namespace platform::keyboard
