// The system's console font: the file TOVRIN_CONSOLE_FONT names instead of
// the packages' folders, the places named when none reads, and graphics
// mode's text without one.
#include "platform/graphics/system_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/screen/screen.h"
#include "platform/testing/testing.h"
#include "support/fixture.h"

namespace {

namespace graphics = platform::graphics;

// Each test chooses its font source with useFont() before asking for the font, then checks what
// was read and which places are named.
class SystemFontTest : public tovrin_test::Test {
 protected:
  void useFont(const char* path) {
    // The variable changes first and the remembered font is dropped after it, so the next
    // systemFont() call looks again under the new setting.
    setEnvironment("TOVRIN_CONSOLE_FONT", path);
    platform::testing::forgetSystemFont();
  }
};

TEST_F(SystemFontTest, TheNamedFileIsTheOneReadAndNamed) {
  // A PSF1 font of 256 glyphs without a table: glyph b has every row b.
  const std::string path = ::testing::TempDir() + "named_font.psf";
  // Two magic bytes, mode 0 and glyph height 16: a 4-byte header, so the whole file is 4 + 256 *
  // 16 = 4100 bytes.
  std::vector<uint8_t> file = {0x36, 0x04, 0x00, 16};
  for (int b = 0; b < 256; ++b) file.insert(file.end(), 16, static_cast<uint8_t>(b));
  // The stream is a temporary, closed at the end of this statement, so the bytes are on file
  // before the font is read.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  useFont(path.c_str());
  const graphics::GlyphTable* font = graphics::systemFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ((*font)[0x41][5], 0x41);  // 'A'
  // The glyph's last row, at file offset 4 + 219 * 16 + 15 = 3523; the next byte is already 0xDC.
  EXPECT_EQ((*font)[0xDB][15], 0xDB);
  EXPECT_EQ(graphics::systemFontPath(), path);
  EXPECT_EQ(graphics::systemFontPlaces(), path);
  std::remove(path.c_str());
}

TEST_F(SystemFontTest, WithoutTheVariableThePackagesFoldersAreSearched) {
  useFont(nullptr);
  EXPECT_EQ(graphics::systemFontPlaces(), "/usr/share/consolefonts, /usr/share/kbd/consolefonts");
  ASSERT_NE(graphics::systemFont(), nullptr)
      << "console-data's font is on the machines that run the tests";
  EXPECT_EQ(graphics::systemFontPath(), "/usr/share/consolefonts/default8x16.psf.gz");
}

TEST_F(SystemFontTest, WithNoneGraphicsSaysWhereItLookedAndDrawsNoText) {
  useFont("/nonexistent/font.psf.gz");
  EXPECT_EQ(graphics::systemFont(), nullptr);
  EXPECT_EQ(graphics::systemFontPath(), "");
  ::testing::internal::CaptureStderr();
  graphics::registerDriver();
  int16_t driver = 0, mode = 0;
  graphics::initGraph(driver, mode, "");
  EXPECT_EQ(
      ::testing::internal::GetCapturedStderr(),
      "tovrin: no console font in /nonexistent/font.psf.gz; text is not drawn in graphics mode\n");
  // 0xDB is code page 437's solid block, so drawing it would light its whole cell.
  platform::screen::write("\xDB");
  EXPECT_EQ(graphics::pixel(3, 3), 0);
}

}  // namespace
