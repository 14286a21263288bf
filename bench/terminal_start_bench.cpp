// Start-up in a terminal: the time from starting the program in a fresh
// pseudo-terminal until its first screen (the banner and the first
// question) has arrived, for The Tovrin and for a minimal ncurses program
// drawing the same two lines. Both run in the same benchmark binary. With
// TOVRIN_BASELINE naming another build of the program (an earlier one, to
// compare a change against), that one is timed in the same run as well,
// for each of the three figures.
//
// The whole short visit: from the start until the program has ended (the
// terminal handed back), with the first screen, the keys "tea", Enter, 2,
// Enter and a key each typed once the program asks, against the ncurses
// peer playing the same visit. The benchmark answers the device attributes
// request as a terminal does. And the piped visit: the keys from a file,
// the output to /dev/null, the program started without a shell, against
// the plain C program printing the same lines.
//
// The *Alternating benchmarks time the program and its peer (or the
// baseline) in one benchmark, a visit of each per iteration, so that the
// two see the same load; their counter "ratio" is the figure.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Starts program (with arg, when not null) in a fresh 80x25 pseudo-terminal
// as the tests' terminal sessions do; the terminal's side is in master.
pid_t startInTerminal(const char* program, const char* arg, int& master) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    execl(program, program, arg, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Runs program in an 80x25 pseudo-terminal until "sir?" has come out, then
// kills it. Returns the seconds until the screen was there, or -1.
double timeToFirstScreen(const char* program) {
  int master = -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = startInTerminal(program, nullptr, master);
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

// A key typed once text has come out.
struct Step {
  std::string_view waitFor;
  std::string_view keys;
};
constexpr Step visit[] = {{"sir?", "tea\r"}, {"else, sir?", "2\r"}, {"has left.", "x"}};

// Runs program with arg in an 80x25 pseudo-terminal through the visit until
// it has ended. Returns the seconds, or -1.
double timeWholeVisit(const char* program, const char* arg) {
  int master = -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = startInTerminal(program, arg, master);
  std::string seen;
  std::size_t step = 0;
  bool answered = false;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // the program has ended: its side is closed
    seen.append(buffer, static_cast<size_t>(n));
    if (!answered && seen.find("\x1b[c") != std::string::npos) {
      answered = true;
      if (write(master, "\x1b[?62;22c", 10) != 10) break;
    }
    while (step < std::size(visit) && seen.find(visit[step].waitFor) != std::string::npos) {
      const std::string_view keys = visit[step++].keys;
      if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) break;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  close(master);
  return step == std::size(visit) && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// Runs program with stdin from the visit's keys and stdout to /dev/null,
// started directly (no shell). Returns the seconds, or -1.
double timePipedVisit(const char* program) {
  static const char* const keys = [] {
    static char path[] = "/tmp/tovrin_visit_keys_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || write(fd, "tea\r2\r ", 7) != 7) std::abort();
    close(fd);
    std::atexit([] { unlink(path); });  // the benchmark leaves no file behind
    return path;
  }();
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(keys, O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0) _exit(127);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

template <typename Timer>
void runTimed(benchmark::State& state, Timer time) {
  for (auto _ : state) {
    const double seconds = time();
    if (seconds < 0) {
      state.SkipWithError("the visit did not end well");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_TovrinWholeVisit(benchmark::State& state) {
  runTimed(state, [] { return timeWholeVisit(TOVRIN_BINARY, nullptr); });
}
void BM_NcursesPeerWholeVisit(benchmark::State& state) {
  runTimed(state, [] { return timeWholeVisit(NCURSES_PEER, "visit"); });
}
void BM_TovrinPipedVisit(benchmark::State& state) {
  runTimed(state, [] { return timePipedVisit(TOVRIN_BINARY); });
}
void BM_PlainPeerPipedVisit(benchmark::State& state) {
  runTimed(state, [] { return timePipedVisit(PLAIN_LINES_PEER); });
}

// The program and its peer in one benchmark, one visit of each per
// iteration and the order swapped at every iteration, so that both see the
// same load from moment to moment: the counter "ratio" is the program's
// time over the peer's, summed over the iterations.
template <typename Program, typename Peer>
void runAlternating(benchmark::State& state, Program program, Peer peer) {
  double programSeconds = 0;
  double peerSeconds = 0;
  bool programFirst = true;
  for (auto _ : state) {
    double a = -1;
    double b = -1;
    if (programFirst) {
      a = program();
      b = peer();
    } else {
      b = peer();
      a = program();
    }
    programFirst = !programFirst;
    if (a < 0 || b < 0) {
      state.SkipWithError("the visit did not end well");
      return;
    }
    programSeconds += a;
    peerSeconds += b;
    state.SetIterationTime(a + b);
  }
  const auto perVisit = benchmark::Counter::kAvgIterations;
  state.counters["tovrin_ms"] = benchmark::Counter(programSeconds * 1e3, perVisit);
  state.counters["peer_ms"] = benchmark::Counter(peerSeconds * 1e3, perVisit);  // or the baseline's
  state.counters["ratio"] = peerSeconds > 0 ? programSeconds / peerSeconds : 0;
}

void BM_WholeVisitAlternating(benchmark::State& state) {
  runAlternating(
      state, [] { return timeWholeVisit(TOVRIN_BINARY, nullptr); },
      [] { return timeWholeVisit(NCURSES_PEER, "visit"); });
}
void BM_PipedVisitAlternating(benchmark::State& state) {
  runAlternating(
      state, [] { return timePipedVisit(TOVRIN_BINARY); },
      [] { return timePipedVisit(PLAIN_LINES_PEER); });
}
void BM_FirstScreenAlternating(benchmark::State& state) {
  runAlternating(
      state, [] { return timeToFirstScreen(TOVRIN_BINARY); },
      [] { return timeToFirstScreen(NCURSES_PEER); });
}
BENCHMARK(BM_WholeVisitAlternating)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipedVisitAlternating)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstScreenAlternating)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_TovrinWholeVisit)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NcursesPeerWholeVisit)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TovrinPipedVisit)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPeerPipedVisit)->UseManualTime()->Unit(benchmark::kMillisecond);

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
  benchmark::RegisterBenchmark("BM_BaselineWholeVisit",
                               [](benchmark::State& state) {
                                 runTimed(state, [] { return timeWholeVisit(baseline, nullptr); });
                               })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(
      "BM_BaselinePipedVisit",
      [](benchmark::State& state) { runTimed(state, [] { return timePipedVisit(baseline); }); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  // The program against the baseline, alternating: "ratio" is the
  // program's time over the baseline's.
  benchmark::RegisterBenchmark("BM_BaselineFirstScreenAlternating",
                               [](benchmark::State& state) {
                                 runAlternating(
                                     state, [] { return timeToFirstScreen(TOVRIN_BINARY); },
                                     [] { return timeToFirstScreen(baseline); });
                               })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_BaselineWholeVisitAlternating",
                               [](benchmark::State& state) {
                                 runAlternating(
                                     state, [] { return timeWholeVisit(TOVRIN_BINARY, nullptr); },
                                     [] { return timeWholeVisit(baseline, nullptr); });
                               })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
