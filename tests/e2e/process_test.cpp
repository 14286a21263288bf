// The process end to end: what its endings leave on the terminal. The
// programs run in a real pseudo-terminal read by a real terminal emulator.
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
