// The transcript on a pipe with no terminal anywhere, as `keys | tovrin |
// reader` runs it: its lines are held and go out together, yet a reader
// sees each question before the program waits for the answer, and every
// ending writes what was held, once and in order.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/fixture.h"
#include "support/terminal_session.h"
#include "support/visits.h"

namespace {

using HeldOutputE2E = tovrin_test::Test;

using tovrin_test::ExitStatus;
using tovrin_test::PipedSession;

constexpr const char* firstQuestion = "The Tovrin version 1.0\nWhat would you like, sir?\n";

std::string numberedLines(int count) {
  std::string lines;
  for (int i = 1; i <= count; ++i) lines += "line " + std::to_string(i) + "\n";
  return lines;
}

// Each key is typed only once its question has come out: a program that
// held the question while it waits would never get its key.
TEST_F(HeldOutputE2E, AReaderSeesEachQuestionBeforeTheWaitForItsAnswer) {
  PipedSession s(TOVRIN_BINARY, {});
  ASSERT_TRUE(s.waitForOutput(firstQuestion)) << s.output();
  s.send("tea\r");
  ASSERT_TRUE(s.waitForOutput("Would you like something else, sir?\n")) << s.output();
  s.send("2\r");
  ASSERT_TRUE(s.waitForOutput("The Tovrin has left.\n")) << s.output();
  s.send(" ");
  const ExitStatus status = s.waitExit();
  EXPECT_TRUE(status.exitedWith(0)) << status;
  EXPECT_EQ(s.output(), tovrin_test::shortVisitTranscript);
}

// Killed while it waits at a key, with part of the wish typed: the lines
// before the wait, each once; the open row is no line yet.
TEST_F(HeldOutputE2E, AnEndingSignalAtAWaitLeavesTheLinesBeforeIt) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    PipedSession s(TOVRIN_BINARY, {}, "te");
    ASSERT_TRUE(s.waitForOutput(firstQuestion)) << s.output();
    s.sendSignal(signal);
    const ExitStatus status = s.waitExit();
    EXPECT_TRUE(status.killedBy(signal)) << status;
    EXPECT_EQ(s.output(), firstQuestion);
  }
}

// With its key at hand from the start the probe holds its lines, then
// keeps busy without a wait (b) or faults (s, a, f). A signal sent to end
// it, or its own fault, writes the lines before it dies by the signal; 500
// lines pass the limit, so part of them went out before. With stderr on the
// same pipe, the trap's line comes after them.
TEST_F(HeldOutputE2E, EveryEndingBySignalWritesWhatIsHeld) {
  const struct {
    int lines;
    const char* key;
    int signal;
    bool sent;            // by the test, once the probe is busy
    const char* message;  // on stderr after the lines
  } cases[] = {
      {3, "b", SIGTERM, true, ""},   {3, "b", SIGINT, true, ""},
      {3, "b", SIGHUP, true, ""},    {3, "b", SIGQUIT, true, ""},
      {500, "b", SIGTERM, true, ""}, {3, "s", SIGSEGV, false, ""},
      {3, "a", SIGABRT, false, ""},  {3, "f", SIGFPE, false, "Floating point error: Overflow.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines, key " + c.key);
    PipedSession s(TOVRIN_SCREEN_PROBE, {"lines", std::to_string(c.lines)}, c.key,
                   {"ASAN_OPTIONS=handle_abort=0:handle_segv=0"}, !c.sent);
    if (c.sent) {
      ASSERT_TRUE(s.waitForError("busy\n")) << s.error();
      s.sendSignal(c.signal);
    }
    const ExitStatus status = s.waitExit();
    EXPECT_TRUE(status.killedBy(c.signal)) << status;
    EXPECT_EQ(s.output(), numberedLines(c.lines) + c.message);
  }
}

}  // namespace
