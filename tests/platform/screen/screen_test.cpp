// The console rules on the screen model.
#include "platform/screen/screen.h"

#include <gtest/gtest.h>

#include "platform/testing/script.h"
#include "support/fixture.h"

namespace {

using platform::screen::cursorColumn;
using platform::screen::cursorRow;

using ScreenTest = tovrin_test::Test;

// The wrap is not held back until the next byte: writing at column 80 of row 3 leaves the cursor
// at column 1 of row 4 straight away.
TEST_F(ScreenTest, ByteInColumn80WrapsAtOnce) {
  platform::screen::setCursor(80, 3);
  platform::screen::put('x');
  EXPECT_EQ(platform::screen::cellAt(80, 3), 'x');
  EXPECT_EQ(cursorColumn(), 1);
  EXPECT_EQ(cursorRow(), 4);
}

TEST_F(ScreenTest, LastRowScrollsAndCursorStays) {
  platform::screen::write("top");
  platform::screen::setCursor(1, 25);
  // The newline on row 25 has no row to move down to, so every row moves up one: the text ends on
  // row 24 and row 25 comes up blank.
  platform::screen::write("bottom\n");
  EXPECT_EQ(cursorRow(), 25);
  EXPECT_EQ(cursorColumn(), 1);
  EXPECT_EQ(platform::screen::rowText(24), "bottom");
  EXPECT_EQ(platform::screen::rowText(25), "");
  EXPECT_EQ(platform::screen::rowText(1), "");  // "top" scrolled away
}

TEST_F(ScreenTest, CursorMoveOutsideTheScreenLeavesTheCursor) {
  platform::screen::setCursor(5, 6);
  // Columns run from 1 to 80 and rows from 1 to 25; the first four pairs each break one limit by
  // one, the last breaks both.
  for (auto [c, r] : {std::pair{0, 6}, {81, 6}, {5, 0}, {5, 26}, {-1, -1}}) {
    platform::screen::setCursor(c, r);
    EXPECT_EQ(cursorColumn(), 5);
    EXPECT_EQ(cursorRow(), 6);
  }
}

TEST_F(ScreenTest, ClearToEndOfRowLeavesTheCursor) {
  platform::screen::write("abcdef");
  platform::screen::setCursor(3, 1);
  // The cursor's own cell is cleared too, so from column 3 the c goes as well.
  platform::screen::clearToEndOfRow();
  EXPECT_EQ(platform::screen::rowText(1), "ab");
  EXPECT_EQ(cursorColumn(), 3);
}

TEST_F(ScreenTest, ControlBytes) {
  platform::screen::write("abc\bX");  // backspace moves without erasing
  EXPECT_EQ(platform::screen::rowText(1), "abX");
  // The cursor stands at column 4 after the X, and the tab takes it to column 9, not eight columns
  // on.
  platform::screen::write("\t");
  EXPECT_EQ(cursorColumn(), 9);
  // The carriage return erases nothing, so Z replaces only the a; the newline alone then brings
  // the cursor back to column 1.
  platform::screen::write("\rZ\n");
  EXPECT_EQ(platform::screen::rowText(1), "ZbX");
  EXPECT_EQ(cursorColumn(), 1);
  EXPECT_EQ(cursorRow(), 2);
  // The cells hold code page 437 bytes, which rowText gives back as UTF-8 line-drawing characters.
  platform::screen::put(192);
  platform::screen::put(196);
  platform::screen::put(217);
  EXPECT_EQ(platform::screen::rowText(2), "└─┘");
}

}  // namespace
