// Cursor, tone and delay helpers on the scripted platform.
#include "runtime/control/helpers.h"

#include <gtest/gtest.h>

#include "platform/graphics/graphics.h"
#include "platform/input/keyboard.h"
#include "platform/screen/screen.h"
#include "platform/sound/speaker.h"
#include "platform/system/clock.h"
#include "platform/testing/script.h"
#include "runtime/control/graphics_mode.h"
#include "support/fixture.h"

namespace {

using platform::script::ToneEvent;

// Calls the cursor, tone and delay helpers in the test process itself and reads their effect back
// from the scripted screen, speaker and clock. Time is virtual, so the clock moves only by the
// pauses a test asks for, and exact times can be compared.
class HelpersTest : public tovrin_test::Test {
 protected:
};

TEST_F(HelpersTest, MovingOneCoordinateKeepsTheOther) {
  rt::setCursorPosition(3, 7);
  rt::setCursorColumn(10);
  EXPECT_EQ(rt::cursorColumn(), 10);
  EXPECT_EQ(rt::cursorRow(), 7);
  rt::setCursorRow(20);
  EXPECT_EQ(rt::cursorColumn(), 10);
  EXPECT_EQ(rt::cursorRow(), 20);
}

TEST_F(HelpersTest, PositionsOutsideTheScreenLeaveTheCursor) {
  // A position inside the screen and away from 1,1, so that both clamping to an edge and homing
  // would show.
  rt::setCursorPosition(10, 20);
  // The screen is 80 by 25, so 81 and 26 are the first values past the end and 0 the last before
  // the start.
  for (int16_t column : std::initializer_list<int16_t>{0, 81, -1, 32767})
    rt::setCursorColumn(column);
  for (int16_t row : std::initializer_list<int16_t>{0, 26, -32768}) rt::setCursorRow(row);
  rt::setCursorPosition(0, 0);
  EXPECT_EQ(rt::cursorColumn(), 10);
  EXPECT_EQ(rt::cursorRow(), 20);
}

TEST_F(HelpersTest, ToneOnBelowOneStopsTheTone) {
  rt::toneOn(440);
  rt::pause(10);
  rt::toneOn(0);
  rt::toneOn(880);
  rt::toneOn(-5);
  rt::toneOff();  // already silent: no change recorded
  // Only pause(10) moves the clock, so the stop, the 880 Hz tone and its stop all fall on 10 ms,
  // kept in call order.
  EXPECT_EQ(platform::script::tones(),
            (std::vector<ToneEvent>{{0, 440}, {10, 0}, {10, 880}, {10, 0}}));
  EXPECT_FALSE(platform::speaker::sounding());
}

TEST_F(HelpersTest, PauseWaitsOnlyForPositiveCounts) {
  // Read as unsigned, -32768 would be a wait of 32768 ms.
  for (int16_t ms : std::initializer_list<int16_t>{0, -1, -32768}) rt::pause(ms);
  EXPECT_EQ(platform::clock::nowMs(), 0);
  rt::pause(50);
  EXPECT_EQ(platform::clock::nowMs(), 50);
  rt::pause(32767);
  // The total, 32817, no longer fits in 16 bits, though each single pause does.
  EXPECT_EQ(platform::clock::nowMs(), 50 + 32767);
}

TEST_F(HelpersTest, ClearScreenClearsTheTextScreenInTextMode) {
  platform::screen::write("hello");
  rt::setCursorPosition(5, 5);
  rt::clearScreen();
  EXPECT_EQ(platform::screen::rowText(1), "");
  EXPECT_EQ(rt::cursorColumn(), 1);
  EXPECT_EQ(rt::cursorRow(), 1);
}

TEST_F(HelpersTest, ClearScreenInGraphicsModeClearsOnlyTheGraphics) {
  rt::enterGraphics();
  platform::screen::write("kept");
  platform::graphics::setFillStyle(1, 4);
  platform::graphics::bar3d(10, 10, 20, 20, 0, false);
  ASSERT_EQ(platform::graphics::pixel(15, 15), 4);
  rt::clearScreen();
  EXPECT_EQ(platform::graphics::pixel(15, 15), 0);
  EXPECT_EQ(platform::screen::rowText(1), "kept");
  // The four letters of "kept" left the cursor at column 5; the clear has not homed it.
  EXPECT_EQ(rt::cursorColumn(), 5);
}

}  // namespace
