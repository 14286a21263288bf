// The real program with its keys from a pipe and its screen going to a
// file: the transcript of whole visits, line for line, and the exit code.
#include <gtest/gtest.h>

#include <string>

#include "support/fixture.h"
#include "support/temp_tree.h"
#include "support/terminal_session.h"
#include "support/visits.h"

namespace {

using DialoguePipeTest = tovrin_test::Test;

struct ProgramRun {
  int exitCode = -1;  // -1: did not exit normally
  std::string transcript;
};

// Runs the program in the current directory with keys on its stdin (a
// pipe) and its stdout to a file.
ProgramRun runWithKeys(const std::string& keys) {
  const tovrin_test::PipedRun run = tovrin_test::runPiped(TOVRIN_BINARY, {}, keys);
  EXPECT_TRUE(run.status.exited) << run.status << run.err;
  return {run.status.exited ? run.status.code : -1, run.out};
}

TEST_F(DialoguePipeTest, ShortVisit) {
  tovrin_test::TempTree tree;
  const ProgramRun run = runWithKeys(tovrin_test::shortVisitKeys);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.transcript, tovrin_test::shortVisitTranscript);
  EXPECT_FALSE(tovrin_test::fileExists("output"));
}

// An invalid choice with its pointer and the same prompt again, an empty
// Enter, 3 and Esc leading to the repeated offer, 65537 counting as 1, Esc
// at a wish, a second wish, and the farewell after an extended key.
TEST_F(DialoguePipeTest, LongVisit) {
  tovrin_test::TempTree tree;
  const ProgramRun run = runWithKeys(
      "tea\r"
      "x\r"
      "\r"
      "3\r"
      "\x1b"
      "65537\r"
      "\x1b"
      "1\r"
      "cake\r"
      "2\r"
      "\x1b[A");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.transcript,
            "The Tovrin version 1.0\n"
            "What would you like, sir?\n"
            " tea\n"
            "The Tovrin gives you tea\n"
            "\n"
            "Would you like something else, sir?\n"
            "1.Yes/2.No x\n"
            "           \xe2\x94\x94\xe2\x94\x80\xe2\x94\x80[Invalid character]\n"
            "\n"
            "1.Yes/2.No\n"
            "1.Yes/2.No 3\n"
            "So sorry, I didn't hear you, would you like something else, sir?\n"
            "\n"
            "So sorry, I didn't hear you, would you like something else, sir?\n"
            " 65537\n"
            "\n"
            "What else would you like, sir?\n"
            "\n"
            "The Tovrin gives you\n"
            "\n"
            "Would you like something else, sir?\n"
            "1.Yes/2.No 1\n"
            "\n"
            "What else would you like, sir?\n"
            " cake\n"
            "The Tovrin gives you cake\n"
            "\n"
            "Would you like something else, sir?\n"
            "1.Yes/2.No 2\n"
            "\n"
            "The Tovrin has left.\n");
  EXPECT_FALSE(tovrin_test::fileExists("output"));
}

// A stream types a key whenever the program waits: the first key after
// Ctrl-C comes during its 100 ms beep and is emptied away by the ending, as
// a key pressed then would be; the second answers "Press any key...".
TEST_F(DialoguePipeTest, CtrlCEndsWithCode1) {
  tovrin_test::TempTree tree;
  const ProgramRun run = runWithKeys(
      "te\x03"
      "ab");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.transcript,
            "The Tovrin version 1.0\n"
            "What would you like, sir?\n"
            " te<Ctrl-C>\n"
            "\n"
            "Press any key...\n");
  EXPECT_FALSE(tovrin_test::fileExists("output"));
}

}  // namespace
