// Key to echo in a real terminal: a key written into the pseudo-terminal
// until the terminal emulator (libvterm) shows its echo, 200 keys (a letter
// and its Backspace, 100 times) at The Tovrin's first question; the peer is
// the terminal's own echo of the same keys to cat, in the same run. Each
// key is one iteration with its own time; the median and the 99th
// percentile over the keys are the counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/terminal_session.h"

namespace {

using tovrin_test::TerminalSession;

void echoTimes(benchmark::State& state, TerminalSession& s, int column, int row) {
  std::vector<double> ms;
  int i = 0;
  for (auto _ : state) {
    const bool erase = i % 2 == 1;
    const std::string letter(1, static_cast<char>('a' + (i / 2) % 26));
    ++i;
    const auto start = std::chrono::steady_clock::now();
    s.send(erase ? "\x7f" : letter);
    const bool shown =
        s.waitFor([&] { return s.cell(column, row) == (erase ? " " : letter); }, 2000);
    const auto end = std::chrono::steady_clock::now();
    if (!shown) {
      state.SkipWithError("an echo did not come");
      return;
    }
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    ms.push_back(seconds * 1000);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
}

void BM_TovrinKeyToEcho(benchmark::State& state) {
  TerminalSession program(TOVRIN_BINARY);
  if (!program.waitForRow(2, "What would you like, sir?") ||
      !program.waitFor([&] { return program.cursorRow() == 3 && program.cursorColumn() == 2; })) {
    state.SkipWithError("no first question");
    return;
  }
  echoTimes(state, program, 2, 3);
}

void BM_CatKeyToEcho(benchmark::State& state) {
  TerminalSession peer("/bin/cat");
  peer.settle(50);
  echoTimes(state, peer, 1, 1);
}

BENCHMARK(BM_TovrinKeyToEcho)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatKeyToEcho)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
