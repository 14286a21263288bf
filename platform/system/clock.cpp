// Real and virtual clocks.
#include "platform/system/clock.h"

#include <time.h>

#include <cerrno>

#include "platform/system/standard_output.h"

namespace platform::clock {
namespace {

struct ClockState {
  bool isVirtual = false;
  int64_t virtualNowMs = 0;
};
constinit ClockState state;

int64_t monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

int64_t nowMs() {
  if (state.isVirtual) return state.virtualNowMs;
  return monotonicNs() / 1000000;
}

int64_t nowUs() {
  if (state.isVirtual) return state.virtualNowMs * 1000;
  return monotonicNs() / 1000;
}

// Sleeps to an absolute deadline, so a signal that interrupts the sleep does
// not lengthen or shorten the wait. What the standard output holds goes out
// first.
void sleepMs(int64_t ms) {
  if (ms <= 0) return;
  if (state.isVirtual) {
    state.virtualNowMs += ms;
    return;
  }
  standard_output::release();
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  const int64_t ns = deadline.tv_nsec + (ms % 1000) * 1000000;
  deadline.tv_sec += static_cast<time_t>(ms / 1000 + ns / 1000000000);
  deadline.tv_nsec = ns % 1000000000;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

void useVirtual(int64_t startMs) {
  state.isVirtual = true;
  state.virtualNowMs = startMs;
}

void useReal() { state.isVirtual = false; }
bool isVirtual() { return state.isVirtual; }

void advanceTo(int64_t timeMs) {
  if (state.isVirtual && timeMs > state.virtualNowMs) state.virtualNowMs = timeMs;
}

}  // namespace platform::clock
