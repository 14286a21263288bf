// Program control in a real pseudo-terminal: the control probe program
// (tests/programs) runs on the slave side; the test types into the master
// side, xterm mouse reports included, and reads the probe's log. Checks the
// mouse units, the break path of Ctrl-C, the terminal settings after every
// ending, and the processor time the waits use.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class ProbeRun {
 public:
  explicit ProbeRun(const char* script) {
    logPath_ = ::testing::TempDir() + "control_probe_" + script + "_" + std::to_string(getpid()) + ".log";
    std::remove(logPath_.c_str());
    int master = -1, slave = -1;
    openpty(&master, &slave, nullptr, nullptr, nullptr);
    tcgetattr(slave, &before_);  // a fresh terminal's own settings
    close(master);
    close(slave);
    winsize size{25, 80, 0, 0};
    pid_ = forkpty(&master_, nullptr, &before_, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm", 1);
      execl(CONTROL_PROBE, CONTROL_PROBE, script, logPath_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~ProbeRun() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    std::remove(logPath_.c_str());
  }

  void type(const std::string& bytes) {
    drain(0);
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Keeps the terminal's output flowing for ms milliseconds.
  void drain(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    do {
      pollfd p{master_, POLLIN, 0};
      poll(&p, 1, 10);
      char buffer[4096];
      ssize_t n;
      while ((n = read(master_, buffer, sizeof buffer)) > 0) output_.append(buffer, static_cast<std::size_t>(n));
    } while (Clock::now() < end);
  }

  std::string log() const {
    std::ifstream in(logPath_);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  // Waits (at most 5 s) until the log holds a line starting with prefix.
  bool waitForLine(const std::string& prefix) {
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < end) {
      const std::string all = "\n" + log();
      if (all.find("\n" + prefix) != std::string::npos) return true;
      drain(10);
    }
    return false;
  }

  // The line of the log that starts with prefix ("" when none).
  std::string line(const std::string& prefix) const {
    std::istringstream in(log());
    for (std::string l; std::getline(in, l);) {
      if (l.rfind(prefix, 0) == 0) return l;
    }
    return "";
  }

  // Waits for the end; the status as waitpid gives it.
  int finish() {
    const auto end = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > end) return -1;
      drain(10);
    }
    ended_ = true;
    drain(0);
    termios after{};
    restored_ = tcgetattr(master_, &after) == 0 && sameSettings(before_, after);
    return status;
  }

  bool settingsRestored() const { return restored_; }
  const std::string& output() const { return output_; }

 private:
  std::string logPath_;
  termios before_{};
  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
  bool restored_ = false;
  std::string output_;
};

int cpuUsAfter(const std::string& line) {
  const std::size_t at = line.find("cpu ");
  return at == std::string::npos ? -1 : std::stoi(line.substr(at + 4));
}

TEST(ControlTerminalTest, MouseReportsReachTheWaitsInDriverUnits) {
  ProbeRun run("mouse");
  ASSERT_TRUE(run.waitForLine("ready"));
  EXPECT_EQ(run.line("present"), "present 1");
  run.drain(50);
  run.type("\x1b[<35;10;5M");  // motion, no button, to column 10, row 5
  ASSERT_TRUE(run.waitForLine("event"));
  EXPECT_EQ(run.line("event"), "event -8 at 72 32 buttons 0");
  run.type("\x1b[<2;10;5M");  // right button down
  run.drain(100);
  run.type("\x1b[<2;10;5m");  // and up
  ASSERT_TRUE(run.waitForLine("event -2"));
  EXPECT_EQ(run.line("event -2"), "event -2 at 72 32 buttons 0");
  run.type("\x1b[M#\x35\x29");  // an X10 report: release at column 21, row 9
  run.type("\x1b[<35;99999;-4M\x1b[<35;abc");  // malformed: dropped
  run.type("\x1b[<35;21;9M");  // a movement in SGR
  ASSERT_TRUE(run.waitForLine("motion"));
  EXPECT_NE(run.log().find("event -8 at 160 64 buttons 0"), std::string::npos) << run.log();
  // From the centre (320, 96) to column 21, row 9: 160 left, 32 up.
  EXPECT_EQ(run.line("motion"), "motion -160 -64");
  EXPECT_EQ(run.finish(), 0);
  EXPECT_TRUE(run.settingsRestored());
  const std::string& out = run.output();
  const std::size_t on = out.find("\x1b[?1003h\x1b[?1006h");
  ASSERT_NE(on, std::string::npos);
  EXPECT_NE(out.find("\x1b[?1003l", on), std::string::npos);
}

TEST(ControlTerminalTest, CtrlCDuringWaitForKeyEndsByTheBreak) {
  ProbeRun run("wait-key");
  ASSERT_TRUE(run.waitForLine("ready"));
  run.drain(50);
  run.type("\x03");
  const int status = run.finish();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);  // the shell shows 128 + 2 = 130
  EXPECT_TRUE(run.settingsRestored());
  EXPECT_EQ(run.line("key"), "");
  EXPECT_NE(run.output().find("^C"), std::string::npos) << run.output();
}

// Each wait, left for 5 s, uses under 10 ms of processor time.
// The answer is typed in parts 100 ms apart (a click: press, then release).
void expectIdleWait(const char* script, std::initializer_list<std::string> answer, const char* doneLine) {
  ProbeRun run(script);
  ASSERT_TRUE(run.waitForLine("ready"));
  run.drain(5000);
  for (const std::string& part : answer) {
    run.type(part);
    run.drain(100);
  }
  ASSERT_TRUE(run.waitForLine(doneLine)) << run.log();
  const int used = cpuUsAfter(run.line(doneLine)) - cpuUsAfter(run.line("ready"));
  std::printf("%s: %d us of processor time over 5 s\n", script, used);
  EXPECT_LT(used, 10000);
  EXPECT_EQ(run.finish(), 0);
  EXPECT_TRUE(run.settingsRestored());
}

TEST(ControlTerminalTest, WaitingForAKeyUsesNoProcessorTime) { expectIdleWait("wait-key", {"k"}, "key 107"); }

TEST(ControlTerminalTest, WaitingForAClickUsesNoProcessorTime) {
  expectIdleWait("wait-click", {"\x1b[<0;3;3M", "\x1b[<0;3;3m"}, "click 1");
}

TEST(ControlTerminalTest, PressAnyKeyUsesNoProcessorTime) { expectIdleWait("press-any-key", {"k"}, "key 107"); }

}  // namespace
