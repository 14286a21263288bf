// Program control: readKeyCode with nothing waiting, as a game loop calls
// it, against a bare poll() with zero timeout on the same descriptor (the
// least any key test can cost); and the real-clock length of
// waitForKeyTimed(0, 1000) over 20 runs (median and maximum).
//
// The keyboard is the terminal keyboard on the slave side of a fresh
// pseudo-terminal, so every look is the real one: the decoder's queue, the
// display refresh check and one poll() of the terminal.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/input/keyboard.h"
#include "platform/input/terminal_keyboard.h"
#include "platform/system/clock.h"
#include "runtime/control/keyboard_waits.h"
#include "runtime/testing.h"

namespace {

struct Pty {
  int master = -1;
  int slave = -1;
  Pty() { openpty(&master, &slave, nullptr, nullptr, nullptr); }
  ~Pty() {
    close(master);
    close(slave);
  }
};

Pty& pty() {
  static Pty shared;
  return shared;
}

void useTerminalKeyboard() {
  rt::testing::reset();
  platform::clock::useReal();
  platform::keyboard::setBackend(platform::keyboard::terminalBackend(pty().slave));
}

void readKeyCodeWithNothingWaiting(benchmark::State& state) {
  useTerminalKeyboard();
  for (auto _ : state) benchmark::DoNotOptimize(rt::readKeyCode());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(readKeyCodeWithNothingWaiting);

void barePollZeroTimeout(benchmark::State& state) {
  pollfd p{pty().slave, POLLIN, 0};
  for (auto _ : state) benchmark::DoNotOptimize(poll(&p, 1, 0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(barePollZeroTimeout);

void waitForKeyTimed1000(benchmark::State& state) {
  useTerminalKeyboard();
  for (auto _ : state) {
    const int64_t start = platform::clock::nowMs();
    benchmark::DoNotOptimize(rt::waitForKeyTimed(0, 1000));
    state.counters["ms"] = static_cast<double>(platform::clock::nowMs() - start);
  }
}
BENCHMARK(waitForKeyTimed1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ComputeStatistics("max",
                        [](const std::vector<double>& v) {
                          return *std::max_element(v.begin(), v.end());
                        })
    ->ReportAggregatesOnly(true);

}  // namespace
