// The mouse driver's functions over the script's mouse: the reset's answer,
// units and clamping in both modes, the motion counters and sensitivity,
// and the cursor's show/hide level.
#include "platform/input/mouse.h"

#include <gtest/gtest.h>

#include "platform/graphics/graphics.h"
#include "platform/system/clock.h"
#include "platform/testing/script.h"
#include "support/fixture.h"

namespace {

using platform::mouse::Registers;

Registers call(int16_t ax, int16_t bx = 0, int16_t cx = 0, int16_t dx = 0) {
  Registers regs{ax, bx, cx, dx};
  platform::mouse::request(regs);
  return regs;
}

// The device moves at the current virtual time and the driver sees it.
void moveTo(int x, int y, int buttons = 0) {
  platform::script::mouseAt(platform::clock::nowMs(), x, y, buttons);
  call(3);
}

class MouseDriverTest : public tovrin_test::Test {
 protected:
  void SetUp() override { platform::script::useMouse(); }
};

TEST_F(MouseDriverTest, WithoutADriverTheResetSaysNotInstalled) {
  platform::mouse::setBackend(nullptr);
  const Registers reset = call(0, 7, 7, 7);
  EXPECT_EQ(reset.ax, 0);
  EXPECT_EQ(reset.bx, 0);
  const Registers read = call(3, 7, 8, 9);  // nothing answers: words unchanged
  EXPECT_EQ(read.bx, 7);
  EXPECT_EQ(read.cx, 8);
  EXPECT_EQ(read.dx, 9);
}

TEST_F(MouseDriverTest, ResetAnswersInstalledWithThreeButtonsAtTheCentre) {
  moveTo(8, 8, 0);
  const Registers reset = call(0);
  EXPECT_EQ(reset.ax, -1);
  EXPECT_EQ(reset.bx, 3);
  const Registers read = call(3);
  EXPECT_EQ(read.cx, 320);
  EXPECT_EQ(read.dx, 96);
  EXPECT_EQ(read.bx, 0);
  EXPECT_FALSE(platform::mouse::cursorShown());
}

TEST_F(MouseDriverTest, PositionsAreClampedToTheVirtualScreen) {
  struct Case {
    int x, y, wantX, wantY;
  };
  for (const Case& c : {Case{0, 0, 0, 0}, Case{639, 199, 632, 192}, Case{-5, -100000, 0, 0},
                        Case{100000, 2147483647, 632, 192}, Case{13, 21, 8, 16}}) {
    moveTo(c.x, c.y, 0);
    const Registers read = call(3);
    EXPECT_EQ(read.cx, c.wantX) << c.x;
    EXPECT_EQ(read.dx, c.wantY) << c.y;
  }
}

TEST_F(MouseDriverTest, GraphicsModeCountsInPixels) {
  platform::graphics::registerDriver();
  int16_t driver = 0, mode = 0;
  platform::graphics::initGraph(driver, mode, "");
  EXPECT_EQ(platform::mouse::screenHeight(), 480);
  EXPECT_EQ(platform::mouse::cellHeightUnits(), 16);
  moveTo(13, 470, 0);
  const Registers read = call(3);
  EXPECT_EQ(read.cx, 13);
  EXPECT_EQ(read.dx, 470);
  moveTo(13, 900, 0);
  EXPECT_EQ(call(3).dx, 479);
}

TEST_F(MouseDriverTest, SetPositionMovesTheDriversCursor) {
  call(0);
  call(4, 0, 100, 50);
  Registers read = call(3);
  EXPECT_EQ(read.cx, 96);
  EXPECT_EQ(read.dx, 48);
  call(4, 0, -300, 30000);
  read = call(3);
  EXPECT_EQ(read.cx, 0);
  EXPECT_EQ(read.dx, 192);
}

TEST_F(MouseDriverTest, ButtonsKeepOnlyTheThreeButtonBits) {
  moveTo(0, 0, 0xFF);
  EXPECT_EQ(call(3).bx, 7);
  moveTo(0, 0, -1);
  EXPECT_EQ(call(3).bx, 7);
  moveTo(0, 0, 2);
  EXPECT_EQ(call(3).bx, 2);
}

TEST_F(MouseDriverTest, MotionCountersCountMickeysSinceTheLastRead) {
  call(0);  // at 320, 96
  moveTo(336, 80);
  moveTo(344, 88);
  Registers motion = call(11);
  EXPECT_EQ(motion.cx, 24);   // 8 mickeys per 8 units across
  EXPECT_EQ(motion.dx, -16);  // 16 per 8 units down
  motion = call(11);
  EXPECT_EQ(motion.cx, 0);
  EXPECT_EQ(motion.dx, 0);
}

TEST_F(MouseDriverTest, SensitivityScalesTheCounts) {
  call(0);
  call(26, 100, 25, 64);  // twice the speed across, half the speed down
  moveTo(320 + 24, 96 + 8);
  Registers motion = call(11);
  EXPECT_EQ(motion.cx, 12);
  EXPECT_EQ(motion.dx, 32);
  call(26, 100, 100, 0);
  moveTo(320 + 32, 104);  // 8 units: 4 mickeys
  moveTo(320 + 40, 104);  // 8 units more: 4 more
  EXPECT_EQ(call(11).cx, 8);
  call(26, -5, 30000, 0);  // out of range: the nearest speeds, 1 and 100
  moveTo(320 + 48, 104);
  EXPECT_EQ(call(11).cx, 400);
  call(0);  // the reset brings the standard speed back
  moveTo(320 + 8, 96);
  EXPECT_EQ(call(11).cx, 8);
}

TEST_F(MouseDriverTest, CursorShowsOnlyWhenEveryHideIsUndone) {
  call(0);
  call(2);
  call(1);
  EXPECT_FALSE(platform::mouse::cursorShown());
  call(1);
  EXPECT_TRUE(platform::mouse::cursorShown());
  call(1);  // never above shown
  call(2);
  EXPECT_FALSE(platform::mouse::cursorShown());
}

TEST_F(MouseDriverTest, UnknownFunctionsAnswerNothing) {
  for (int16_t f : std::initializer_list<int16_t>{5, 12, 27, -1, 32767, -32768}) {
    const Registers r = call(f, 1, 2, 3);
    EXPECT_EQ(r.ax, f);
    EXPECT_EQ(r.bx, 1);
    EXPECT_EQ(r.cx, 2);
    EXPECT_EQ(r.dx, 3);
  }
}

}  // namespace
