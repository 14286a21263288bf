// The graphics-mode switch and its flag.
#include "runtime/control/graphics_mode.h"

#include <gtest/gtest.h>

#include "platform/graphics/graphics.h"
#include "platform/screen/screen.h"
#include "platform/testing/script.h"
#include "support/fixture.h"

namespace {

class GraphicsModeTest : public tovrin_test::Test {
 protected:
  // The flag is the runtime's: left set, it would send later tests' endings
  // through the graphics path when the suites share one process.
};

TEST_F(GraphicsModeTest, EnterAndLeaveMoveTheFlag) {
  EXPECT_EQ(rt::isGraphicsActive(), 0);
  platform::screen::write("text");
  rt::leaveGraphics();  // in text mode: nothing, the screen stays
  EXPECT_EQ(platform::screen::rowText(1), "text");
  rt::enterGraphics();
  EXPECT_EQ(rt::isGraphicsActive(), 1);
  EXPECT_TRUE(platform::graphics::isOpen());
  rt::leaveGraphics();
  EXPECT_EQ(rt::isGraphicsActive(), 0);
  EXPECT_FALSE(platform::graphics::isOpen());
  EXPECT_EQ(platform::screen::rowText(1), "");
  EXPECT_EQ(platform::screen::cursorColumn(), 1);
  EXPECT_EQ(platform::screen::rowCount(), 25);
}

TEST_F(GraphicsModeTest, SecondEnterNeitherReinitialisesNorClears) {
  rt::enterGraphics();
  platform::graphics::setFillStyle(1, 5);
  platform::graphics::bar3d(0, 0, 9, 9, 0, false);
  rt::enterGraphics();
  EXPECT_EQ(platform::graphics::pixel(4, 4), 5);
  rt::leaveGraphics();
  rt::enterGraphics();  // each entry initialises again: a cleared screen
  EXPECT_EQ(platform::graphics::pixel(4, 4), 0);
}

TEST_F(GraphicsModeTest, CloseAloneKeepsTheFlag) {
  rt::enterGraphics();
  rt::closeGraphics();
  EXPECT_EQ(rt::isGraphicsActive(), 1);
  EXPECT_FALSE(platform::graphics::isOpen());
}

}  // namespace
