// The progressive keyboard protocol end to end: the test plays the terminal's
// side, answering the program's start-up queries as a terminal that speaks
// the protocol does, or as one that does not.
#include "support/keyboard_protocol.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <string_view>

#include "support/fixture.h"
#include "support/terminal_session.h"

namespace {

using KeyboardProtocolE2E = tovrin_test::Test;

using tovrin_test::ExitStatus;
using tovrin_test::SessionOptions;
using tovrin_test::TerminalSession;

using tovrin_test::keyboard_protocol::attributesAnswer;
using tovrin_test::keyboard_protocol::pop;
using tovrin_test::keyboard_protocol::protocolAnswer;
using tovrin_test::keyboard_protocol::push;
using tovrin_test::keyboard_protocol::queries;

constexpr std::string_view leaveScreen = "\x1b[?1049l";

SessionOptions playingTheTerminal(bool asJob = false) {
  SessionOptions options;
  options.emulatorAnswers = false;
  options.asJob = asJob;
  return options;
}

std::size_t count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The program's queries come; the terminal says it speaks the protocol,
// then gives its attributes; the program pushes the mode.
void speakTheProtocol(TerminalSession& s) {
  ASSERT_TRUE(s.waitFor([&] { return count(s.output(), queries) == 1; }))
      << testing::PrintToString(s.output());
  s.send(std::string(protocolAnswer) + std::string(attributesAnswer));
  ASSERT_TRUE(s.waitFor([&] { return count(s.output(), push) == 1; }));
}

// Since the push, the last pop came before the screen was left.
void expectPoppedBeforeLeaving(const TerminalSession& s) {
  const std::string& out = s.output();
  const std::size_t pushed = out.find(push);
  const std::size_t popped = out.rfind(pop);
  ASSERT_NE(popped, std::string::npos);
  EXPECT_GT(popped, pushed);
  EXPECT_LT(popped, out.rfind(leaveScreen));
}

TEST_F(KeyboardProtocolE2E, ProtocolKeysArriveAsDosCodes) {
  TerminalSession s(TOVRIN_SCREEN_PROBE, {"keys"}, 80, 25, {}, playingTheTerminal());
  ASSERT_TRUE(s.waitForRow(1, "ready"));
  speakTheProtocol(s);
  // Esc is a whole sequence now: the key right after it, in the same read,
  // is a key of its own, not Alt with it. The answers were no keys.
  s.send("\x1b[27ua\x1b[99;5u\x1b[120;3u");
  ASSERT_TRUE(s.waitForRow(2, "27 97 3 0 45")) << s.screenText();
  s.send("q");
  EXPECT_TRUE(s.waitExit().exitedWith(0));
  EXPECT_TRUE(s.settingsRestored());
  expectPoppedBeforeLeaving(s);
}

// Only the terminal display asks: the transcript written to a terminal
// (--display=transcript) sends no query, and the visit reads as ever.
TEST_F(KeyboardProtocolE2E, OnlyTheTerminalDisplayAsks) {
  TerminalSession s(TOVRIN_BINARY, {"--display=transcript"}, 80, 25, {}, playingTheTerminal());
  ASSERT_TRUE(
      s.waitFor([&] { return s.output().find("What would you like, sir?") != std::string::npos; }));
  s.send("tea\r2\r ");
  EXPECT_TRUE(s.waitExit().exitedWith(0));
  EXPECT_TRUE(s.settingsRestored());
  EXPECT_EQ(count(s.output(), queries), 0u) << testing::PrintToString(s.output());
  EXPECT_NE(s.output().find("The Tovrin gives you tea\r\n"), std::string::npos) << s.output();
}

TEST_F(KeyboardProtocolE2E, EveryEndingPopsTheMode) {
  struct Ending {
    const char* name;
    const char* key;  // sent to end it, or null
    int signal;       // sent to end it, or 0
  };
  const Ending endings[] = {{"exit", "q", 0},
                            {"SIGTERM", nullptr, SIGTERM},
                            {"SIGHUP", nullptr, SIGHUP},
                            {"SIGSEGV", nullptr, SIGSEGV}};
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    TerminalSession s(TOVRIN_SCREEN_PROBE, {"keys"}, 80, 25, {}, playingTheTerminal());
    ASSERT_TRUE(s.waitForRow(1, "ready"));
    speakTheProtocol(s);
    if (e.key != nullptr) s.send(e.key);
    if (e.signal != 0) s.sendSignal(e.signal);
    const ExitStatus status = s.waitExit();
    EXPECT_TRUE(e.signal == 0 ? status.exitedWith(0) : status.killedBy(e.signal)) << status;
    EXPECT_TRUE(s.settingsRestored());
    EXPECT_EQ(count(s.output(), pop), 1u);
    expectPoppedBeforeLeaving(s);
  }
}

TEST_F(KeyboardProtocolE2E, StopPopsTheModeAndContinuePushesItAgain) {
  TerminalSession s(TOVRIN_SCREEN_PROBE, {"keys"}, 80, 25, {}, playingTheTerminal(true));
  ASSERT_TRUE(s.waitForRow(1, "ready"));
  speakTheProtocol(s);
  s.sendSignal(SIGTSTP);
  ASSERT_TRUE(s.waitStopped());
  EXPECT_EQ(count(s.output(), pop), 1u);
  expectPoppedBeforeLeaving(s);
  s.sendSignal(SIGCONT);
  ASSERT_TRUE(s.waitFor([&] { return count(s.output(), push) == 2; }));
  EXPECT_GT(s.output().rfind(push),
            s.output().rfind("\x1b[?1049h"));  // on the screen it pushed it on
  s.send("\x1b[27ua");
  ASSERT_TRUE(s.waitForRow(2, "27 97")) << s.screenText();
  s.send("q");
  EXPECT_TRUE(s.waitExit().exitedWith(0));
  EXPECT_EQ(count(s.output(), pop), 2u);
}

TEST_F(KeyboardProtocolE2E, WithoutTheProtocolsAnswerFirstNothingChanges) {
  struct Terminal {
    const char* name;
    bool emulator;            // the emulator answers, as it does
    std::string_view answer;  // or the test answers this
  };
  const Terminal terminals[] = {
      {"the emulator's own answers", true, ""},
      {"attributes only", false, attributesAnswer},
      {"the protocol after the attributes", false, "\x1b[?62;22c\x1b[?1u"},
      {"no answer", false, ""},
  };
  for (const Terminal& t : terminals) {
    SCOPED_TRACE(t.name);
    SessionOptions options = playingTheTerminal();
    options.emulatorAnswers = t.emulator;
    TerminalSession s(TOVRIN_SCREEN_PROBE, {"keys"}, 80, 25, {}, options);
    ASSERT_TRUE(s.waitForRow(1, "ready"));
    ASSERT_TRUE(s.waitFor([&] { return count(s.output(), queries) == 1; }));
    // The answer, then Esc and x within the Esc delay: Alt-X as ever.
    s.send(std::string(t.answer) + "\x1bx");
    ASSERT_TRUE(s.waitForRow(2, "0 45")) << s.screenText();
    s.send("\x1b");  // a lone Esc still answers after the delay
    ASSERT_TRUE(s.waitForRow(2, "0 45 27")) << s.screenText();
    s.send("q");
    EXPECT_TRUE(s.waitExit().exitedWith(0));
    EXPECT_TRUE(s.settingsRestored());
    EXPECT_EQ(count(s.output(), push), 0u);
    EXPECT_EQ(count(s.output(), pop), 0u);
  }
}

TEST_F(KeyboardProtocolE2E, AnswersThatComeAtTheEndNeverReachTheShell) {
  // The program ends before the answers came: they arrive while it leaves,
  // and it reads them rather than leave them for the shell after it.
  TerminalSession s(TOVRIN_SCREEN_PROBE, {"keys"}, 80, 25, {}, playingTheTerminal());
  ASSERT_TRUE(s.waitFor([&] { return count(s.output(), queries) == 1; }));
  s.send("q");
  ASSERT_TRUE(s.waitFor([&] { return count(s.output(), leaveScreen) == 1; }));
  s.send(std::string(protocolAnswer) + std::string(attributesAnswer));
  EXPECT_TRUE(s.waitExit().exitedWith(0));
  EXPECT_EQ(s.inputWaiting(), 0);
  EXPECT_EQ(count(s.output(), push), 0u);
}

}  // namespace
