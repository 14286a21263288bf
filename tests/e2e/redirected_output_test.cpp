// The keyboard on a terminal and only the standard output redirected, as a
// shell runs `tovrin > visit.txt` or `tovrin | cat > visit.txt` in a real
// pseudo-terminal read by a real terminal emulator: the screen is drawn on
// that terminal, the transcript goes to the standard output, and every
// ending hands the terminal back. With no terminal at all, the transcript
// alone.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/temp_tree.h"
#include "support/terminal_session.h"
#include "support/visits.h"

namespace {

using RedirectedOutputE2E = tovrin_test::Test;

using tovrin_test::ExitStatus;
using tovrin_test::TerminalSession;

// The program (the shell's $0) run by a shell command.
TerminalSession inShell(const std::string& command,
                        const tovrin_test::SessionOptions& options = {}) {
  return TerminalSession("/bin/sh", {"-c", command, TOVRIN_BINARY}, 80, 25, {}, options);
}

void expectTerminalHandedBack(TerminalSession& s) {
  EXPECT_TRUE(s.settingsRestored()) << tovrin_test::describeSettings(s.settingsNow());
  EXPECT_FALSE(s.alternateScreen());
  EXPECT_FALSE(s.mouseReporting());
  EXPECT_TRUE(s.cursorVisible());
}

// The short visit typed as it is asked for, the echo of the wish seen
// before its Enter.
void typeShortVisit(TerminalSession& s) {
  ASSERT_TRUE(s.waitForRow(1, "The Tovrin version 1.0")) << s.screenText();
  ASSERT_TRUE(s.waitForRow(2, "What would you like, sir?")) << s.screenText();
  s.send("te");
  ASSERT_TRUE(s.waitForRow(3, " te")) << s.screenText();
  EXPECT_TRUE(s.alternateScreen());
  s.send("a\r");
  ASSERT_TRUE(s.waitForRow(6, "Would you like something else, sir?")) << s.screenText();
  EXPECT_EQ(s.row(4), "The Tovrin gives you tea");
  s.send("2\r");
  ASSERT_TRUE(s.waitForRow(9, "The Tovrin has left.")) << s.screenText();
  s.send(" ");
}

// Through a pipe, to a file, asked for by the option, and with stdin opened
// read-only on the terminal (the screen then goes to /dev/tty): the visit
// on the terminal, its last screen left on the normal screen, and the file
// holding the very bytes of the piped run's transcript.
TEST_F(RedirectedOutputE2E, TheScreenIsOnTheTerminalAndTheTranscriptInTheFile) {
  const tovrin_test::PipedRun piped =
      tovrin_test::runPiped(TOVRIN_BINARY, {}, tovrin_test::shortVisitKeys);
  ASSERT_TRUE(piped.status.exitedWith(0)) << piped.status;
  ASSERT_EQ(piped.out, tovrin_test::shortVisitTranscript);
  for (const char* command :
       {"\"$0\" | cat > visit.txt", "exec \"$0\" > visit.txt",
        "exec \"$0\" --display=terminal > visit.txt", "exec \"$0\" < /dev/tty > visit.txt"}) {
    SCOPED_TRACE(command);
    tovrin_test::TempTree tree;
    TerminalSession s = inShell(command);
    typeShortVisit(s);
    const ExitStatus status = s.waitExit();
    EXPECT_TRUE(status.exitedWith(0)) << status;
    expectTerminalHandedBack(s);
    EXPECT_EQ(s.row(1), "The Tovrin version 1.0") << s.screenText();
    EXPECT_EQ(s.row(9), "The Tovrin has left.") << s.screenText();
    EXPECT_EQ(s.output().find("tovrin:"), std::string::npos) << s.output();
    EXPECT_EQ(tovrin_test::readFile("visit.txt"), piped.out);
  }
}

// A stop and a continue, then an ending by signal: the terminal handed
// back each time, the screen redrawn at the continue, and none of the
// terminal's sequences in the transcript, which holds the rows done.
TEST_F(RedirectedOutputE2E, StopContinueAndSignalHandTheTerminalBack) {
  tovrin_test::TempTree tree;
  tovrin_test::SessionOptions job;
  job.asJob = true;
  TerminalSession s = inShell("exec \"$0\" > visit.txt", job);
  ASSERT_TRUE(s.waitForRow(2, "What would you like, sir?")) << s.screenText();
  s.send("te");
  ASSERT_TRUE(s.waitForRow(3, " te")) << s.screenText();
  s.sendSignal(SIGTSTP);
  ASSERT_TRUE(s.waitStopped());
  expectTerminalHandedBack(s);
  s.sendSignal(SIGCONT);
  ASSERT_TRUE(s.waitFor([&] { return s.alternateScreen() && s.row(3) == " te"; }))
      << s.screenText();
  EXPECT_TRUE(s.mouseReporting());
  s.sendSignal(SIGTERM);
  const ExitStatus status = s.waitExit();
  EXPECT_TRUE(status.killedBy(SIGTERM)) << status;
  expectTerminalHandedBack(s);
  EXPECT_EQ(tovrin_test::readFile("visit.txt"),
            "The Tovrin version 1.0\nWhat would you like, sir?\n");
}

// Neither stream a terminal: the terminal asked for is said to be missing
// in one line, and the transcript is as ever.
TEST_F(RedirectedOutputE2E, WithNoTerminalTheTerminalDisplayIsTheTranscript) {
  const tovrin_test::PipedRun run =
      tovrin_test::runPiped(TOVRIN_BINARY, {"--display=terminal"}, tovrin_test::shortVisitKeys);
  EXPECT_TRUE(run.status.exitedWith(0)) << run.status;
  EXPECT_EQ(run.err, "tovrin: the standard output is not a terminal; using the transcript\n");
  EXPECT_EQ(run.out, tovrin_test::shortVisitTranscript);
}

}  // namespace
