// Keyboard waits on the scripted platform: key codes, the 50 ms stepping of
// the timed waits (counted in looks at the keyboard and in virtual time),
// the endings they reach, and the mouse event codes.
#include "runtime/control/keyboard_waits.h"

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

#include "platform/input/keyboard.h"
#include "platform/screen/screen.h"
#include "platform/system/clock.h"
#include "platform/testing/script.h"
#include "platform/testing/testing.h"
#include "runtime/control/ending.h"
#include "runtime/control/helpers.h"
#include "runtime/control/mouse.h"
#include "support/ending_report.h"
#include "support/fixture.h"

namespace {

using platform::clock::nowMs;
using platform::script::extendedKeyAt;
using platform::script::keysAt;
using platform::script::mouseAt;
using platform::testing::keyboardLooks;
using ::testing::ExitedWithCode;

// Most tests script keys and mouse reports at given times, call one wait, and then compare its
// answer with the virtual time it returned at. Waits that end the program run in a child process,
// so the parent's clock and script stay as they were for the next check.
class KeyboardWaitsTest : public tovrin_test::Test {
 protected:
  void SetUp() override { tovrin_test::reportAtExit(); }
  // A mouse driver, detected as startProgram does.
  static void withMouse() {
    // The driver must be in place before startProgram, which detects it. That call also discards
    // keys already typed, but not those scripted for later.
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
  // An extended key gives 256 plus its code: 59 becomes 315 and 72 becomes 328. Plain characters
  // are taken as unsigned, so 0xff gives 255 and not -1. A 0 means nothing was waiting, and the
  // call does not wait for it.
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
  // This read waits until 5 ms for the key. Its 0 is the first half of the extended key; the same
  // 0 from readKeyIfAny above meant no key at all.
  EXPECT_EQ(rt::readKey(), 0);
  EXPECT_EQ(rt::readKey(), 59);
  keysAt(6, "xyz\x03");
  EXPECT_EQ(rt::readKey(), 'x');
  EXPECT_EQ(rt::keyIs('q'), 0);  // y consumed anyway
  EXPECT_EQ(rt::keyIs('z'), 1);
  EXPECT_EQ(rt::readKey(), 3);  // a plain read hands Ctrl-C over
  keysAt(10, "abc");
  // The a and b before the wanted character are read and dropped.
  EXPECT_EQ(rt::waitForChar('c'), 'c');
  EXPECT_TRUE(platform::keyboard::queueEmpty());
}

TEST_F(KeyboardWaitsTest, WaitForKeyDropsOtherKeys) {
  keysAt(10, "bc\r");
  // The argument is a folded key code: 13 for Enter here, 315 for an extended key with code 59
  // below.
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
  // A positive argument asks for that key, 0 for any key, and -1 for any key or mouse event. One
  // poll reads one key at most, so a second call is needed to reach the a.
  EXPECT_EQ(rt::pollKey('a'), 0);  // b read and lost
  EXPECT_EQ(rt::pollKey('a'), 'a');
  EXPECT_EQ(rt::pollKey(0), 0);
  extendedKeyAt(0, 80);
  EXPECT_EQ(rt::pollKey(-1), 336);
  EXPECT_EQ(rt::pollKey(-1), 0);  // no mouse: nothing
}

// The stepping of the timed wait: (t, when its first look comes, how many
// looks it makes with nothing typed), for each kind of key argument.
struct SteppingCase {
  int16_t ms;
  // The remainder of ms by 50, waited before the first look: 20 for 120, 17 for 32767. It is 0
  // when ms is zero or negative.
  int64_t firstLookMs;
  // One look after the remainder and one after each full step of 50 ms: 120 gives looks at 20, 70
  // and 120 ms. A zero or negative ms still gives one look.
  int64_t looks;
};

void PrintTo(const SteppingCase& c, std::ostream* out) { *out << "t " << c.ms; }

// Combine pairs the eight times with three key arguments, 24 cases in all; the stepping must not
// depend on the kind of key.
class TimedWaitSteppingTest
    : public KeyboardWaitsTest,
      public ::testing::WithParamInterface<std::tuple<SteppingCase, int16_t>> {};

TEST_P(TimedWaitSteppingTest, WithNothingTyped) {
  const auto& [c, key] = GetParam();
  keysAt(c.firstLookMs, "");  // nothing: only time
  EXPECT_EQ(rt::waitForKeyTimed(key, c.ms), 0);
  EXPECT_EQ(keyboardLooks(), c.looks);
  // The steps add up to exactly ms, however it divides by 50.
  EXPECT_EQ(nowMs(), c.ms > 0 ? c.ms : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimedWaitSteppingTest,
    ::testing::Combine(::testing::Values(SteppingCase{1000, 0, 21}, SteppingCase{120, 20, 3},
                                         SteppingCase{-5, 0, 1}, SteppingCase{49, 49, 1},
                                         SteppingCase{50, 0, 2}, SteppingCase{0, 0, 1},
                                         SteppingCase{-32768, 0, 1}, SteppingCase{32767, 17, 656}),
                       ::testing::Values<int16_t>(0, 65, -1)));

TEST_F(KeyboardWaitsTest, TimedWaitFirstLookComesAfterTheRemainder) {
  keysAt(19, "k");
  EXPECT_EQ(rt::waitForKeyTimed(0, 120), 'k');
  // The key typed at 19 ms is found by the first look at 20 ms, and the remaining 100 ms are not
  // waited.
  EXPECT_EQ(nowMs(), 20);
  EXPECT_EQ(keyboardLooks(), 1);
}

TEST_F(KeyboardWaitsTest, TimedWaitAnswersAKeyWithinOneStep) {
  keysAt(321, "k");
  EXPECT_EQ(rt::waitForKeyTimed(0, 1000), 'k');
  // With no remainder the looks fall on multiples of 50, so a key at 321 ms is seen at 350. The
  // second wait starts there and catches a key typed at the very moment of its look, 400 ms.
  EXPECT_EQ(nowMs(), 350);
  extendedKeyAt(400, 59);
  EXPECT_EQ(rt::waitForKeyTimed(-1, 1000), 315);
  EXPECT_EQ(nowMs(), 400);
}

TEST_F(KeyboardWaitsTest, TimedWaitForOneKeyLosesTheOthers) {
  keysAt(100, "b");
  keysAt(260, "A");
  // The b is read by the look at 100 ms and lost. The A typed at 260 ms is seen at 300. In the
  // second wait the b is consumed too, although the answer is 0 for time run out.
  EXPECT_EQ(rt::waitForKeyTimed(65, 500), 65);
  EXPECT_EQ(nowMs(), 300);
  keysAt(310, "b");
  EXPECT_EQ(rt::waitForKeyTimed(65, 100), 0);
  EXPECT_TRUE(platform::keyboard::queueEmpty());
}

TEST_F(KeyboardWaitsTest, PauseOrQuitReturnsWhatWasReadLast) {
  EXPECT_EQ(rt::pauseOrQuit(0, 300), 0);
  EXPECT_EQ(nowMs(), 300);
  // Looks at 0, 50 and so on up to 300 ms: one more than the six steps.
  EXPECT_EQ(keyboardLooks(), 7);
  keysAt(370, "b");  // during the last step of 100 ms from 300
  // The b at 370 ms is seen by the last look, at 400, and comes back as 98 although it is not the
  // quit key.
  EXPECT_EQ(rt::pauseOrQuit(65, 100), 98);
  EXPECT_EQ(nowMs(), 400);
  // The remainder comes last: a key during it is not looked at.
  keysAt(420, "A");
  // The order is the reverse of waitForKeyTimed: it looks at 400 ms, then waits the 30 ms. The A
  // typed at 420 stays queued, and the next read gets it.
  EXPECT_EQ(rt::pauseOrQuit(65, 30), 0);
  EXPECT_EQ(nowMs(), 430);
  EXPECT_EQ(rt::readKeyCode(), 'A');
  EXPECT_EQ(rt::pauseOrQuit(-1, -40), 0);
}

TEST_F(KeyboardWaitsTest, PauseOrQuitEndsOnItsKey) {
  keysAt(120, "x");
  // Typed at 120 ms, the key is seen at the 150 ms look. Any key (0), that key ('x') and any event
  // (-1) all end the program there, and the empty row 1 shows that no prompt was written.
  EXPECT_EXIT(rt::pauseOrQuit(0, 300), ExitedWithCode(0), "\\[exit 0 at 150 ms\\]\n\\[row 1:\\]");
  EXPECT_EXIT(rt::pauseOrQuit('x', 300), ExitedWithCode(0), "\\[exit 0 at 150 ms\\]");
  EXPECT_EXIT(rt::pauseOrQuit(-1, 300), ExitedWithCode(0), "\\[exit 0 at 150 ms\\]");
}

TEST_F(KeyboardWaitsTest, WaitForEndEndsOnAnyKeyWithNoText) {
  extendedKeyAt(40, 59);
  EXPECT_EXIT(rt::waitForEnd(), ExitedWithCode(0), "\\[exit 0 at 40 ms\\]\n\\[row 1:\\]");
  const int16_t enter = 13;
  keysAt(50, "ab\r");
  // The extended key at 40 ms is still in this child's script but does not end a wait for Enter,
  // so the exit comes at 50 ms.
  EXPECT_EXIT(rt::waitForEndOn(enter), ExitedWithCode(0), "\\[exit 0 at 50 ms\\]\n\\[row 1:\\]");
}

TEST_F(KeyboardWaitsTest, QuitOnKeyByArgument) {
  EXPECT_EQ(rt::quitOnKey(5), 0);
  EXPECT_EQ(rt::quitOnAnyKey(), 0);
  EXPECT_EQ(rt::quitOnKey(-1), 0);
  keysAt(0, "b");
  // Another key does not quit; it is returned and consumed, which leaves the queue empty for the a
  // below.
  EXPECT_EQ(rt::quitOnKey('a'), 'b');
  keysAt(0, "a");
  EXPECT_EXIT(rt::quitOnKey('a'), ExitedWithCode(0), "");
  EXPECT_EXIT(rt::quitOnAnyKey(), ExitedWithCode(0), "");
  // Here -3 acts like -1: any key quits.
  EXPECT_EXIT(rt::quitOnKey(-3), ExitedWithCode(0), "");
}

TEST_F(KeyboardWaitsTest, CtrlCAtTheKeyWaitingTestIsTheSystemsBreak) {
  keysAt(10, "\x03");
  // Unlike readKey, which returns code 3, these waits turn Ctrl-C into the end of the process by
  // SIGINT. The report shows it as exit code -2 with ^C on the screen.
  EXPECT_EXIT(rt::waitForKey(0), ::testing::KilledBySignal(SIGINT),
              "\\[exit -2 at 10 ms\\]\n\\[row 1:\\^C\\]");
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
  // While a button is down the poll gives 0, even though x goes from 108 to 200. At the release it
  // gives the negated button mask: left is 1 and right 2, so both give -3. Without the position
  // being updated then, the next poll would report the drag as a movement.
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
  // The report at 0 ms only sets the starting position; the movement at 100 ms answers with -8.
  // The click below answers at its release at 300 ms, not at its press at 200.
  EXPECT_EQ(rt::waitForKey(-1), 0 - 8);
  EXPECT_EQ(nowMs(), 100);
  mouseAt(200, 328, 96, 2);
  mouseAt(300, 328, 96, 0);
  EXPECT_EQ(rt::waitForKey(-1), -2);
  EXPECT_EQ(nowMs(), 300);
}

// The click wait by its button argument: the buttons of a click at 100
// (released at 150), then a movement at 200 and a left click at 300; what
// the wait answers and when.
struct ClickCase {
  // The argument given to waitForClick; values outside 0 to 3 are tried as well.
  int16_t button;
  int clickButtons;
  // 0 means that a movement ended the wait instead of a click.
  int16_t result;
  int64_t atMs;
};

void PrintTo(const ClickCase& c, std::ostream* out) {
  *out << "button " << c.button << " click " << c.clickButtons;
}

class WaitForClickTest : public KeyboardWaitsTest,
                         public ::testing::WithParamInterface<ClickCase> {};

TEST_P(WaitForClickTest, ByButton) {
  const ClickCase& c = GetParam();
  withMouse();
  mouseAt(100, 320, 96, c.clickButtons);
  mouseAt(150, 320, 96, 0);
  mouseAt(200, 336, 96, 0);
  // A left click for the cases that pass over both the first click and the movement.
  mouseAt(300, 336, 96, 1);
  mouseAt(350, 336, 96, 0);
  keysAt(120, "z");  // other keys are dropped
  EXPECT_EQ(rt::waitForClick(c.button), c.result);
  EXPECT_EQ(nowMs(), c.atMs);
}

// With 0 or 1 the movement at 200 ms is ignored, so an unwanted first click leaves the wait
// running until the left click is released at 350. With 5, -1 or 8 an unmatched click is passed
// over, but the movement then answers 0 at 200 ms. Compare {1, 2}, which gives 1 at 350, with {5,
// 1}, which gives 0 at 200.
INSTANTIATE_TEST_SUITE_P(Table, WaitForClickTest,
                         ::testing::Values(ClickCase{0, 1, 1, 150}, ClickCase{0, 2, 2, 150},
                                           ClickCase{0, 3, 3, 150}, ClickCase{0, 4, 1, 350},
                                           ClickCase{1, 2, 1, 350}, ClickCase{2, 2, 2, 150},
                                           ClickCase{5, 5, 5, 150}, ClickCase{5, 1, 0, 200},
                                           ClickCase{-1, 1, 0, 200}, ClickCase{8, 4, 0, 200},
                                           ClickCase{3, 3, 3, 150}));

TEST_F(KeyboardWaitsTest, EscEndsTheClickWaitEvenWithoutAMouse) {
  keysAt(10, "a\x1b");
  EXPECT_EXIT(rt::waitForAnyClick(), ExitedWithCode(0), "\\[exit 0 at 10 ms\\]");
  // The keys are due at 10 ms and the parent's clock is still at 0, so startProgram does not
  // discard them.
  withMouse();
  EXPECT_EXIT(rt::waitForClick(3), ExitedWithCode(0), "\\[exit 0 at 10 ms\\]");
}

TEST_F(KeyboardWaitsTest, WaitForEndOnMouseEndsAtTheFirstMovement) {
  withMouse();
  mouseAt(0, 320, 96, 0);
  // Only y changes, from 96 to 104; a vertical movement is enough.
  mouseAt(70, 320, 104, 0);
  const int16_t anyEvent = -1;
  EXPECT_EXIT(rt::waitForEndOn(anyEvent), ExitedWithCode(0), "\\[exit 0 at 70 ms\\]");
}

TEST_F(KeyboardWaitsTest, WaitForEndIgnoresClicksAndWaitsForAHeldButton) {
  withMouse();
  mouseAt(10, 320, 96, 1);
  mouseAt(20, 320, 96, 0);
  mouseAt(30, 320, 96, 2);
  // The click released at 20 ms does not end the wait. The q at 40 ms does, but the right button
  // is down by then, so the exit is held back until its release at 90 ms.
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
  // The prompt stands on row 2 and row 3 is left empty, so the program's next text starts on row
  // 4.
  EXPECT_EQ(rt::cursorRow(), 4);
  EXPECT_EQ(nowMs(), 100);
  EXPECT_EQ(platform::script::pending(), 1u);  // the x is still to come
  // Had only the first code of F1 been taken, its 59 would still be queued here and pass for a key
  // of its own.
  EXPECT_TRUE(platform::keyboard::queueEmpty());
}

}  // namespace
