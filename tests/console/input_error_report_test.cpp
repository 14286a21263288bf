// The error report's two layouts on the screen model, cell by cell, and its
// tones on the trace.
#include "runtime/console/input_error_report.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/screen/screen.h"
#include "platform/sound/speaker.h"
#include "platform/system/clock.h"
#include "platform/testing/script.h"
#include "runtime/console/number_scanning.h"
#include "support/fixture.h"

namespace {

using platform::script::ToneEvent;

const std::string invalid = "[Invalid character]";
const std::string missing = "[Missing a number]";
const std::string leftCorner = "\xc0\xc4\xc4";   // └──
const std::string rightCorner = "\xc4\xc4\xd9";  // ──┘

// An 80-byte row holding text from a 1-based column on.
std::string rowWith(int column, const std::string& text) {
  std::string row(80, ' ');
  row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return row;
}

class InputErrorReportTest : public tovrin_test::Test {
 protected:
  void SetUp() override { platform::clock::advanceTo(1000); }
};

struct LayoutCase {
  int promptLength;
  int16_t startColumn;
  int16_t code;
  int column;  // where the report begins
  std::string text;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << "prompt " << c.promptLength << " code " << c.code;
}

class LayoutTest : public InputErrorReportTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, ReportUnderTheLine) {
  const LayoutCase& c = GetParam();
  const rt::RtString prompt(std::string(static_cast<std::size_t>(c.promptLength), 'p').c_str());
  platform::screen::setCursor(1, 6);
  rt::reportBadNumber(prompt, c.startColumn, c.code);
  EXPECT_EQ(platform::screen::rowBytes(6), rowWith(c.column, c.text));
  EXPECT_EQ(platform::screen::rowBytes(7), std::string(80, ' '));
  EXPECT_EQ(platform::screen::cursorColumn(), 1);
  EXPECT_EQ(platform::screen::cursorRow(), 8);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutTest,
    ::testing::Values(
        // "1.Yes/2.No " and 12x: target 14, from the right.
        LayoutCase{11, 0, 3, 14, leftCorner + invalid},
        // Empty prompt and a lone minus sign: target 2.
        LayoutCase{0, 0, -2, 2, leftCorner + missing},
        // 40 characters and an invalid first one: target 41, from the left.
        LayoutCase{40, 0, 1, 20, invalid + rightCorner},
        // Target 39 still points from the right, 40 from the left.
        LayoutCase{38, 0, 1, 39, leftCorner + invalid},
        LayoutCase{39, 0, 1, 19, invalid + rightCorner},
        LayoutCase{39, 0, -1, 20, missing + rightCorner},
        // The prompt began in column 4 (start column 3).
        LayoutCase{2, 3, 5, 10, leftCorner + invalid},
        // A pointer that would begin outside the screen is drawn from column 1.
        LayoutCase{120, 0, 1, 1, invalid + rightCorner}));

TEST_F(InputErrorReportTest, TonesFallFrom440To280) {
  rt::reportBadNumber(rt::RtString("1.Yes/2.No "), 0, 3);
  const std::vector<ToneEvent> expected = {{1000, 440}, {1100, 280}, {1250, 0}};
  EXPECT_EQ(platform::script::tones(), expected);
  EXPECT_FALSE(platform::speaker::sounding());
  EXPECT_EQ(platform::clock::nowMs(), 1250);
}

TEST_F(InputErrorReportTest, NothingTypedGetsNoReport) {
  platform::screen::setCursor(1, 6);
  const uint64_t before = platform::screen::generation();
  rt::reportBadNumber(rt::RtString("1.Yes/2.No "), 0, rt::nothingTyped);
  EXPECT_EQ(platform::screen::generation(), before);
  EXPECT_TRUE(platform::script::tones().empty());
  EXPECT_EQ(platform::clock::nowMs(), 1000);
}

}  // namespace
