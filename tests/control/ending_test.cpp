// Start-up and the endings, as death tests on the scripted platform. The
// child reports its screen, cursor, clock and tone trace on stderr at exit.
#include "runtime/control/ending.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "platform/graphics/graphics.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/input/waits.h"
#include "platform/screen/screen.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "platform/testing/script.h"
#include "platform/testing/testing.h"
#include "runtime/control/graphics_mode.h"
#include "runtime/control/helpers.h"
#include "runtime/control/mouse.h"
#include "support/ending_report.h"
#include "support/fixture.h"
#include "support/png_image.h"

namespace {

using ::testing::ExitedWithCode;

// A regular expression that matches the text literally.
std::string literal(const std::string& text) {
  // Escapes each regex metacharacter with a backslash, so "[exit 0 at 0 ms]" becomes "\[exit 0 at
  // 0 ms\]". Unescaped, the brackets would form a character class and match a single character.
  std::string out;
  for (char c : text) {
    if (std::string("[](){}.*+?^$|\\").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

// Each EXPECT_EXIT runs its statement in a child process, so the ending's effects on screen, clock
// and key queue stay in the child. The script, tones and text set up before it are there for every
// child, which is why one scripted key can answer several endings in a row.
class EndingTest : public tovrin_test::Test {
 protected:
  // Installed before the test body, so that every child of the test reports when it exits.
  void SetUp() override { tovrin_test::reportAtExit(); }
};

TEST_F(EndingTest, ExitCodesKeepTheirLowEightBits) {
  EXPECT_EXIT(rt::quitProgram(), ExitedWithCode(0), literal("[exit 0 at 0 ms]"));
  EXPECT_EXIT(rt::quitWithCode(1), ExitedWithCode(1), "");
  // The report shows the code as passed, -1, while the process status keeps only its low byte,
  // 255.
  EXPECT_EXIT(rt::quitWithCode(-1), ExitedWithCode(255), literal("[exit -1 at 0 ms]"));
  platform::script::keysAt(100, "k");  // during the beep
  EXPECT_EXIT(rt::endWithPrompt(-1), ExitedWithCode(255), "");
  EXPECT_EXIT(rt::endWithPrompt(1), ExitedWithCode(1), "");
  // 256 + 7 is 263, and 263 modulo 256 leaves 7.
  EXPECT_EXIT(rt::endWithPrompt(256 + 7), ExitedWithCode(7), "");
}

TEST_F(EndingTest, QuitShowsNoTextAndSilencesTheSpeaker) {
  platform::screen::write("before");
  rt::toneOn(440);
  // "before" fills columns 1 to 6, so the cursor rests at column 7 of row 1 (column first, then
  // row). The ".*" has to match across line breaks, since the report puts each row on its own
  // line. The empty row 2 shows that no prompt was written.
  EXPECT_EXIT(
      rt::quitProgram(), ExitedWithCode(0),
      literal("[row 1:before]\n[row 2:]") + ".*" + literal("[cursor 7,1]\n[tones 0:440 0:0]"));
}

TEST_F(EndingTest, EndProgramAfterALineShowsAnEmptyLineThenThePrompt) {
  platform::screen::write("The Tovrin has left.");
  platform::screen::endLine();
  platform::script::keysAt(1000, "x");
  // The cursor stands at column 1 of row 2 when the ending starts; that row stays empty and the
  // prompt goes to row 3. Its 16 characters leave the cursor at column 17. The key comes long
  // after the beep has stopped at 250 ms, so the exit falls on the key's own time, 1000 ms.
  EXPECT_EXIT(
      rt::endProgram(), ExitedWithCode(0),
      literal(
          "[exit 0 at 1000 ms]\n[row 1:The Tovrin has left.]\n[row 2:]\n[row 3:Press any key...]") +
          ".*" + literal("[cursor 17,3]\n[tones 0:1000 250:0]"));
}

TEST_F(EndingTest, PromptInMidLineStartsOnTheNextLine) {
  platform::screen::write("half");
  platform::script::keysAt(0, "x");  // typed before the ending: flushed
  platform::script::keysAt(300, "y");
  // In mid-line the prompt takes the very next row, with no empty row between. An exit at 300 ms
  // rather than 250 ms shows that y answered and not x.
  EXPECT_EXIT(rt::endProgram(), ExitedWithCode(0),
              literal("[exit 0 at 300 ms]\n[row 1:half]\n[row 2:Press any key...]"));
}

TEST_F(EndingTest, KeysBeforeThePromptDoNotAnswerItAKeyDuringTheBeepDoes) {
  platform::script::keysAt(0, "ab");
  platform::script::extendedKeyAt(0, 72);
  platform::script::keysAt(100, "c");
  // The c at 100 ms is accepted, but the exit waits for the 250 ms beep to finish. Were a key from
  // 0 ms left over, the exit time would be the same; the next test tells the two apart.
  EXPECT_EXIT(rt::endProgram(), ExitedWithCode(0), literal("[exit 0 at 250 ms]"));
}

TEST_F(EndingTest, WithoutAKeyAfterThePromptTheWaitGoesOn) {
  platform::script::keysAt(0, "ab");
  // The script runs out while the prompt waits: the keyboard input has ended.
  EXPECT_EXIT(rt::endProgram(), ::testing::KilledBySignal(SIGINT), "input has ended");
}

TEST_F(EndingTest, ASoundingToneIsStoppedBeforeThePromptsBeep) {
  rt::toneOn(440);
  platform::script::keysAt(10, "z");
  // Entries are time:frequency, with 0 for silence. The 0:0 between 0:440 and 0:1000 is the old
  // tone being stopped first; the key at 10 ms does not cut the beep short.
  EXPECT_EXIT(rt::endProgram(), ExitedWithCode(0), literal("[tones 0:440 0:0 0:1000 250:0]"));
}

// The tone trace of each ending, started while a 440 Hz tone sounds (from
// 0 ms) and answered by a key at 10 ms: silence first, then the prompt's
// 1000 Hz beep of 250 ms for the endings that prompt, and silence at exit.
struct SilenceCase {
  // Also becomes the last part of the test's name, so it must be unique and hold only letters,
  // digits or underscores.
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*end)();
  // The status the system reports, after the cut to eight bits: 255 for a code of -1.
  int exitCode;
  const char* tones;
};

// Found by gtest through the argument's type; without it a failure would print the raw bytes of
// the struct.
void PrintTo(const SilenceCase& c, std::ostream* out) { *out << c.name; }

// Deriving from EndingTest keeps its SetUp, which the tone trace in the child's report depends on.
class EndingSilenceTest : public EndingTest, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(EndingSilenceTest, EveryEndingSilencesTheSpeakerAndOnlyThePromptsBeep) {
  const SilenceCase& c = GetParam();
  rt::toneOn(440);
  platform::script::keysAt(10, "k");
  EXPECT_EXIT(c.end(), ExitedWithCode(c.exitCode), literal(c.tones));
}

INSTANTIATE_TEST_SUITE_P(
    Table, EndingSilenceTest,
    ::testing::Values(
        SilenceCase{"endProgram", [] { rt::endProgram(); }, 0, "[tones 0:440 0:0 0:1000 250:0]"},
        SilenceCase{"endWithPrompt", [] { rt::endWithPrompt(-1); }, 255,
                    "[tones 0:440 0:0 0:1000 250:0]"},
        SilenceCase{"quitProgram", [] { rt::quitProgram(); }, 0, "[tones 0:440 0:0]"},
        SilenceCase{"quitWithCode", [] { rt::quitWithCode(1); }, 1, "[tones 0:440 0:0]"}),
    [](const auto& test) { return std::string(test.param.name); });

// Runs in the test process, as pressAnyKey returns. An extended key arrives as 0 and then its
// code; only the 0 is taken, and the 59 stays queued for the next read. The call lasts the full
// 250 ms beep though the key came at 10 ms.
TEST_F(EndingTest, PressAnyKeyReturnsTheFirstCodeOfTheKey) {
  platform::script::extendedKeyAt(10, 59);
  EXPECT_EQ(rt::pressAnyKey(), 0);
  EXPECT_EQ(platform::waits::readKey(), 59);
  EXPECT_EQ(platform::screen::rowText(1), "Press any key...");
  EXPECT_EQ(platform::clock::nowMs(), 250);
}

TEST_F(EndingTest, StartProgramWithoutAMouseDiscardsEarlierKeys) {
  platform::script::keysAt(0, "abc");
  platform::script::extendedKeyAt(0, 59);
  rt::startProgram();
  EXPECT_EQ(rt::mouseInUse(), 0);
  EXPECT_EQ(rt::mousePresent(), 0);
  EXPECT_EQ(rt::mouseCursorHidden(), 1);
  EXPECT_TRUE(platform::keyboard::queueEmpty());
  // An empty queue alone would also fit keys that had not arrived yet; with nothing pending, they
  // must have arrived and been discarded.
  EXPECT_EQ(platform::script::pending(), 0u);
}

TEST_F(EndingTest, AHeldButtonIsWaitedForUnlessTheCodeIsNegative) {
  platform::script::useMouse();
  platform::script::mouseAt(0, 100, 40, 1);
  platform::script::mouseAt(700, 100, 40, 0);
  rt::startProgram();
  // Without a mouse in use there is no button to wait for, so the times below would mean nothing.
  ASSERT_EQ(rt::mouseInUse(), 1);
  rt::mouseShowCursor();
  // Both children start at 1 ms with the button down. Code 0 waits for the release at 700 ms,
  // while -1 exits at once, still at 1 ms.
  platform::clock::advanceTo(1);
  EXPECT_EXIT(rt::quitProgram(), ExitedWithCode(0), literal("[exit 0 at 700 ms]"));
  EXPECT_EXIT(rt::quitWithCode(-1), ExitedWithCode(255), literal("[exit -1 at 1 ms]"));
}

// A release that never comes (let go outside the window, its report cut
// off): a Ctrl-C typed meanwhile, even behind another key, ends the wait as
// the system's break; with no input left at all, the end of the keyboard
// input ends it.
struct LostReleaseCase {
  const char* name;
  const char* keys;  // typed at 500 ms, while the ending waits
  // Used as a regular expression, so fixed text with brackets goes through literal() first.
  std::string report;
};

void PrintTo(const LostReleaseCase& c, std::ostream* out) { *out << c.name; }

class LostReleaseTest : public EndingTest, public ::testing::WithParamInterface<LostReleaseCase> {};

TEST_P(LostReleaseTest, GivesWayToABreakOrTheEndOfTheInput) {
  const LostReleaseCase& c = GetParam();
  platform::script::useMouse();
  // No release is scripted, so only the keyboard can end the wait.
  platform::script::mouseAt(0, 100, 40, 1);
  rt::startProgram();
  platform::script::keysAt(500, c.keys);
  EXPECT_EXIT(rt::quitProgram(), ::testing::KilledBySignal(SIGINT), c.report);
}

// These names hold spaces and a hyphen, which gtest does not accept in a test name, so the cases
// run under their index and PrintTo supplies the name.
INSTANTIATE_TEST_SUITE_P(
    Table, LostReleaseTest,
    ::testing::Values(LostReleaseCase{"Ctrl-C behind a key", "a\x03",
                                      literal("[exit -2 at 500 ms]\n[row 1:^C]")},
                      LostReleaseCase{"Ctrl-C", "\x03", literal("[exit -2 at 500 ms]\n[row 1:^C]")},
                      LostReleaseCase{"no more input", "", "input has ended"}));

TEST_F(EndingTest, ReleaseHidesAShownCursorOnce) {
  platform::script::useMouse();
  rt::startProgram();
  rt::mouseShowCursor();
  // If the cursor had not been shown, the check for a hidden cursor below would pass without
  // proving anything.
  ASSERT_TRUE(platform::mouse::cursorShown());
  rt::releaseDevices(0);
  EXPECT_FALSE(platform::mouse::cursorShown());
  EXPECT_EQ(rt::mouseCursorHidden(), 1);
  rt::mouseShowCursor();
  rt::releaseDevices(-1);  // a negative code leaves the mouse alone
  EXPECT_TRUE(platform::mouse::cursorShown());
}

// The report of a graphics ending: the snapshot written at exit.
std::string snapshotPath() { return ::testing::TempDir() + "tovrin_ending_box.png"; }
// Runs inside the exiting child. The picture goes through a file because the parent cannot see the
// child's graphics memory; the code and row 25 go to stderr for EXPECT_EXIT to match.
void snapshotAtExit(int code) {
  platform::graphics::writePng(snapshotPath());
  std::fprintf(stderr, "[exit %d]\n[row 25:%s]\n", code, platform::screen::rowText(25).c_str());
}

TEST_F(EndingTest, GraphicsPromptIsDrawnInItsBoxAndTheTextScreenIsCleared) {
  // Removes a picture left by an earlier run, which could otherwise be read as this run's result.
  std::remove(snapshotPath().c_str());
  rt::enterGraphics();
  platform::script::keysAt(500, " ");
  platform::testing::setExitObserver(snapshotAtExit);
  // Row 25 of the text screen is empty at exit although the prompt was drawn at that row in
  // graphics.
  EXPECT_EXIT(rt::endProgram(), ExitedWithCode(0), literal("[exit 0]\n[row 25:]"));

  tovrin_test::PngImage png;
  ASSERT_TRUE(tovrin_test::readPng(snapshotPath(), png));
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 480);
  constexpr uint32_t white = 0xFFFFFF, black = 0x000000, grey = 0xAAAAAA;
  // The frame's corners are (248, 382) and (390, 400), both inclusive: 143 by 19 pixels, one pixel
  // thick.
  for (int x = 248; x <= 390; ++x) {
    EXPECT_EQ(png.at(x, 382), white);
    EXPECT_EQ(png.at(x, 400), white);
  }
  for (int y = 382; y <= 400; ++y) {
    EXPECT_EQ(png.at(248, y), white);
    EXPECT_EQ(png.at(390, y), white);
  }
  // "Press any key..." from column 33 of row 25: cells of 8x16 pixels.
  const std::string prompt = "Press any key...";
  // Counted rather than checked pixel by pixel, so a wrong background gives one failure and not
  // hundreds of thousands.
  int outside = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inBox = x >= 248 && x <= 390 && y >= 382 && y <= 400;
      // Column 33 starts at (33 - 1) * 8 = 256 and row 25 at (25 - 1) * 16 = 384. Sixteen cells
      // end before x = 384, so these upper bounds are exclusive, unlike those of the box.
      const bool inText = x >= 256 && x < 256 + 8 * 16 && y >= 384 && y < 400;
      if (!inBox && png.at(x, y) != black) ++outside;
      // The strict comparisons leave out the white frame; what remains is the gap between frame
      // and text.
      if (inBox && !inText && x > 248 && x < 390 && y > 382 && y < 400) {
        EXPECT_EQ(png.at(x, y), black);
      }
    }
  }
  EXPECT_EQ(outside, 0);
  // Cell i covers x from 256 + 8i to 263 + 8i, so the last, i = 15, ends at 383. A letter or dot
  // must light at least one pixel and a space none, which fixes the place of each character but
  // not its shape.
  for (std::size_t i = 0; i < prompt.size(); ++i) {
    int lit = 0;
    for (int y = 384; y < 400; ++y) {
      for (int x = 256 + 8 * static_cast<int>(i); x < 264 + 8 * static_cast<int>(i); ++x) {
        const uint32_t p = png.at(x, y);
        EXPECT_TRUE(p == grey || p == black);
        lit += p == grey;
      }
    }
    if (prompt[i] == ' ') {
      EXPECT_EQ(lit, 0) << "cell " << i;
    } else {
      EXPECT_GT(lit, 0) << "cell " << i;
    }
  }
}

TEST_F(EndingTest, QuitInGraphicsModeLeavesTheTextScreen) {
  rt::enterGraphics();
  platform::screen::write("drawn");
  // Text written in graphics mode reaches the text screen and survives quitProgram. The parent is
  // still in graphics mode afterwards, so endProgram starts from the same state; it clears the
  // screen and homes the cursor.
  EXPECT_EXIT(rt::quitProgram(), ExitedWithCode(0), literal("[row 1:drawn]"));
  platform::script::keysAt(10, "k");
  EXPECT_EXIT(rt::endProgram(), ExitedWithCode(0),
              literal("[row 1:]") + ".*" + literal("[cursor 1,1]"));
}

TEST_F(EndingTest, MouseErrorSaysSoAndEndsWithThePrompt) {
  platform::script::keysAt(100, "k");
  // The message ends its line, so the prompt follows after an empty row. Despite the error the
  // exit code is 0.
  EXPECT_EXIT(rt::mouseError(), ExitedWithCode(0),
              "\\[exit 0 at 250 ms\\]\n\\[row 1:Mouse error\\]\n\\[row 2:\\]\n\\[row 3:Press any "
              "key\\.\\.\\.\\]");
}

}  // namespace
