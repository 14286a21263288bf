// Program control in a real pseudo-terminal read by a real terminal
// emulator: the control probe program (tests/programs) runs in it, the test
// types keys and xterm mouse reports, and reads the probe's log and the
// screen. Checks the mouse units and the shown mouse cursor, the break path
// of Ctrl-C, the terminal settings after every ending, and the processor
// time the waits use, also with the graphics window open on an X server of
// the test's own (Xvfb).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/terminal_session.h"
#include "support/virtual_display.h"

namespace {

using ControlTerminalTest = tovrin_test::Test;

using tovrin_test::TerminalSession;
using tovrin_test::VirtualDisplay;

// The probe in a terminal of 80x25, logging to a file of its own.
class ProbeRun {
 public:
  explicit ProbeRun(const std::string& script, const std::vector<std::string>& environment = {})
      : logPath_(::testing::TempDir() + "control_probe_" + script + "_" + std::to_string(getpid()) +
                 ".log"),
        session_((std::remove(logPath_.c_str()), CONTROL_PROBE), {script, logPath_}, 80, 25,
                 environment) {}
  ~ProbeRun() { std::remove(logPath_.c_str()); }

  TerminalSession& session() { return session_; }

  std::string log() const {
    std::ifstream in(logPath_);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // The first line of the log that starts with prefix ("" when none).
  std::string line(const std::string& prefix) const {
    std::istringstream in(log());
    for (std::string l; std::getline(in, l);) {
      if (l.rfind(prefix, 0) == 0) return l;
    }
    return "";
  }
  bool waitForLine(const std::string& prefix) {
    return session_.waitFor([&] { return !line(prefix).empty(); });
  }

 private:
  std::string logPath_;
  TerminalSession session_;
};

TEST_F(ControlTerminalTest, MouseReportsReachTheWaitsInDriverUnits) {
  ProbeRun run("mouse");
  TerminalSession& s = run.session();
  ASSERT_TRUE(run.waitForLine("ready"));
  EXPECT_EQ(run.line("present"), "present 1");
  // The shown cursor starts at the driver's centre: 320, 96 is column 41, row 13.
  EXPECT_TRUE(s.waitFor([&] { return s.cellReversed(41, 13); }));
  s.send("\x1b[<35;10;5M");  // motion, no button, to column 10, row 5
  ASSERT_TRUE(run.waitForLine("event"));
  EXPECT_EQ(run.line("event"), "event -8 at 72 32 buttons 0");
  EXPECT_TRUE(s.waitFor([&] { return s.cellReversed(10, 5) && !s.cellReversed(41, 13); }));
  s.send("\x1b[<2;10;5M");  // right button down
  s.settle(100);
  s.send("\x1b[<2;10;5m");  // and up
  ASSERT_TRUE(run.waitForLine("event -2"));
  EXPECT_EQ(run.line("event -2"), "event -2 at 72 32 buttons 0");
  s.send("\x1b[<35;99999;-4M\x1b[<35;abc");  // malformed: dropped
  s.send("\x1b[M#\x35\x29");                 // an X10 report: release at column 21, row 9
  ASSERT_TRUE(run.waitForLine("motion"));
  EXPECT_EQ(run.line("event -8 at 160"), "event -8 at 160 64 buttons 0") << run.log();
  // From the centre (320, 96) to column 21, row 9: 160 units left, 32 up.
  EXPECT_EQ(run.line("motion"), "motion -160 -64");
  const auto status = s.waitExit();
  EXPECT_TRUE(status.exitedWith(0)) << status;
  EXPECT_TRUE(s.settingsRestored());
  const std::size_t on = s.output().find("\x1b[?1003h\x1b[?1006h");
  ASSERT_NE(on, std::string::npos);
  EXPECT_NE(s.output().find("\x1b[?1003l", on), std::string::npos);
}

TEST_F(ControlTerminalTest, CtrlCDuringWaitForKeyEndsByTheBreak) {
  ProbeRun run("wait-key");
  TerminalSession& s = run.session();
  ASSERT_TRUE(run.waitForLine("ready"));
  s.settle(50);
  s.send("\x03");
  const auto status = s.waitExit();
  EXPECT_TRUE(status.killedBy(SIGINT)) << status;  // the shell shows 128 + 2 = 130
  EXPECT_TRUE(s.settingsRestored());
  EXPECT_EQ(run.line("key"), "");
  EXPECT_FALSE(s.alternateScreen());
  EXPECT_EQ(s.row(1), "^C");
}

int cpuUs(const std::string& line) {
  const std::size_t at = line.find("cpu ");
  return at == std::string::npos ? -1 : std::stoi(line.substr(at + 4));
}

// A wait left alone for a second uses under 10 ms of processor time (a wait
// that spins would use most of the second). The answer is typed in parts
// 100 ms apart (a click: press, then release).
void expectIdleWait(const char* script, std::initializer_list<std::string> answer,
                    const char* doneLine) {
  ProbeRun run(script);
  TerminalSession& s = run.session();
  ASSERT_TRUE(run.waitForLine("ready"));
  s.waitFor([] { return false; }, 1000);
  for (const std::string& part : answer) {
    s.send(part);
    s.settle(100);
  }
  ASSERT_TRUE(run.waitForLine(doneLine)) << run.log();
  const int used = cpuUs(run.line(doneLine)) - cpuUs(run.line("ready"));
  std::printf("%s: %d us of processor time over 1 s\n", script, used);
  EXPECT_LT(used, 10000);
  const auto status = s.waitExit();
  EXPECT_TRUE(status.exitedWith(0)) << status;
  EXPECT_TRUE(s.settingsRestored());
}

TEST_F(ControlTerminalTest, WaitingForAKeyUsesNoProcessorTime) {
  expectIdleWait("wait-key", {"k"}, "key 107");
}

TEST_F(ControlTerminalTest, WaitingForAClickUsesNoProcessorTime) {
  expectIdleWait("wait-click", {"\x1b[<0;3;3M", "\x1b[<0;3;3m"}, "click 1");
}

TEST_F(ControlTerminalTest, PressAnyKeyUsesNoProcessorTime) {
  expectIdleWait("press-any-key", {"k"}, "key 107");
}

int wakeups(const std::string& line) {
  const std::size_t at = line.find("wakeups ");
  return at == std::string::npos ? -1 : std::stoi(line.substr(at + 8));
}

// With the window open, a key wait blocks on the terminal and the X
// server's connection together: a second of waiting wakes the process a
// few times, not every few milliseconds, and a key typed in the terminal
// still answers it.
TEST_F(ControlTerminalTest, WaitingForAKeyWithTheWindowOpenBlocks) {
  VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  ProbeRun run("window-wait-key", {"DISPLAY=" + display.name()});
  TerminalSession& s = run.session();
  ASSERT_TRUE(run.waitForLine("ready")) << run.log();
  EXPECT_EQ(run.line("window"), "window 1");
  s.waitFor([] { return false; }, 1000);
  s.send("k");
  ASSERT_TRUE(run.waitForLine("key 107")) << run.log();
  const int used = cpuUs(run.line("key")) - cpuUs(run.line("ready"));
  const int woken = wakeups(run.line("key")) - wakeups(run.line("ready"));
  std::printf("window-wait-key: %d us of processor time, %d wakeups over 1 s\n", used, woken);
  EXPECT_LT(used, 10000);
  EXPECT_LT(woken, 10);  // a look every 10 ms would be 100
  const auto status = s.waitExit();
  EXPECT_TRUE(status.exitedWith(0)) << status;
  EXPECT_TRUE(s.settingsRestored());
}

}  // namespace
