// The graphics library over the frame buffer: drawing calls, text cells in
// the console font (PSF1 and PSF2 fixtures written here, plus the system's
// font), the missing-font report, scrolling and the PNG snapshot.
#include "platform/graphics/graphics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/screen/screen.h"
#include "platform/testing/script.h"
#include "platform/testing/testing.h"
#include "support/fixture.h"
#include "support/png_image.h"

namespace {

namespace graphics = platform::graphics;

void open() {
  graphics::registerDriver();
  int16_t driver = 0, mode = 0;
  graphics::initGraph(driver, mode, "");
  ASSERT_EQ(driver, 9);
  ASSERT_EQ(mode, 2);
}

// A glyph whose rows are all `bits`, so cells can be told apart.
std::vector<uint8_t> glyphRows(uint8_t bits) { return std::vector<uint8_t>(16, bits); }

std::string tempPath(const char* name) { return ::testing::TempDir() + name; }

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// The rows of the cell at column c, row r, as the glyph's bytes.
std::vector<uint8_t> cellRows(int column, int row) {
  std::vector<uint8_t> rows;
  for (int y = 0; y < 16; ++y) {
    uint8_t bits = 0;
    for (int x = 0; x < 8; ++x) {
      const uint8_t p = graphics::pixel((column - 1) * 8 + x, (row - 1) * 16 + y);
      if (p == graphics::textColour) bits = static_cast<uint8_t>(bits | 0x80 >> x);
    }
    rows.push_back(bits);
  }
  return rows;
}

using GraphicsTest = tovrin_test::Test;

TEST_F(GraphicsTest, AutomaticDetectionNeedsTheRegisteredDriver) {
  int16_t driver = 0, mode = 0;
  graphics::initGraph(driver, mode, "");
  EXPECT_FALSE(graphics::isOpen());
  EXPECT_EQ(graphics::graphResult(), graphics::Result::fileNotFound);
  driver = 1;
  graphics::registerDriver();
  graphics::initGraph(driver, mode, "");
  EXPECT_FALSE(graphics::isOpen());
  open();
  EXPECT_TRUE(graphics::isOpen());
  EXPECT_EQ(graphics::graphResult(), graphics::Result::ok);
  EXPECT_EQ(platform::screen::rowCount(), 30);
  graphics::closeGraph();
  EXPECT_EQ(platform::screen::rowCount(), 25);
}

TEST_F(GraphicsTest, BarFillsWithTheStyleAndOutlinesWithTheColour) {
  open();
  graphics::setColour(15);
  graphics::setFillStyle(1, 4);
  graphics::bar3d(10, 20, 30, 25, 0, false);
  EXPECT_EQ(graphics::pixel(10, 20), 15);
  EXPECT_EQ(graphics::pixel(30, 25), 15);
  EXPECT_EQ(graphics::pixel(20, 20), 15);
  EXPECT_EQ(graphics::pixel(10, 22), 15);
  EXPECT_EQ(graphics::pixel(11, 21), 4);
  EXPECT_EQ(graphics::pixel(29, 24), 4);
  EXPECT_EQ(graphics::pixel(31, 22), 0);
  EXPECT_EQ(graphics::pixel(20, 26), 0);
  graphics::setFillStyle(99, 2);  // refused: the solid red style stays
  graphics::setColour(18);        // colours wrap into 0-15
  graphics::bar3d(50, 50, 40, 40, 0, false);
  EXPECT_EQ(graphics::pixel(45, 45), 4);
  EXPECT_EQ(graphics::pixel(40, 45), 2);
  graphics::clearDevice();
  EXPECT_EQ(graphics::pixel(45, 45), 0);
}

TEST_F(GraphicsTest, DrawingOutsideTheScreenIsClipped) {
  open();
  graphics::setFillStyle(1, 1);
  graphics::bar3d(-2147483647, -5, 2147483647, 2, 2147483647, true);
  graphics::bar3d(600, 470, 700, 500, -40, true);
  EXPECT_EQ(graphics::pixel(639, 1), 1);
  EXPECT_EQ(graphics::pixel(0, 0), 1);
  EXPECT_EQ(graphics::pixel(0, 3), 0);
  EXPECT_EQ(graphics::pixel(-1, -1), 0);
}

TEST_F(GraphicsTest, CallsOnAClosedLibraryDrawNothing) {
  graphics::setFillStyle(1, 4);
  graphics::bar3d(0, 0, 10, 10, 0, false);
  EXPECT_EQ(graphics::pixel(5, 5), 0);
  platform::screen::write("text");
  EXPECT_EQ(graphics::pixel(1, 5), 0);
}

TEST_F(GraphicsTest, Psf2FontIsMappedThroughItsUnicodeTable) {
  // Four glyphs: 0 blank, 1 for 'A', 2 for U+2500 (CP437 196), 3 for both
  // U+263A (CP437 1) and, in a sequence entry that must be ignored, 'B'.
  std::vector<uint8_t> file = {0x72, 0xB5, 0x4A, 0x86, 0,  0, 0, 0, 32, 0, 0, 0, 1, 0, 0, 0,
                               4,    0,    0,    0,    16, 0, 0, 0, 16, 0, 0, 0, 8, 0, 0, 0};
  for (uint8_t bits : std::initializer_list<uint8_t>{0x00, 0x81, 0x3C, 0xFF}) {
    const auto rows = glyphRows(bits);
    file.insert(file.end(), rows.begin(), rows.end());
  }
  const std::vector<uint8_t> table = {0xFF, 'A',  0xFF, 0xE2, 0x94, 0x80, 0xFF, 0xE2,
                                      0x98, 0xBA, 0xFE, 'B',  0xCC, 0x81, 0xFF};
  file.insert(file.end(), table.begin(), table.end());
  writeFile(tempPath("font2.psf"), file);
  platform::testing::setFontPath(tempPath("font2.psf"));
  open();
  ASSERT_TRUE(platform::testing::fontLoaded());
  platform::screen::setCursor(3, 2);
  platform::screen::write(
      "A\xC4\x01"
      "B");
  EXPECT_EQ(cellRows(3, 2), glyphRows(0x81));
  EXPECT_EQ(cellRows(4, 2), glyphRows(0x3C));
  EXPECT_EQ(cellRows(5, 2), glyphRows(0xFF));
  EXPECT_EQ(cellRows(6, 2),
            glyphRows(0x00));  // 'B' only begins a sequence: glyph by index 66, none
}

TEST_F(GraphicsTest, Psf1FontWithoutATableIsIndexedByTheByte) {
  std::vector<uint8_t> file = {0x36, 0x04, 0x00, 16};
  for (int g = 0; g < 256; ++g) {
    const auto rows = glyphRows(static_cast<uint8_t>(g));
    file.insert(file.end(), rows.begin(), rows.end());
  }
  writeFile(tempPath("font1.psf"), file);
  platform::testing::setFontPath(tempPath("font1.psf"));
  open();
  ASSERT_TRUE(platform::testing::fontLoaded());
  platform::screen::write("a\xDB ");
  EXPECT_EQ(cellRows(1, 1), glyphRows('a'));
  EXPECT_EQ(cellRows(2, 1), glyphRows(0xDB));
  EXPECT_EQ(cellRows(3, 1), glyphRows(0));  // a blank stays blank
  platform::screen::setCursor(1, 1);
  platform::screen::clearToEndOfRow();
  EXPECT_EQ(cellRows(1, 1), glyphRows(0));
}

TEST_F(GraphicsTest, SystemFontDrawsTheCp437Glyphs) {
  open();
  ASSERT_TRUE(platform::testing::fontLoaded()) << "console-data's default8x16.psf.gz";
  platform::screen::write("\xDB_");
  EXPECT_EQ(cellRows(1, 1), glyphRows(0xFF));  // the full block
  EXPECT_NE(cellRows(2, 1), glyphRows(0));
  EXPECT_EQ(cellRows(2, 1)[0], 0);  // underscore: only low rows lit
}

// A font file that is empty, a PSF1 header cut short, a PSF2 header with
// impossible sizes, or one without glyphs.
using BrokenFontTest = tovrin_test::TestWithParam<std::vector<uint8_t>>;

TEST_P(BrokenFontTest, IsReportedOnceAndDrawsNoText) {
  writeFile(tempPath("broken.psf"), GetParam());
  platform::testing::setFontPath(tempPath("broken.psf"));
  ::testing::internal::CaptureStderr();
  open();
  graphics::closeGraph();
  open();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "tovrin: cannot read the console font " + tempPath("broken.psf") +
                      "; text is not drawn in graphics mode\n");
  EXPECT_FALSE(platform::testing::fontLoaded());
  platform::screen::write("\xDB\xDB");
  EXPECT_EQ(cellRows(1, 1), glyphRows(0));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFontTest,
    ::testing::Values(std::vector<uint8_t>{}, std::vector<uint8_t>{0x36, 0x04, 0x00, 16, 1, 2},
                      std::vector<uint8_t>{0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0, 255, 255, 255, 255},
                      // PSF2 of 8x16 glyphs, but none of them
                      std::vector<uint8_t>{0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0, 32, 0,  0,
                                           0,    0,    0,    0,    0, 0, 0, 0, 0,  16, 0,
                                           0,    0,    16,   0,    0, 0, 8, 0, 0,  0}));

TEST_F(GraphicsTest, MissingFontIsReported) {
  platform::testing::setFontPath("/nonexistent/font.psf.gz");
  ::testing::internal::CaptureStderr();
  graphics::closeGraph();
  open();
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("/nonexistent/font.psf.gz"),
            std::string::npos);
}

TEST_F(GraphicsTest, TextOnTheLastRowScrollsTheGraphicsScreen) {
  open();
  graphics::setFillStyle(1, 2);
  graphics::bar3d(0, 16, 7, 31, 0, false);  // text row 2
  platform::screen::setCursor(1, 30);
  platform::screen::write("\xDB\n");
  EXPECT_EQ(graphics::pixel(3, 3), 2);            // row 2 moved to row 1
  EXPECT_EQ(graphics::pixel(3, 28 * 16 + 3), 7);  // the block moved to row 29
  EXPECT_EQ(graphics::pixel(3, 29 * 16 + 3), 0);
}

TEST_F(GraphicsTest, SnapshotUsesThePaletteAndTheBackgroundEntry) {
  open();
  graphics::setFillStyle(1, 9);
  graphics::bar3d(0, 0, 3, 3, 0, false);
  graphics::setBackgroundColour(1);
  ASSERT_TRUE(graphics::writePng(tempPath("snap.png")));
  tovrin_test::PngImage png;
  ASSERT_TRUE(tovrin_test::readPng(tempPath("snap.png"), png));
  EXPECT_EQ(png.at(1, 1), 0x5555FFu);
  EXPECT_EQ(png.at(0, 0), 0xFFFFFFu);
  EXPECT_EQ(png.at(100, 100), 0x0000AAu);  // entry 0 now shows blue
  EXPECT_FALSE(graphics::writePng("/nonexistent/dir/snap.png"));
}

}  // namespace
