// The process end to end: the signals that end it, and what its endings
// leave on the terminal. The programs run in a real pseudo-terminal read by
// a real terminal emulator.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "support/temp_tree.h"
#include "support/terminal_session.h"

namespace {

using tovrin_test::ExitStatus;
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
  return {{"SIGPIPE", SIGPIPE},     {"SIGXFSZ", SIGXFSZ},     {"SIGXCPU", SIGXCPU},   {"SIGBUS", SIGBUS},
          {"SIGILL", SIGILL},       {"SIGTRAP", SIGTRAP},     {"SIGSYS", SIGSYS},     {"SIGUSR1", SIGUSR1},
          {"SIGUSR2", SIGUSR2},     {"SIGALRM", SIGALRM},     {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},
          {"SIGSTKFLT", SIGSTKFLT}, {"SIGIO", SIGIO},         {"SIGPWR", SIGPWR},     {"SIGRTMIN", SIGRTMIN},
          {"SIGRTMAX", SIGRTMAX}};
}

TEST(ProcessE2E, EverySignalThatEndsTheProcessRestoresTheTerminal) {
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

TEST(ProcessE2E, SignalsIgnoredAtStartStayIgnored) {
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

// A terminal whose mouse reporting was never switched on is sent nothing
// to switch it off.
TEST(ProcessE2E, NoMouseSequencesForATerminalThatNeverReportedIt) {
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
