// Start-up in a terminal: the time from starting the program in a fresh
// pseudo-terminal until its first screen (the banner and the first
// question) has arrived, for The Tovrin and for a minimal ncurses program
// drawing the same two lines. Both run in the same benchmark binary. With
// TOVRIN_BASELINE naming another build of the program (an earlier one, to
// compare a change against), that one is timed in the same run as well.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

// Runs program in an 80x25 pseudo-terminal until "sir?" has come out, then
// kills it. Returns the seconds until the screen was there, or -1.
double timeToFirstScreen(const char* program) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  double seconds = -1;
  while (seconds < 0) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<size_t>(n));
    if (seen.find("sir?") != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(master);
  return seconds;
}

void run(benchmark::State& state, const char* program) {
  for (auto _ : state) {
    const double seconds = timeToFirstScreen(program);
    if (seconds < 0) {
      state.SkipWithError("no first screen");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_TovrinFirstScreen(benchmark::State& state) { run(state, TOVRIN_BINARY); }
void BM_NcursesPeerFirstScreen(benchmark::State& state) { run(state, NCURSES_PEER); }

BENCHMARK(BM_TovrinFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NcursesPeerFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool baselineRegistered = [] {
  static const char* const baseline = std::getenv("TOVRIN_BASELINE");
  if (baseline == nullptr || *baseline == '\0') return false;
  benchmark::RegisterBenchmark("BM_BaselineFirstScreen",
                               [](benchmark::State& state) { run(state, baseline); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
