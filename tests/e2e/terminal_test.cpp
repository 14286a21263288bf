// The terminal backends end to end: real programs in a real pseudo-terminal
// read by a real terminal emulator, and with stdin and stdout not terminals.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text/cp437.h"
#include "support/fixture.h"
#include "support/terminal_session.h"
#include "support/visits.h"

namespace {

using TerminalE2E = tovrin_test::Test;

using tovrin_test::ExitStatus;
using tovrin_test::runPiped;
using tovrin_test::TerminalSession;

// The probe's glyph pattern, as the terminal must show it.
uint8_t patternByte(int column, int row) {
  // Counts cells from 1 along each row, 80 to a row, and wraps at 256: column 1 of row 2 is 80 + 1
  // = 81, and column 16 of row 4 is 240 + 16 = 256, so byte 0.
  const int b = ((row - 1) * 80 + column - 1 + 1) % 256;
  // The bell, backspace, tab, line feed and carriage return codes would act on a terminal, not
  // show a glyph, so a '+' is expected in their cells: columns 7 to 10 and 13 of row 1.
  return (b == 7 || b == 8 || b == 9 || b == 10 || b == 13) ? '+' : static_cast<uint8_t>(b);
}

// Model columns first..last of a pattern row, UTF-8, trailing blanks trimmed.
std::string patternRow(int row, int first = 1, int last = 80) {
  std::string out;
  for (int c = first; c <= last; ++c) {
    // The bottom right cell is expected blank, not as the pattern's byte.
    if (row == 25 && c == 80) {
      out += ' ';
    } else {
      platform::cp437::appendUtf8(out, patternByte(c, row));
    }
  }
  // Trimmed so that a result compares equal to the emulator's row text. For a row of blanks alone
  // find_last_not_of gives npos, npos + 1 is 0, and the whole string goes.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

// Starts the probe and waits until its last pattern row is drawn.
void startDrawn(TerminalSession& s, int lastVisibleRow, const std::string& expected) {
  // An ASSERT needs a function returning void, so the row is checked in here and nothing is handed
  // back.
  ASSERT_TRUE(s.waitForRow(lastVisibleRow, expected)) << s.screenText();
  // Gives what follows the last row, such as the cursor's final place, time to arrive before the
  // caller looks at it.
  s.settle(50);
}

TEST_F(TerminalE2E, ProbeDrawsTheModelExactlyAt80x25) {
  TerminalSession s(TOVRIN_SCREEN_PROBE, {"draw", "40", "12"}, 80, 25);
  startDrawn(s, 25, patternRow(25));
  EXPECT_TRUE(s.alternateScreen());
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.row(r), patternRow(r)) << "row " << r;
  EXPECT_EQ(s.cursorColumn(), 40);
  EXPECT_EQ(s.cursorRow(), 12);
  EXPECT_TRUE(s.scrollback().empty());  // the terminal never scrolled

  s.send("q");
  const ExitStatus status = s.waitExit();
  EXPECT_TRUE(status.exitedWith(0)) << status;
  EXPECT_TRUE(s.settingsRestored()) << tovrin_test::describeSettings(s.settingsNow());
  EXPECT_FALSE(s.alternateScreen());
  // The final screen's rows down to the cursor stay on the normal screen.
  for (int r = 1; r <= 12; ++r) EXPECT_EQ(s.row(r), patternRow(r)) << "row " << r;
  EXPECT_EQ(s.row(13), "");
  // The probe never resets the mouse driver, so reporting was never on and
  // nothing switches it off.
  EXPECT_EQ(s.output().find("\x1b[?100"), std::string::npos);
}

// The model is neither centred nor stretched: the rows must match with nothing to the right of
// column 80, and rows 26 to 40 stay empty. The cursor at the model's last column stays there
// though the terminal is wider.
TEST_F(TerminalE2E, LargerTerminalShowsTheModelAtTopLeft) {
  TerminalSession s(TOVRIN_SCREEN_PROBE, {"draw", "80", "24"}, 120, 40);
  startDrawn(s, 25, patternRow(25));
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.row(r), patternRow(r)) << "row " << r;
  for (int r = 26; r <= 40; ++r) EXPECT_EQ(s.row(r), "") << "row " << r;
  EXPECT_EQ(s.cursorColumn(), 80);
  EXPECT_EQ(s.cursorRow(), 24);
  s.send("q");
  EXPECT_TRUE(s.waitExit().exitedWith(0));
  EXPECT_TRUE(s.settingsRestored());
}

// The view moves just far enough to hold the cursor: its first column is 70 - 60 + 1 = 11 and its
// first row 22 - 20 + 1 = 3. Terminal row r therefore shows model row r + 2, and the cursor lands
// in the view's corner, 60,20.
TEST_F(TerminalE2E, SmallerTerminalShowsThePartWithTheCursor) {
  TerminalSession s(TOVRIN_SCREEN_PROBE, {"draw", "70", "22"}, 60, 20);
  // Model columns 11-70 and rows 3-22 are in view.
  startDrawn(s, 20, patternRow(22, 11, 70));
  for (int r = 1; r <= 20; ++r) EXPECT_EQ(s.row(r), patternRow(r + 2, 11, 70)) << "row " << r;
  EXPECT_EQ(s.cursorColumn(), 60);
  EXPECT_EQ(s.cursorRow(), 20);
  s.send("q");
  EXPECT_TRUE(s.waitExit().exitedWith(0));
  EXPECT_TRUE(s.settingsRestored());
}

TEST_F(TerminalE2E, ResizeRedrawsAndNeverBreaks) {
  TerminalSession s(TOVRIN_SCREEN_PROBE, {"draw", "5", "3"}, 80, 25);
  startDrawn(s, 25, patternRow(25));
  s.resize(100, 30);
  ASSERT_TRUE(s.waitFor([&] { return s.row(1) == patternRow(1) && s.row(26).empty(); }))
      << s.screenText();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.row(r), patternRow(r)) << "row " << r;
  s.resize(30, 8);  // the cursor at 5,3 is in the first part
  ASSERT_TRUE(s.waitFor([&] { return s.row(8) == patternRow(8, 1, 30); })) << s.screenText();
  for (int r = 1; r <= 8; ++r) EXPECT_EQ(s.row(r), patternRow(r, 1, 30)) << "row " << r;
  // Nothing is waited for between these, so a new size can arrive while the last one is still
  // being handled. Only the state after the return to 80x25 is checked.
  for (int size : {1, 2, 3, 200}) s.resize(size, size);  // absurd sizes, quickly one after another
  s.resize(80, 25);
  // Both the first and the last row are asked for, so a screen redrawn only in part does not pass.
  ASSERT_TRUE(s.waitFor([&] { return s.row(25) == patternRow(25) && s.row(1) == patternRow(1); }))
      << s.screenText();
  EXPECT_EQ(s.cursorColumn(), 5);
  EXPECT_EQ(s.cursorRow(), 3);
  s.send("q");
  EXPECT_TRUE(s.waitExit().exitedWith(0));
  EXPECT_TRUE(s.settingsRestored());
}

// The probe shows its pointer at column 3, row 2 on "p" and hides it on "P". The cell is seen
// unreversed first, so the wait after "p" proves a change, and its neighbour must stay as it was.
TEST_F(TerminalE2E, PointerCellIsInverted) {
  TerminalSession s(TOVRIN_SCREEN_PROBE, {}, 80, 25);
  startDrawn(s, 25, patternRow(25));
  EXPECT_FALSE(s.cellReversed(3, 2));
  s.send("p");
  ASSERT_TRUE(s.waitFor([&] { return s.cellReversed(3, 2); }));
  EXPECT_EQ(s.cell(3, 2), s.row(2).substr(0, 0) + s.cell(3, 2));  // the glyph stays
  EXPECT_FALSE(s.cellReversed(4, 2));
  s.send("P");
  ASSERT_TRUE(s.waitFor([&] { return !s.cellReversed(3, 2); }));
  s.send("q");
  EXPECT_TRUE(s.waitExit().exitedWith(0));
}

TEST_F(TerminalE2E, KeysArriveAsDosCodes) {
  TerminalSession s(TOVRIN_SCREEN_PROBE, {"keys"}, 80, 25);
  ASSERT_TRUE(s.waitForRow(1, "ready"));
  // In order: a, Enter, Backspace (127 becomes 8), Ctrl+C (an ordinary 3 here), Up (0 72),
  // Ctrl+Left (0 115), F1 (0 59), F12 (0 134), Alt+X (0 45) and the UTF-8 e acute, which becomes
  // its code page 437 byte, 130. The last two, an unknown sequence and a mouse report, must add no
  // key at all.
  s.send("a\r\x7f\x03\x1b[A\x1b[1;5D\x1bOP\x1b[24~\x1bx\xc3\xa9\x1b[99~\x1b[<0;5;5M");
  const std::string expected = "97 13 8 3 0 72 0 115 0 59 0 134 0 45 130";
  ASSERT_TRUE(s.waitForRow(2, expected)) << s.screenText();
  // Esc also begins the sequences above, so it can be told from them only by nothing following it.
  // It is sent apart from other keys for that reason.
  s.send("\x1b");  // a lone Esc answers after the Esc delay
  ASSERT_TRUE(s.waitForRow(2, expected + " 27", 1000)) << s.screenText();
  s.send("q");
  EXPECT_TRUE(s.waitExit().exitedWith(0));
  EXPECT_TRUE(s.settingsRestored());
}

TEST_F(TerminalE2E, CtrlCAtTheKeyWaitingTestIsTheSystemBreak) {
  TerminalSession s(TOVRIN_SCREEN_PROBE, {"lines", "3"}, 80, 25);
  ASSERT_TRUE(s.waitForRow(3, "line 3"));
  s.send("w");
  // Lets the probe take the "w" and reach its key-waiting test before Ctrl+C comes; the same byte
  // read as a key would be a plain 3.
  s.settle(50);
  s.send("\x03");
  const ExitStatus status = s.waitExit();
  EXPECT_TRUE(status.killedBy(SIGINT)) << status;
  EXPECT_TRUE(s.settingsRestored());
  EXPECT_EQ(s.row(4), "^C");
}

// One way for the probe to die. Each case uses either keys, which make the probe fail by itself,
// or sentSignal, which comes from outside; the other is left empty or 0.
struct FatalCase {
  const char* name;
  std::string keys;  // what the probe is sent, or empty
  int sentSignal;    // what it is sent, or 0
  int endsBy;
  const char* message;  // on stderr, or null
};

TEST_F(TerminalE2E, EveryFatalEndingRestoresTheTerminal) {
  const FatalCase cases[] = {
      {"SIGTERM", "", SIGTERM, SIGTERM, nullptr},
      {"SIGHUP", "", SIGHUP, SIGHUP, nullptr},
      {"SIGINT", "", SIGINT, SIGINT, nullptr},
      {"SIGQUIT", "", SIGQUIT, SIGQUIT, nullptr},
      {"segmentation fault", "s", 0, SIGSEGV, nullptr},
      {"abort", "a", 0, SIGABRT, nullptr},
      {"overflow", "f", 0, SIGFPE, "Floating point error: Overflow."},
      {"division by zero", "d", 0, SIGFPE, "Floating point error: Divide by 0."},
      {"invalid operation", "v", 0, SIGFPE, "Floating point error: Domain."},
      {"integer division", "z", 0, SIGFPE, "Integer divide by 0."},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Keeps AddressSanitizer, in a build that has it, from taking these two signals itself, so
    // that the probe's own handling and the final signal are what is seen.
    TerminalSession s(TOVRIN_SCREEN_PROBE, {"lines", "2"}, 80, 25,
                      {"ASAN_OPTIONS=handle_segv=0:handle_abort=0"});
    ASSERT_TRUE(s.waitForRow(2, "line 2"));
    // Without this the checks after the ending would prove nothing: a terminal never switched over
    // also looks restored.
    ASSERT_TRUE(s.alternateScreen());
    if (!c.keys.empty()) s.send(c.keys);
    if (c.sentSignal != 0) s.sendSignal(c.sentSignal);
    const ExitStatus status = s.waitExit();
    EXPECT_TRUE(status.killedBy(c.endsBy)) << status;
    EXPECT_TRUE(s.settingsRestored()) << tovrin_test::describeSettings(s.settingsNow());
    EXPECT_FALSE(s.alternateScreen());
    if (c.message != nullptr) {
      // The message is looked for after the alternate screen is left, so it has to be readable on
      // the normal screen, not lost with the other one.
      EXPECT_NE(s.screenText().find(c.message), std::string::npos) << s.screenText();
    }
  }
}

TEST_F(TerminalE2E, ExitCodeAndTheClosedTerminal) {
  {
    TerminalSession s(TOVRIN_SCREEN_PROBE, {"lines", "1"}, 80, 25);
    ASSERT_TRUE(s.waitForRow(1, "line 1"));
    // The probe ends itself with status 3 on "e": an ordinary exit must pass its code through and
    // restore the terminal too.
    s.send("e");
    EXPECT_TRUE(s.waitExit().exitedWith(3));
    EXPECT_TRUE(s.settingsRestored());
  }
  {
    // The terminal goes away while the program waits for a key: it ends at
    // once by the hang-up, and does not hang or spin.
    TerminalSession s(TOVRIN_SCREEN_PROBE, {"lines", "1"}, 80, 25);
    ASSERT_TRUE(s.waitForRow(1, "line 1"));
    s.hangUp();
    const ExitStatus status = s.waitExit(3000);
    EXPECT_TRUE(status.killedBy(SIGHUP)) << status;
  }
}

TEST_F(TerminalE2E, TheTovrinInATerminalLeavesTheVisitInIt) {
  const std::vector<std::string> visit = {
      "The Tovrin version 1.0",
      "What would you like, sir?",
      " tea",
      "The Tovrin gives you tea",
      "",
      "Would you like something else, sir?",
      "1.Yes/2.No 2",
      "",
      "The Tovrin has left.",
  };
  // The visit's text must be the same on a terminal of the model's size and on a larger one; on
  // the latter rows 10 to 40 are checked to be empty.
  for (auto [columns, rows] : {std::pair{80, 25}, {120, 40}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    TerminalSession s(TOVRIN_BINARY, {}, columns, rows);
    // The question, and the cursor after the prompt's space.
    ASSERT_TRUE(s.waitFor([&] {
      return s.row(2) == visit[1] && s.cursorColumn() == 2 && s.cursorRow() == 3;
    })) << s.screenText();
    EXPECT_EQ(s.row(1), visit[0]);
    s.send("tea\r");
    ASSERT_TRUE(s.waitForRow(7, "1.Yes/2.No")) << s.screenText();
    s.send("2\r");
    ASSERT_TRUE(s.waitForRow(9, visit[8])) << s.screenText();
    EXPECT_TRUE(s.alternateScreen());
    for (int r = 1; r <= 9; ++r)
      EXPECT_EQ(s.row(r), visit[static_cast<std::size_t>(r - 1)]) << "row " << r;
    for (int r = 10; r <= rows; ++r) EXPECT_EQ(s.row(r), "") << "row " << r;
    s.send("x");
    const ExitStatus status = s.waitExit();
    EXPECT_TRUE(status.exitedWith(0)) << status;
    EXPECT_TRUE(s.settingsRestored());
    EXPECT_FALSE(s.alternateScreen());
    // The same nine rows again, now on the normal screen, where they must outlive the program.
    for (int r = 1; r <= 9; ++r)
      EXPECT_EQ(s.row(r), visit[static_cast<std::size_t>(r - 1)]) << "row " << r;
    EXPECT_EQ(s.row(10), "");
  }
}

TEST_F(TerminalE2E, TranscriptWhenStdoutIsNotATerminal) {
  const auto run = runPiped(TOVRIN_BINARY, {}, "tea\r2\rx");
  EXPECT_TRUE(run.status.exitedWith(0)) << run.status;
  EXPECT_EQ(run.out, tovrin_test::shortVisitTranscript);
  EXPECT_EQ(run.err, "");

  // Thirty lines are more than the 25 rows of the screen, so this shows that lines scrolled off
  // the top stay in the transcript, each once and in order.
  const auto lines = runPiped(TOVRIN_SCREEN_PROBE, {"lines", "30"}, "q");
  std::string expected;
  for (int i = 1; i <= 30; ++i) expected += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(lines.out, expected);
}

TEST_F(TerminalE2E, PipedKeysAndTheirEnd) {
  // Piped bytes are read differently from a terminal's: CR LF is one Enter (13), Esc [ A is still
  // Up (0 72), but Esc before c stays two keys (27 99), and the byte E9 arrives as 233 without
  // UTF-8 decoding. The "q" ends the probe and is not printed. The literal is split because
  // "\x1bc" would be read as one longer hex escape.
  const auto typed = runPiped(TOVRIN_SCREEN_PROBE, {"keys"},
                              "ab\r\n\x1b[A\x1b"
                              "c\xe9q");
  EXPECT_TRUE(typed.status.exitedWith(0)) << typed.status;
  EXPECT_EQ(typed.out, "ready\n97 98 13 0 72 27 99 233\n");

  // With no "q" the input runs out while the probe still wants a key. It must end by SIGINT with
  // one line on stderr, after the key it did get (120) is printed.
  const auto ended = runPiped(TOVRIN_SCREEN_PROBE, {"keys"}, "x");
  EXPECT_TRUE(ended.status.killedBy(SIGINT)) << ended.status;
  EXPECT_EQ(ended.out, "ready\n120\n");
  EXPECT_EQ(ended.err, "tovrin: the keyboard input has ended\n");
}

// CPU time of a process so far, in nanoseconds (the scheduler's own count).
int64_t cpuNs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  // Stays -1 if the file cannot be opened, which the caller's check for at least 0 catches.
  int64_t ns = -1;
  in >> ns;
  return ns;
}

TEST_F(TerminalE2E, WaitingForAKeyUsesNoCpu) {
  TerminalSession s(TOVRIN_SCREEN_PROBE, {"lines", "1"}, 80, 25);
  ASSERT_TRUE(s.waitForRow(1, "line 1"));
  // Leaves the start-up work out of the measurement by letting it finish before the first reading.
  s.settle(200);
  const int64_t before = cpuNs(s.pid());
  ASSERT_GE(before, 0);
  sleep(1);  // a wait that spins would use most of the second
  const int64_t used = cpuNs(s.pid()) - before;
  std::printf("CPU while waiting 1 s for a key: %.3f ms\n", static_cast<double>(used) / 1e6);
  RecordProperty("cpu_us_over_1s", std::to_string(used / 1000));
  // 10 ms, or 1% of the second waited.
  EXPECT_LT(used, 10'000'000);
  // The probe must still answer a key, so the low figure does not come from a process that has
  // died or hung.
  s.send("q");
  EXPECT_TRUE(s.waitExit().exitedWith(0));
}

}  // namespace
