// Keyboard waits on the scripted platform: key codes, the 50 ms stepping of
// the timed waits (counted in looks at the keyboard and in virtual time),
// the endings they reach, and the mouse event codes.
#include "runtime/control/keyboard_waits.h"

#include <gtest/gtest.h>

#include "platform/system/clock.h"
#include "platform/input/keyboard.h"
#include "platform/screen/screen.h"
#include "platform/testing/script.h"
#include "runtime/control/ending.h"
#include "runtime/control/helpers.h"
#include "runtime/control/mouse.h"
#include "support/ending_report.h"

namespace {

using ::testing::ExitedWithCode;
using platform::clock::nowMs;
using platform::keyboard::looks;
using platform::script::extendedKeyAt;
using platform::script::keysAt;
using platform::script::mouseAt;

class KeyboardWaitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::script::start();
    rt::resetKeyboardWaitsState();
    rt::resetMouseState();
    rt::resetEndingState();
    tovrin_test::reportAtExit();
  }
  // A mouse driver, detected as startProgram does.
  static void withMouse() {
    platform::script::useMouse();
    rt::startProgram();
  }
};

TEST_F(KeyboardWaitsTest, ReadKeyCodeFoldsExtendedKeys) {
  EXPECT_EQ(rt::readKeyCode(), 0);
  extendedKeyAt(0, 59);
  extendedKeyAt(0, 72);
  keysAt(0, "a");
  keysAt(0, "\xff");
  EXPECT_EQ(rt::readKeyCode(), 315);
  EXPECT_EQ(rt::readKeyCode(), 328);
  EXPECT_EQ(rt::readKeyCode(), 97);
  EXPECT_EQ(rt::readKeyCode(), 255);
  EXPECT_EQ(rt::readKeyCode(), 0);
  EXPECT_EQ(nowMs(), 0);
}

TEST_F(KeyboardWaitsTest, RawReadsGiveExtendedKeysAsTwoCodes) {
  EXPECT_EQ(rt::readKeyIfAny(), 0);
  EXPECT_EQ(rt::keyIs('a'), 0);
  extendedKeyAt(5, 59);
  EXPECT_EQ(rt::readKey(), 0);
  EXPECT_EQ(rt::readKey(), 59);
  keysAt(6, "xyz\x03");
  EXPECT_EQ(rt::readKey(), 'x');
  EXPECT_EQ(rt::keyIs('q'), 0);  // y consumed anyway
  EXPECT_EQ(rt::keyIs('z'), 1);
  EXPECT_EQ(rt::readKey(), 3);   // a plain read hands Ctrl-C over
  keysAt(10, "abc");
  EXPECT_EQ(rt::waitForChar('c'), 'c');
  EXPECT_TRUE(platform::keyboard::queueEmpty());
}

TEST_F(KeyboardWaitsTest, WaitForKeyDropsOtherKeys) {
  keysAt(10, "bc\r");
  EXPECT_EQ(rt::waitForKey(13), 13);
  EXPECT_TRUE(platform::keyboard::queueEmpty());
  extendedKeyAt(20, 59);
  EXPECT_EQ(rt::waitForKey(315), 315);
  keysAt(30, "q");
  EXPECT_EQ(rt::waitForAnyKey(), 'q');
  EXPECT_EQ(nowMs(), 30);
}

TEST_F(KeyboardWaitsTest, PollKeyByArgument) {
  keysAt(0, "ba");
  EXPECT_EQ(rt::pollKey('a'), 0);   // b read and lost
  EXPECT_EQ(rt::pollKey('a'), 'a');
  EXPECT_EQ(rt::pollKey(0), 0);
  extendedKeyAt(0, 80);
  EXPECT_EQ(rt::pollKey(-1), 336);
  EXPECT_EQ(rt::pollKey(-1), 0);    // no mouse: nothing
}

// The stepping of the timed wait: (t, when its first look comes, how many
// looks it makes with nothing typed).
TEST_F(KeyboardWaitsTest, TimedWaitSteppingWithNothingTyped) {
  struct Case {
    int16_t ms;
    int64_t firstLookMs;
    int64_t looks;
  };
  for (const Case& c : {Case{1000, 0, 21}, Case{120, 20, 3}, Case{-5, 0, 1}, Case{49, 49, 1},
                        Case{50, 0, 2}, Case{0, 0, 1}, Case{-32768, 0, 1}, Case{32767, 17, 656}}) {
    for (int16_t key : {0, 65, -1}) {
      SCOPED_TRACE(testing::Message() << "t " << c.ms << " key " << key);
      platform::script::start();
      keysAt(c.firstLookMs, "");  // nothing: only time
      EXPECT_EQ(rt::waitForKeyTimed(key, c.ms), 0);
      EXPECT_EQ(looks(), c.looks);
      EXPECT_EQ(nowMs(), c.ms > 0 ? c.ms : 0);
    }
  }
}

TEST_F(KeyboardWaitsTest, TimedWaitFirstLookComesAfterTheRemainder) {
  keysAt(19, "k");
  EXPECT_EQ(rt::waitForKeyTimed(0, 120), 'k');
  EXPECT_EQ(nowMs(), 20);
  EXPECT_EQ(looks(), 1);
}

TEST_F(KeyboardWaitsTest, TimedWaitAnswersAKeyWithinOneStep) {
  keysAt(321, "k");
  EXPECT_EQ(rt::waitForKeyTimed(0, 1000), 'k');
  EXPECT_EQ(nowMs(), 350);
  extendedKeyAt(400, 59);
  EXPECT_EQ(rt::waitForKeyTimed(-1, 1000), 315);
  EXPECT_EQ(nowMs(), 400);
}

TEST_F(KeyboardWaitsTest, TimedWaitForOneKeyLosesTheOthers) {
  keysAt(100, "b");
  keysAt(260, "A");
  EXPECT_EQ(rt::waitForKeyTimed(65, 500), 65);
  EXPECT_EQ(nowMs(), 300);
  keysAt(310, "b");
  EXPECT_EQ(rt::waitForKeyTimed(65, 100), 0);
  EXPECT_TRUE(platform::keyboard::queueEmpty());
}

TEST_F(KeyboardWaitsTest, PauseOrQuitReturnsWhatWasReadLast) {
  EXPECT_EQ(rt::pauseOrQuit(0, 300), 0);
  EXPECT_EQ(nowMs(), 300);
  EXPECT_EQ(looks(), 7);
  keysAt(370, "b");  // during the last step of 100 ms from 300
  EXPECT_EQ(rt::pauseOrQuit(65, 100), 98);
  EXPECT_EQ(nowMs(), 400);
  // The remainder comes last: a key during it is not looked at.
  keysAt(420, "A");
  EXPECT_EQ(rt::pauseOrQuit(65, 30), 0);
  EXPECT_EQ(nowMs(), 430);
  EXPECT_EQ(rt::readKeyCode(), 'A');
  EXPECT_EQ(rt::pauseOrQuit(-1, -40), 0);
}

TEST_F(KeyboardWaitsTest, PauseOrQuitEndsOnItsKey) {
  keysAt(120, "x");
  EXPECT_EXIT(rt::pauseOrQuit(0, 300), ExitedWithCode(0), "\\[exit 0 at 150 ms\\]\n\\[row 1:\\]");
  EXPECT_EXIT(rt::pauseOrQuit('x', 300), ExitedWithCode(0), "\\[exit 0 at 150 ms\\]");
  EXPECT_EXIT(rt::pauseOrQuit(-1, 300), ExitedWithCode(0), "\\[exit 0 at 150 ms\\]");
}

TEST_F(KeyboardWaitsTest, WaitForEndEndsOnAnyKeyWithNoText) {
  extendedKeyAt(40, 59);
  EXPECT_EXIT(rt::waitForEnd(), ExitedWithCode(0), "\\[exit 0 at 40 ms\\]\n\\[row 1:\\]");
  const int16_t enter = 13;
  keysAt(50, "ab\r");
  EXPECT_EXIT(rt::waitForEndOn(enter), ExitedWithCode(0), "\\[exit 0 at 50 ms\\]\n\\[row 1:\\]");
}

TEST_F(KeyboardWaitsTest, QuitOnKeyByArgument) {
  EXPECT_EQ(rt::quitOnKey(5), 0);
  EXPECT_EQ(rt::quitOnAnyKey(), 0);
  EXPECT_EQ(rt::quitOnKey(-1), 0);
  keysAt(0, "b");
  EXPECT_EQ(rt::quitOnKey('a'), 'b');
  keysAt(0, "a");
  EXPECT_EXIT(rt::quitOnKey('a'), ExitedWithCode(0), "");
  EXPECT_EXIT(rt::quitOnAnyKey(), ExitedWithCode(0), "");
  EXPECT_EXIT(rt::quitOnKey(-3), ExitedWithCode(0), "");
}

TEST_F(KeyboardWaitsTest, CtrlCAtTheKeyWaitingTestIsTheSystemsBreak) {
  keysAt(10, "\x03");
  EXPECT_EXIT(rt::waitForKey(0), ::testing::KilledBySignal(SIGINT), "\\[exit -2 at 10 ms\\]\n\\[row 1:\\^C\\]");
  EXPECT_EXIT(rt::waitForKeyTimed(0, 100), ::testing::KilledBySignal(SIGINT), "");
}

TEST_F(KeyboardWaitsTest, MousePollReportsClicksOnReleaseAndMovesWhenIdle) {
  withMouse();
  mouseAt(10, 100, 40, 0);
  platform::clock::advanceTo(10);
  EXPECT_EQ(rt::mousePoll(), 0);  // the first poll: no movement
  mouseAt(20, 108, 40, 0);
  platform::clock::advanceTo(20);
  EXPECT_EQ(rt::mousePoll(), -8);
  EXPECT_EQ(rt::mousePoll(), 0);
  mouseAt(30, 108, 40, 1);
  mouseAt(40, 200, 80, 1);  // dragging is not a movement
  mouseAt(50, 200, 80, 3);
  mouseAt(60, 200, 80, 0);
  for (int t : {30, 40, 50}) {
    platform::clock::advanceTo(t);
    EXPECT_EQ(rt::mousePoll(), 0) << t;
  }
  platform::clock::advanceTo(60);
  EXPECT_EQ(rt::mousePoll(), -3);
  EXPECT_EQ(rt::mousePoll(), 0);  // the release recorded the new position
}

// The first poll records the position and goes on to the button test, so a
// button already held then is the start of a click.
TEST_F(KeyboardWaitsTest, FirstPollWithAButtonHeldStartsAClick) {
  withMouse();
  mouseAt(10, 100, 40, 2);
  platform::clock::advanceTo(10);
  EXPECT_EQ(rt::mousePoll(), 0);
  mouseAt(20, 100, 40, 0);
  platform::clock::advanceTo(20);
  EXPECT_EQ(rt::mousePoll(), -2);
  EXPECT_EQ(rt::mousePoll(), 0);
}

TEST_F(KeyboardWaitsTest, WaitForKeyWithMouseAnswersMovesAndClicks) {
  withMouse();
  mouseAt(0, 320, 96, 0);
  mouseAt(100, 328, 96, 0);
  EXPECT_EQ(rt::waitForKey(-1), 0 - 8);
  EXPECT_EQ(nowMs(), 100);
  mouseAt(200, 328, 96, 2);
  mouseAt(300, 328, 96, 0);
  EXPECT_EQ(rt::waitForKey(-1), -2);
  EXPECT_EQ(nowMs(), 300);
}

TEST_F(KeyboardWaitsTest, WaitForClickByButton) {
  struct Case {
    int16_t button;
    int clickButtons;
    int16_t result;
    int64_t atMs;  // when the wait answers
  };
  // Clicks at 100 (release 150), then a movement at 200, a left click at 300.
  for (const Case& c : {Case{0, 1, 1, 150}, Case{0, 2, 2, 150}, Case{0, 3, 3, 150}, Case{0, 4, 1, 350},
                        Case{1, 2, 1, 350}, Case{2, 2, 2, 150}, Case{5, 5, 5, 150}, Case{5, 1, 0, 200},
                        Case{-1, 1, 0, 200}, Case{8, 4, 0, 200}, Case{3, 3, 3, 150}}) {
    SCOPED_TRACE(testing::Message() << "button " << c.button << " click " << c.clickButtons);
    platform::script::start();
    rt::resetKeyboardWaitsState();
    withMouse();
    mouseAt(100, 320, 96, c.clickButtons);
    mouseAt(150, 320, 96, 0);
    mouseAt(200, 336, 96, 0);
    mouseAt(300, 336, 96, 1);
    mouseAt(350, 336, 96, 0);
    keysAt(120, "z");  // other keys are dropped
    EXPECT_EQ(rt::waitForClick(c.button), c.result);
    EXPECT_EQ(nowMs(), c.atMs);
  }
}

TEST_F(KeyboardWaitsTest, EscEndsTheClickWaitEvenWithoutAMouse) {
  keysAt(10, "a\x1b");
  EXPECT_EXIT(rt::waitForAnyClick(), ExitedWithCode(0), "\\[exit 0 at 10 ms\\]");
  withMouse();
  EXPECT_EXIT(rt::waitForClick(3), ExitedWithCode(0), "\\[exit 0 at 10 ms\\]");
}

TEST_F(KeyboardWaitsTest, WaitForEndOnMouseEndsAtTheFirstMovement) {
  withMouse();
  mouseAt(0, 320, 96, 0);
  mouseAt(70, 320, 104, 0);
  const int16_t anyEvent = -1;
  EXPECT_EXIT(rt::waitForEndOn(anyEvent), ExitedWithCode(0), "\\[exit 0 at 70 ms\\]");
}

TEST_F(KeyboardWaitsTest, WaitForEndIgnoresClicksAndWaitsForAHeldButton) {
  withMouse();
  mouseAt(10, 320, 96, 1);
  mouseAt(20, 320, 96, 0);
  mouseAt(30, 320, 96, 2);
  keysAt(40, "q");
  mouseAt(90, 320, 96, 0);
  EXPECT_EXIT(rt::waitForEnd(), ExitedWithCode(0), "\\[exit 0 at 90 ms\\]");
}

TEST_F(KeyboardWaitsTest, PromptToContinueTakesOneKeyAndLeavesAnEmptyLine) {
  platform::screen::write("above");
  platform::screen::endLine();
  extendedKeyAt(100, 59);  // F1: two codes, one key
  keysAt(200, "x");
  rt::promptToContinue();
  EXPECT_EQ(platform::screen::rowText(1), "above");
  EXPECT_EQ(platform::screen::rowText(2), "Press any key to continue . . .");
  EXPECT_EQ(platform::screen::rowText(3), "");
  EXPECT_EQ(rt::cursorColumn(), 1);
  EXPECT_EQ(rt::cursorRow(), 4);
  EXPECT_EQ(nowMs(), 100);
  EXPECT_EQ(platform::script::pending(), 1u);  // the x is still to come
  EXPECT_TRUE(platform::keyboard::queueEmpty());
}

}  // namespace
