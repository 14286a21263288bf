// The Tovrin in a real pseudo-terminal, read by a real terminal emulator:
// whole visits as the user sees them, the error report's pointer, the
// repeated offer, Esc and Ctrl-C, and the echo of every key.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "support/fixture.h"
#include "support/temp_tree.h"
#include "support/terminal_session.h"

namespace {

using DialogueTerminalTest = tovrin_test::Test;

using tovrin_test::ExitStatus;
using tovrin_test::TerminalSession;

const char* const offer = "Would you like something else, sir?";
const char* const sorry = "So sorry, I didn't hear you, would you like something else, sir?";

// Starts the program and answers the first question.
void firstWish(TerminalSession& s, const std::string& keys) {
  ASSERT_TRUE(s.waitForRow(2, "What would you like, sir?")) << s.screenText();
  s.send(keys);
}

TEST_F(DialogueTerminalTest, WholeVisit) {
  tovrin_test::TempTree tree;
  TerminalSession s(TOVRIN_BINARY);
  EXPECT_TRUE(s.waitForRow(1, "The Tovrin version 1.0")) << s.screenText();
  firstWish(s, "tea\r");
  ASSERT_TRUE(s.waitForRow(7, "1.Yes/2.No")) << s.screenText();
  EXPECT_EQ(s.row(3), " tea");
  EXPECT_EQ(s.row(4), "The Tovrin gives you tea");
  EXPECT_EQ(s.row(5), "");
  EXPECT_EQ(s.row(6), offer);
  EXPECT_EQ(s.cursorColumn(), 12);
  s.send("1\r");
  ASSERT_TRUE(s.waitForRow(9, "What else would you like, sir?")) << s.screenText();
  s.send("more tea\r");
  ASSERT_TRUE(s.waitForRow(14, "1.Yes/2.No")) << s.screenText();
  EXPECT_EQ(s.row(10), " more tea");
  EXPECT_EQ(s.row(11), "The Tovrin gives you more tea");
  s.send("2\r");
  ASSERT_TRUE(s.waitForRow(16, "The Tovrin has left.")) << s.screenText();
  EXPECT_EQ(s.row(15), "");
  s.send("\x1b[A");  // an extended key ends it as well as any other
  const ExitStatus status = s.waitExit();
  EXPECT_TRUE(status.exitedWith(0)) << status;
  EXPECT_TRUE(s.settingsRestored());
  // The conversation stays on the normal screen, with no further text.
  EXPECT_EQ(s.row(16), "The Tovrin has left.");
  EXPECT_EQ(s.row(17), "");
  EXPECT_FALSE(tovrin_test::fileExists("output"));
}

// An invalid choice: the pointer's corner under the bad character, the
// message beside it, an empty line and the same prompt again. An empty
// Enter then only asks again.
TEST_F(DialogueTerminalTest, InvalidChoiceAndEmptyEnter) {
  tovrin_test::TempTree tree;
  TerminalSession s(TOVRIN_BINARY);
  firstWish(s, "tea\r");
  ASSERT_TRUE(s.waitForRow(7, "1.Yes/2.No")) << s.screenText();
  s.send("12x\r");
  ASSERT_TRUE(s.waitForRow(10, "1.Yes/2.No")) << s.screenText();
  EXPECT_EQ(s.row(7), "1.Yes/2.No 12x");
  EXPECT_EQ(s.cell(14, 7), "x");
  EXPECT_EQ(s.cell(14, 8), "\u2514");  // └ right under the x
  EXPECT_EQ(s.row(8), "             \u2514\u2500\u2500[Invalid character]");
  EXPECT_EQ(s.row(9), "");
  s.send("\r");
  ASSERT_TRUE(s.waitForRow(11, "1.Yes/2.No")) << s.screenText();
  EXPECT_EQ(s.row(10), "1.Yes/2.No");
  s.send("2\r");
  ASSERT_TRUE(s.waitForText("The Tovrin has left.")) << s.screenText();
  EXPECT_EQ(s.screenText().find(sorry), std::string::npos);
  s.send(" ");
  EXPECT_TRUE(s.waitExit().exitedWith(0));
}

// 3 and Esc lead to the repeated offer with its one-space prompt; 65537
// there counts as 1. Esc at a wish hands over nothing.
TEST_F(DialogueTerminalTest, RepeatedOfferAndEsc) {
  tovrin_test::TempTree tree;
  TerminalSession s(TOVRIN_BINARY);
  firstWish(s, "tea\r");
  ASSERT_TRUE(s.waitForRow(7, "1.Yes/2.No")) << s.screenText();
  s.send("3\r");
  ASSERT_TRUE(s.waitForRow(8, sorry)) << s.screenText();
  ASSERT_TRUE(s.waitFor([&] { return s.cursorRow() == 9 && s.cursorColumn() == 2; }))
      << s.screenText();
  s.send("ab\x1b");
  ASSERT_TRUE(s.waitForRow(10, sorry)) << s.screenText();
  EXPECT_EQ(s.row(9), "");  // the typed ab wiped, the prompt's space left
  s.send("65537\r");
  ASSERT_TRUE(s.waitForRow(13, "What else would you like, sir?")) << s.screenText();
  EXPECT_EQ(s.row(11), " 65537");
  ASSERT_TRUE(s.waitFor([&] { return s.cursorRow() == 14 && s.cursorColumn() == 2; }))
      << s.screenText();
  s.send("cake\x1b");
  ASSERT_TRUE(s.waitForRow(18, "1.Yes/2.No")) << s.screenText();
  EXPECT_EQ(s.row(14), "");
  EXPECT_EQ(s.row(15), "The Tovrin gives you");  // the trailing space, nothing after it
  s.send("2\r");
  ASSERT_TRUE(s.waitForText("The Tovrin has left.")) << s.screenText();
  s.send("q");
  EXPECT_TRUE(s.waitExit().exitedWith(0));
  EXPECT_FALSE(tovrin_test::fileExists("output"));
}

// Ctrl-C in a line: "<Ctrl-C>" right after the typed text, an empty line,
// "Press any key...", and after a key exit code 1.
TEST_F(DialogueTerminalTest, CtrlCEndsWithCode1) {
  tovrin_test::TempTree tree;
  TerminalSession s(TOVRIN_BINARY);
  firstWish(s, "te\x03");
  ASSERT_TRUE(s.waitForRow(5, "Press any key...")) << s.screenText();
  EXPECT_EQ(s.row(3), " te<Ctrl-C>");
  EXPECT_EQ(s.row(4), "");
  s.settle(300);  // the beep ends; a key now answers the prompt
  s.send("k");
  const ExitStatus status = s.waitExit();
  EXPECT_TRUE(status.exitedWith(1)) << status;
  EXPECT_TRUE(s.settingsRestored());
  EXPECT_FALSE(tovrin_test::fileExists("output"));
}

// A mouse button pressed and never let go (its release lost): the ending
// after the visit waits for the release, and Ctrl-C ends that wait as the
// system's break, with the terminal put back and mouse reporting off.
TEST_F(DialogueTerminalTest, CtrlCEndsTheWaitForALostMouseRelease) {
  tovrin_test::TempTree tree;
  TerminalSession s(TOVRIN_BINARY);
  firstWish(s, "tea\r");
  ASSERT_TRUE(s.waitForRow(7, "1.Yes/2.No")) << s.screenText();
  s.send("\x1b[<0;10;5M");  // the left button goes down; no release follows
  s.send("2\r");
  ASSERT_TRUE(s.waitForText("The Tovrin has left.")) << s.screenText();
  s.send("q");  // the visit's end: the ending now waits for the button
  s.settle(200);
  ASSERT_TRUE(s.running()) << s.screenText();
  s.send("\x03");
  const ExitStatus status = s.waitExit();
  EXPECT_TRUE(status.killedBy(SIGINT)) << status;  // shell status 130
  EXPECT_TRUE(s.settingsRestored());
  EXPECT_FALSE(s.alternateScreen());
  const std::size_t on = s.output().rfind("\x1b[?1003h");
  ASSERT_NE(on, std::string::npos);
  EXPECT_NE(s.output().find("\x1b[?1003l", on), std::string::npos);
}

// Every key typed at a question is echoed (a letter, then its Backspace
// taking it back, 100 times). How fast the echo comes is a figure of
// bench/echo_bench, not a test.
TEST_F(DialogueTerminalTest, EveryKeyIsEchoed) {
  TerminalSession program(TOVRIN_BINARY);
  ASSERT_TRUE(program.waitForRow(2, "What would you like, sir?"));
  ASSERT_TRUE(
      program.waitFor([&] { return program.cursorRow() == 3 && program.cursorColumn() == 2; }));
  for (int i = 0; i < 100; ++i) {
    const std::string letter(1, static_cast<char>('a' + i % 26));
    program.send(letter);
    ASSERT_TRUE(program.waitFor([&] { return program.cell(2, 3) == letter; }, 2000))
        << program.screenText();
    program.send("\x7f");
    ASSERT_TRUE(program.waitFor([&] { return program.cell(2, 3) == " "; }, 2000))
        << program.screenText();
  }
}

}  // namespace
