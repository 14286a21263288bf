// Output routing on the scripted platform: which prints reach the screen
// under each OutputMode, the line end, printColumn after line and padded
// prints, padding to a width and to a column, the 256-space cut of a pad,
// and the release of the printed text.
#include "runtime/console/output_routing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/files/files.h"
#include "platform/screen/screen.h"
#include "platform/testing/script.h"
#include "runtime/files/file_channel.h"
#include "support/fixture.h"
#include "support/string_buffers.h"
#include "support/temp_tree.h"

namespace {

using platform::screen::cursorColumn;
using platform::screen::cursorRow;
using platform::screen::rowBytes;
using platform::screen::rowText;
using rt::RtString;

class OutputRoutingTest : public tovrin_test::Test {
 protected:
  tovrin_test::TempTree tree;  // the copy's file "output" is made here
  // The first count bytes of row 1, blanks included.
  static std::string firstRow(std::size_t count) { return rowBytes(1).substr(0, count); }
  static bool screenUntouched() {
    for (const std::string& row : platform::screen::text())
      if (!row.empty()) return false;
    return cursorColumn() == 1 && cursorRow() == 1;
  }
};

TEST_F(OutputRoutingTest, AtStartALinePrintGoesToTheScreenOnly) {
  EXPECT_EQ(rt::outputMode(), 1);
  EXPECT_EQ(rt::printColumn(), 1);
  rt::printText(RtString("abc"));
  EXPECT_EQ(rowText(1), "abc");
  EXPECT_EQ(cursorColumn(), 1);
  EXPECT_EQ(cursorRow(), 2);
  EXPECT_EQ(rt::printColumn(), 1);
  EXPECT_EQ(rt::outputFileOpen(), 0);
}

TEST_F(OutputRoutingTest, TheFileBitOpensTheCopyOnceAndTheScreenBitShows) {
  rt::setOutputMode(3);
  rt::printText(RtString("x"));
  EXPECT_EQ(rowText(1), "x");
  EXPECT_EQ(cursorRow(), 2);
  EXPECT_EQ(rt::outputFileOpen(), 1);
  rt::setOutputMode(1);
  rt::printText(RtString("y"));
  rt::setOutputMode(2);
  rt::printText(RtString("z"));
  rt::openOutputFile();
  EXPECT_EQ(rt::outputFileOpen(), 1);
  EXPECT_EQ(rowText(2), "y");
  EXPECT_EQ(rowText(3), "");
}

class WithoutTheScreenBitTest : public OutputRoutingTest,
                                public ::testing::WithParamInterface<int16_t> {};

TEST_P(WithoutTheScreenBitTest, NothingIsShownButTheColumnMoves) {
  const int16_t mode = GetParam();
  rt::setOutputMode(mode);
  rt::printTextPadded(RtString("ab"), 3);
  EXPECT_EQ(rt::printColumn(), 6);
  rt::printIntPadded(7, -10);
  EXPECT_EQ(rt::printColumn(), 10);
  rt::printLong(123456);
  EXPECT_EQ(rt::printColumn(), 1);
  EXPECT_TRUE(screenUntouched());
  EXPECT_EQ(rt::outputFileOpen(), (mode & 2) ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, WithoutTheScreenBitTest, ::testing::Values<int16_t>(0, 2, 4, -4));

TEST_F(OutputRoutingTest, OtherBitsAreIgnored) {
  rt::setOutputMode(static_cast<int16_t>(0xFFF1));
  rt::printText(RtString("shown"));
  EXPECT_EQ(rowText(1), "shown");
  EXPECT_EQ(rt::outputFileOpen(), 0);
  EXPECT_EQ(rt::outputMode(), static_cast<int16_t>(0xFFF1));
}

TEST_F(OutputRoutingTest, LinePrintsOfNumbersAndTheEmptyLine) {
  rt::printInt(INT16_MIN);
  rt::printNewLine();
  rt::printLong(INT32_MIN);
  rt::printInt(0);
  EXPECT_EQ(rowText(1), "-32768");
  EXPECT_EQ(rowText(2), "");
  EXPECT_EQ(rowText(3), "-2147483648");
  EXPECT_EQ(rowText(4), "0");
  EXPECT_EQ(cursorRow(), 5);
  EXPECT_EQ(cursorColumn(), 1);
}

struct PaddedCase {
  const char* text;
  int16_t count;
  std::string shown;  // the bytes printed from column 1
  int16_t column;     // printColumn afterwards
};

void PrintTo(const PaddedCase& c, std::ostream* out) { *out << '"' << c.text << "\" " << c.count; }

class PaddedPrintTest : public OutputRoutingTest,
                        public ::testing::WithParamInterface<PaddedCase> {};

TEST_P(PaddedPrintTest, FromColumnOne) {
  const PaddedCase& c = GetParam();
  rt::printTextPadded(RtString(c.text), c.count);
  EXPECT_EQ(firstRow(c.shown.size() + 1), c.shown + " ");
  EXPECT_EQ(cursorColumn(), static_cast<int>(c.shown.size()) + 1);
  EXPECT_EQ(rt::printColumn(), c.column);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PaddedPrintTest,
    ::testing::Values(PaddedCase{"ab", 3, "ab   ", 6}, PaddedCase{"ab", -10, "ab       ", 10},
                      PaddedCase{"twelve chars", -5, "twelve chars", 5},
                      PaddedCase{"ab", 0, "ab", 3}, PaddedCase{"ab", -1, "ab", 1},
                      PaddedCase{"abcd", -5, "abcd", 5}, PaddedCase{"abcd", -6, "abcd ", 6}));

TEST_F(OutputRoutingTest, EmptyTextWithCountZeroPrintsNothing) {
  rt::printTextPadded(RtString(""), 0);
  EXPECT_TRUE(screenUntouched());
  EXPECT_EQ(rt::printColumn(), 1);
}

TEST_F(OutputRoutingTest, APadHoldsAtMost256SpacesButTheColumnMovesInFull) {
  rt::printTextPadded(RtString("ab"), 300);
  EXPECT_EQ(rt::printColumn(), 303);
  // 258 bytes from row 1, column 1: three full rows and 18 more
  EXPECT_EQ(cursorRow(), 4);
  EXPECT_EQ(cursorColumn(), 19);
  EXPECT_EQ(rowBytes(2), std::string(80, ' '));
}

TEST_F(OutputRoutingTest, APadToAColumnHoldsAtMost256SpacesButTheColumnMovesInFull) {
  rt::printTextPadded(RtString(""), -300);  // column 300: 299 spaces asked
  EXPECT_EQ(rt::printColumn(), 300);
  EXPECT_EQ(cursorRow(), 4);
  EXPECT_EQ(cursorColumn(), 17);
}

TEST_F(OutputRoutingTest, NumbersPadLikeTheirText) {
  rt::printIntPadded(-42, 2);
  EXPECT_EQ(firstRow(6), "-42   ");
  EXPECT_EQ(cursorColumn(), 6);
  EXPECT_EQ(rt::printColumn(), 6);
  rt::printLongPadded(-2147483647 - 1, -20);
  EXPECT_EQ(firstRow(21), "-42  -2147483648     ");
  EXPECT_EQ(rt::printColumn(), 20);
}

// A table of columns: each piece pads to the next tab column, a line print
// starts the next row at column 1 again. A piece that overran its column
// counts as ending there, so the next pad is measured from the asked column
// and the rest of that row stays shifted by the overrun.
TEST_F(OutputRoutingTest, PaddingToColumnsLaysOutATable) {
  for (const char* row : {"a", "bbbbbbbbbbbb"}) {
    rt::printTextPadded(RtString(row), -11);
    rt::printIntPadded(12, -21);
    rt::printText(RtString("end"));
  }
  EXPECT_EQ(rowText(1), "a         12        end");
  EXPECT_EQ(rowText(2), "bbbbbbbbbbbb12        end");
}

// Text written straight to the standard output stream (a prompt, an echo)
// is not counted: the pad is worked out from printColumn alone.
TEST_F(OutputRoutingTest, DirectWritesDoNotMoveTheColumn) {
  platform::screen::write("prompt> ");
  rt::printTextPadded(RtString("a"), -5);
  EXPECT_EQ(rt::printColumn(), 5);
  EXPECT_EQ(rowText(1), "prompt> a");
  EXPECT_EQ(cursorColumn(), 13);  // 8 + 1 + the 3 spaces of the pad
  platform::screen::endLine();
  EXPECT_EQ(rt::printColumn(), 5);
}

TEST_F(OutputRoutingTest, PaddingForAdvancesTheColumn) {
  EXPECT_EQ(std::string(rt::cStr(rt::paddingFor(5, -3))), "");
  EXPECT_EQ(rt::printColumn(), 3);  // set back to the asked column
  EXPECT_EQ(std::string(rt::cStr(rt::paddingFor(0, -7))), "    ");
  EXPECT_EQ(rt::printColumn(), 7);
  EXPECT_EQ(std::string(rt::cStr(rt::paddingFor(2, 1))), " ");
  EXPECT_EQ(rt::printColumn(), 10);
  EXPECT_TRUE(screenUntouched());
}

// The column is a 16-bit count and wraps like every integer of the runtime;
// nothing breaks when it does.
TEST_F(OutputRoutingTest, TheColumnWrapsAt16Bits) {
  rt::setOutputMode(0);
  rt::printTextPadded(RtString("x"), INT16_MAX);
  EXPECT_EQ(rt::printColumn(), INT16_MIN + 1);
  RtString pad = rt::paddingFor(0, -10);  // from a negative column: cut at 256
  EXPECT_EQ(std::string(rt::cStr(pad)), std::string(256, ' '));
  EXPECT_EQ(rt::printColumn(), 10);
  EXPECT_EQ(std::string(rt::cStr(rt::paddingFor(0, INT16_MIN))), "");
  EXPECT_EQ(rt::printColumn(), INT16_MIN);
}

// Singles are written with 8 significant digits and doubles with 16, each
// behind its sign position, and pad by the length of that text.
TEST_F(OutputRoutingTest, RealsPrintLikeTheirText) {
  rt::printFloat(3.14159f);
  rt::printDouble(-2.0 / 3.0);
  rt::printFloat(1e-5f);
  rt::printDouble(1e20);
  EXPECT_EQ(rowText(1), " 3.1415901");
  EXPECT_EQ(rowText(2), "-0.6666666666666666");
  EXPECT_EQ(rowText(3), " 9.9999997e-06");
  EXPECT_EQ(rowText(4), " 1.000000000000000e+20");
  EXPECT_EQ(rt::printColumn(), 1);
}

TEST_F(OutputRoutingTest, RealsPadLikeTheirText) {
  rt::printFloatPadded(65535.0f, 2);
  EXPECT_EQ(firstRow(10), " 65535.0  ");
  EXPECT_EQ(rt::printColumn(), 11);
  rt::printDoublePadded(0.5, -20);
  EXPECT_EQ(firstRow(20), " 65535.0   0.5      ");
  EXPECT_EQ(rt::printColumn(), 20);
  const std::size_t none = rt::liveStringBuffers();
  EXPECT_ALIVE_DURING(rt::printDouble(1.5), none);
  EXPECT_ALIVE_DURING(rt::printFloatPadded(1.5f, 3), none);
}

TEST_F(OutputRoutingTest, PrintedTextsAreReleased) {
  RtString text("some text");
  const std::size_t none = rt::liveStringBuffers();
  EXPECT_ALIVE_DURING(rt::printText(text), none);
  EXPECT_ALIVE_DURING(rt::printTextPadded(text, 4), none);
  EXPECT_ALIVE_DURING(rt::printTextPadded(text, -40), none);
  rt::setOutputMode(3);
  EXPECT_ALIVE_DURING(rt::printText(text), none);
  EXPECT_ALIVE_DURING(rt::printTextPadded(text, 4), none);
  rt::printInt(5);
  rt::printLongPadded(5, 5);
  EXPECT_ALIVE(none);
  EXPECT_EQ(std::string(rt::cStr(text)), "some text");
}

// Text written straight to the screen shows whatever the mode, is never
// copied into "output", and leaves printColumn where the prints left it.
TEST_F(OutputRoutingTest, ScreenWritesBypassTheRouting) {
  rt::setOutputMode(2);
  rt::printTextPadded(RtString("ab"), 1);
  rt::writeScreen("The Tovrin gives you ");
  rt::writeScreenLine("tea");
  EXPECT_EQ(rt::printColumn(), 4);
  rt::printText(RtString("c"));
  rt::closeChannel();
  EXPECT_EQ(rowText(1), "The Tovrin gives you tea");
  EXPECT_EQ(cursorRow(), 2);
  EXPECT_EQ(cursorColumn(), 1);
  EXPECT_EQ(tovrin_test::readFile("output"), "ab c\r\n");
}

}  // namespace
