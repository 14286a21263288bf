// The process end to end: the signals that end it, its output through a
// pipe whose reader goes away, a stop and a continue, its standard
// descriptors closed at start, a standard output that cannot be written, and
// the mouse sequences its endings send. The programs run in a real
// pseudo-terminal read by a real terminal emulator, or with their standard
// streams set up as a shell would.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <utility>
#include <vector>

#include "support/fixture.h"
#include "support/temp_tree.h"
#include "support/terminal_session.h"

namespace {

using ProcessE2E = tovrin_test::Test;

using tovrin_test::ExitStatus;
using tovrin_test::runPiped;
using tovrin_test::TerminalSession;

// A visit of the dialogue, typed from the first question on: a wish, no
// more, and the farewell's key. Each answer waits for its question, which
// the transcript shows only once its row is done.
void finishVisit(TerminalSession& s) {
  s.send("tea\r");
  ASSERT_TRUE(s.waitForText("Would you like something else, sir?")) << s.screenText();
  EXPECT_NE(s.screenText().find("The Tovrin gives you tea"), std::string::npos) << s.screenText();
  s.send("2\r");
  ASSERT_TRUE(s.waitForText("The Tovrin has left.")) << s.screenText();
  s.send("x");
}

// The program ended by signal and left the terminal as it found it.
void expectEndedBy(TerminalSession& s, int signal) {
  const ExitStatus status = s.waitExit();
  EXPECT_TRUE(status.killedBy(signal)) << status;
  EXPECT_TRUE(s.settingsRestored()) << tovrin_test::describeSettings(s.settingsNow());
  EXPECT_FALSE(s.alternateScreen());
  EXPECT_FALSE(s.mouseReporting());
  EXPECT_TRUE(s.cursorVisible());
}

struct NamedSignal {
  const char* name;
  int signal;
};

// Every signal whose default action ends the process, besides the ones the
// screen probe's endings cover (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
// SIGFPE, SIGABRT).
std::vector<NamedSignal> endingSignals() {
  return {{"SIGPIPE", SIGPIPE},     {"SIGXFSZ", SIGXFSZ},     {"SIGXCPU", SIGXCPU},
          {"SIGBUS", SIGBUS},       {"SIGILL", SIGILL},       {"SIGTRAP", SIGTRAP},
          {"SIGSYS", SIGSYS},       {"SIGUSR1", SIGUSR1},     {"SIGUSR2", SIGUSR2},
          {"SIGALRM", SIGALRM},     {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},
          {"SIGSTKFLT", SIGSTKFLT}, {"SIGIO", SIGIO},         {"SIGPWR", SIGPWR},
          {"SIGRTMIN", SIGRTMIN},   {"SIGRTMAX", SIGRTMAX}};
}

TEST_F(ProcessE2E, EverySignalThatEndsTheProcessRestoresTheTerminal) {
  for (const NamedSignal& c : endingSignals()) {
    SCOPED_TRACE(c.name);
    TerminalSession s(TOVRIN_BINARY);
    ASSERT_TRUE(s.waitForRow(2, "What would you like, sir?")) << s.screenText();
    ASSERT_TRUE(s.alternateScreen());
    ASSERT_TRUE(s.mouseReporting());
    s.sendSignal(c.signal);
    expectEndedBy(s, c.signal);
  }
}

TEST_F(ProcessE2E, SignalsIgnoredAtStartStayIgnored) {
  std::string ignored;
  for (const NamedSignal& c : endingSignals()) ignored += " " + std::to_string(c.signal);
  // The sanitizers' own handlers would replace the ignored faults' dispositions.
  TerminalSession s("/bin/sh", {"-c", "trap ''" + ignored + "; exec \"$0\"", TOVRIN_BINARY}, 80, 25,
                    {"ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0"});
  ASSERT_TRUE(s.waitForRow(2, "What would you like, sir?")) << s.screenText();
  for (const NamedSignal& c : endingSignals()) s.sendSignal(c.signal);
  finishVisit(s);
  const ExitStatus status = s.waitExit();
  EXPECT_TRUE(status.exitedWith(0)) << status;
  EXPECT_TRUE(s.settingsRestored());
}

// `tovrin | head -c 20 > /dev/null` and a visit: the screen is on the
// keyboard's terminal, and the reader has gone when the visit's next line
// is written. With SIGPIPE ignored at start the write fails with EPIPE
// instead, which ends the program the same way after the display's own
// ending: the last screen stays on the normal screen.
TEST_F(ProcessE2E, OutputReaderGoneEndsByThePipeSignal) {
  struct PipeCase {
    const char* name;
    std::string program;
    std::vector<std::string> args;
    bool lastScreenShown;
  };
  const PipeCase cases[] = {
      {"SIGPIPE", TOVRIN_BINARY, {}, false},
      {"EPIPE", "/bin/sh", {"-c", "trap '' PIPE; exec \"$0\"", TOVRIN_BINARY}, true},
  };
  for (const PipeCase& c : cases) {
    SCOPED_TRACE(c.name);
    tovrin_test::SessionOptions piped;
    piped.outputReader = "head -c 20 > /dev/null";
    TerminalSession s(c.program, c.args, 80, 25, {}, piped);
    ASSERT_TRUE(s.waitReaderExit().exitedWith(0));
    ASSERT_TRUE(s.waitForRow(2, "What would you like, sir?")) << s.screenText();
    ASSERT_TRUE(s.alternateScreen());
    ASSERT_TRUE(s.mouseReporting());
    s.send("tea\r");
    expectEndedBy(s, SIGPIPE);
    EXPECT_EQ(s.screenText().find("What would you like, sir?") != std::string::npos,
              c.lastScreenShown)
        << s.screenText();
  }
}

TEST_F(ProcessE2E, StopHandsTheTerminalBackAndContinueTakesItAgain) {
  tovrin_test::SessionOptions job;
  job.asJob = true;  // as a shell with job control runs it
  TerminalSession s(TOVRIN_BINARY, {}, 80, 25, {}, job);
  ASSERT_TRUE(s.waitForRow(2, "What would you like, sir?")) << s.screenText();
  s.send("te");
  ASSERT_TRUE(s.waitForRow(3, " te")) << s.screenText();
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("stop " + std::to_string(round));
    ASSERT_TRUE(s.mouseReporting());
    s.sendSignal(SIGTSTP);
    ASSERT_TRUE(s.waitStopped());
    EXPECT_FALSE(s.alternateScreen());
    EXPECT_TRUE(s.settingsRestored()) << tovrin_test::describeSettings(s.settingsNow());
    EXPECT_FALSE(s.mouseReporting());
    EXPECT_TRUE(s.cursorVisible());

    s.sendSignal(SIGCONT);
    // The alternate screen comes back empty; what it shows is the redraw.
    ASSERT_TRUE(s.waitFor([&] { return s.alternateScreen() && s.row(3) == " te"; }))
        << s.screenText();
    EXPECT_EQ(s.row(1), "The Tovrin version 1.0");
    EXPECT_EQ(s.row(2), "What would you like, sir?");
    EXPECT_EQ(s.cursorColumn(), 4);
    EXPECT_EQ(s.cursorRow(), 3);
    EXPECT_TRUE(s.mouseReporting());
  }
  s.send("a");  // raw again: a key arrives without a line end
  ASSERT_TRUE(s.waitForRow(3, " tea")) << s.screenText();
  s.send("\b\b\b");
  finishVisit(s);
  const ExitStatus status = s.waitExit();
  EXPECT_TRUE(status.exitedWith(0)) << status;
  EXPECT_TRUE(s.settingsRestored());
}

// A standard descriptor closed at start never becomes the copy's file:
// "output" holds the copied lines only, and the channel's handle is none of
// the standard ones.
TEST_F(ProcessE2E, ClosedStandardDescriptorsKeepTheCopyApart) {
  tovrin_test::TempTree tree;
  tovrin_test::StandardStreams closedOutput;
  closedOutput.outputClosed = true;
  const auto withoutOutput = runPiped(CONTROL_PROBE, {"copy-output"}, "", 10000, {}, closedOutput);
  EXPECT_TRUE(withoutOutput.status.exitedWith(0)) << withoutOutput.status << withoutOutput.err;
  EXPECT_EQ(tovrin_test::readFile("output"), "first\r\nsecond\r\n");

  tovrin_test::StandardStreams closedInput;
  closedInput.inputClosed = true;
  const auto withoutInput = runPiped(CONTROL_PROBE, {"copy-output"}, "", 10000, {}, closedInput);
  EXPECT_TRUE(withoutInput.status.exitedWith(0)) << withoutInput.status << withoutInput.err;
  EXPECT_EQ(tovrin_test::readFile("output"), "first\r\nsecond\r\n");
  const std::string shown = "first\nsecond\nhandle ";
  ASSERT_EQ(withoutInput.out.substr(0, shown.size()), shown);
  EXPECT_GT(std::stoi(withoutInput.out.substr(shown.size())), 2) << withoutInput.out;
}

// A program that returns from main, or calls exit, without one of the
// runtime's endings: the terminal as before it started, and what it
// printed on the normal screen.
TEST_F(ProcessE2E, ReturningFromMainHandsTheTerminalBack) {
  for (const auto& [script, printed] :
       {std::pair{"return-from-main", "returned"}, std::pair{"exit-call", "exited"}}) {
    SCOPED_TRACE(script);
    TerminalSession s(CONTROL_PROBE, {script});
    const ExitStatus status = s.waitExit();
    EXPECT_TRUE(status.exitedWith(0)) << status;
    EXPECT_TRUE(s.settingsRestored()) << tovrin_test::describeSettings(s.settingsNow());
    EXPECT_FALSE(s.alternateScreen());
    EXPECT_FALSE(s.mouseReporting());
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_EQ(s.row(1), printed) << s.screenText();
  }
}

// The screen cannot be written: one line on stderr, the rest of the run
// unchanged, and an exit code of 1 where the ending would give 0.
TEST_F(ProcessE2E, UnwritableOutputIsReportedOnceAndFailsTheExit) {
  const std::string reported =
      "tovrin: cannot write the standard output: No space left on device\n";
  tovrin_test::StandardStreams full;
  full.outputPath = "/dev/full";
  const auto visit = runPiped(TOVRIN_BINARY, {}, "tea\r2\rx", 10000, {}, full);
  EXPECT_TRUE(visit.status.exitedWith(1)) << visit.status;
  EXPECT_EQ(visit.err, reported);

  // An ending that fails already keeps its own status.
  const auto cut = runPiped(TOVRIN_BINARY, {}, "tea\r", 10000, {}, full);
  EXPECT_TRUE(cut.status.killedBy(SIGINT)) << cut.status;
  EXPECT_EQ(cut.err, reported + "tovrin: the keyboard input has ended\n");
}

// A terminal whose mouse reporting was never switched on is sent nothing
// to switch it off.
TEST_F(ProcessE2E, NoMouseSequencesForATerminalThatNeverReportedIt) {
  for (const char* term : {"TERM=dumb", "TERM=tovrin-unknown-terminal"}) {
    SCOPED_TRACE(term);
    TerminalSession s(TOVRIN_BINARY, {}, 80, 25, {term});
    ASSERT_TRUE(s.waitForText("What would you like, sir?")) << s.screenText();
    finishVisit(s);
    const ExitStatus status = s.waitExit();
    EXPECT_TRUE(status.exitedWith(0)) << status;
    EXPECT_TRUE(s.settingsRestored());
    EXPECT_EQ(s.output().find("\x1b[?100"), std::string::npos) << s.output();
  }
}

}  // namespace
