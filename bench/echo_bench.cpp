// Key to echo in a real terminal: a key written into the pseudo-terminal
// until the terminal emulator (libvterm) shows its echo, 200 keys (a letter
// and its Backspace, 100 times) at The Tovrin's first question; the peer is
// the terminal's own echo of the same keys to cat, in the same run.
//
// And Esc to the program: the tests' screen probe, which writes the code of
// every key it reads, on a terminal the benchmark plays. Where the terminal
// has said it speaks the progressive keyboard protocol, Esc comes as the
// sequence CSI 27 u, against a letter on the same terminal; where it has
// not, Esc is the lone byte, answered after the Esc delay.
//
// Each key is one iteration with its own time; the median and the 99th
// percentile over the keys are the counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "support/keyboard_protocol.h"
#include "support/terminal_session.h"

namespace {

using tovrin_test::TerminalSession;

// Each iteration sends a key (send(i)) and reads the screen until shown(i)
// holds.
template <typename Send, typename Shown>
void keyTimes(benchmark::State& state, TerminalSession& s, Send send, Shown shown) {
  std::vector<double> ms;
  int i = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    send(i);
    const bool arrived = s.waitFor([&] { return shown(i); }, 2000);
    const auto end = std::chrono::steady_clock::now();
    ++i;
    if (!arrived) {
      state.SkipWithError("a key did not show");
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

// A letter, then its Backspace: the echo at column, row.
void echoTimes(benchmark::State& state, TerminalSession& s, int column, int row) {
  const auto shows = [](int i) {
    return i % 2 == 1 ? std::string(" ") : std::string(1, static_cast<char>('a' + (i / 2) % 26));
  };
  keyTimes(
      state, s, [&](int i) { s.send(i % 2 == 1 ? std::string("\x7f") : shows(i)); },
      [&](int i) { return s.cell(column, row) == shows(i); });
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

// The probe's start-up queries answered as a terminal that speaks the
// protocol does (its flags, then its attributes: the program pushes the
// mode), or as one that gives only its attributes.
bool startProbe(TerminalSession& s, bool protocol) {
  namespace kp = tovrin_test::keyboard_protocol;
  if (!s.waitForRow(1, "ready") ||
      !s.waitFor([&] { return s.output().find(kp::queries) != std::string::npos; }))
    return false;
  s.send(protocol ? std::string(kp::protocolAnswer) + std::string(kp::attributesAnswer)
                  : std::string(kp::attributesAnswer));
  return !protocol || s.waitFor([&] { return s.output().find(kp::push) != std::string::npos; });
}

// key sent until the probe has written a code (the cursor moved on).
void keyToProbe(benchmark::State& state, bool protocol, std::string_view key) {
  tovrin_test::SessionOptions options;
  options.emulatorAnswers = false;
  TerminalSession probe(TOVRIN_SCREEN_PROBE, {"keys"}, 80, 25, {}, options);
  if (!startProbe(probe, protocol)) {
    state.SkipWithError("the probe did not start");
    return;
  }
  int column = 0, row = 0;
  keyTimes(
      state, probe,
      [&](int) {
        column = probe.cursorColumn();
        row = probe.cursorRow();
        probe.send(key);
      },
      [&](int) { return probe.cursorColumn() != column || probe.cursorRow() != row; });
}

void BM_ProtocolEscToProgram(benchmark::State& state) { keyToProbe(state, true, "\x1b[27u"); }
void BM_ProtocolLetterToProgram(benchmark::State& state) { keyToProbe(state, true, "a"); }
void BM_EscByteToProgram(benchmark::State& state) { keyToProbe(state, false, "\x1b"); }

BENCHMARK(BM_ProtocolEscToProgram)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProtocolLetterToProgram)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscByteToProgram)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
