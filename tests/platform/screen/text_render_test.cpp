// The VGA text mode's drawing of cells: the ninth column, the underline
// cursor, the inverted cell and whole-number scales.
#include "platform/screen/text_render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

namespace tr = platform::text_render;

// Every glyph row has only its eighth (rightmost) dot set.
struct RightColumnFont {
  tr::Glyphs glyphs;
  RightColumnFont() { std::memset(glyphs, 0x01, sizeof glyphs); }
};

TEST(TextRenderTest, TheNinthColumnRepeatsTheEighthOnlyForTheLineDrawingBytes) {
  const RightColumnFont font;
  const struct {
    int byte;
    bool ninth;
  } cases[] = {{0x00, false}, {'A', false}, {0xB3, false}, {0xBF, false}, {0xC0, true},
               {0xC4, true},  {0xDA, true}, {0xDF, true},  {0xE0, false}, {0xFF, false}};
  for (const auto& c : cases) {
    for (int y = 0; y < 16; ++y) {
      EXPECT_EQ(tr::cellRow(font.glyphs, static_cast<uint8_t>(c.byte), y), c.ninth ? 0x003 : 0x002)
          << "byte " << c.byte << " row " << y;
    }
  }
}

// A cell at scale 2: each dot a 2x2 block, the cursor's two bottom rows
// solid, the inverted cell the other way round, the pixels beside the cell
// untouched.
TEST(TextRenderTest, ACellIsPaintedAtItsScaleWithTheCursorAndInverted) {
  tr::Glyphs glyphs{};
  constexpr uint8_t letter = 'x';
  for (int y = 0; y < 16; ++y)
    glyphs[letter][y] = y % 2 == 0 ? 0x80 : 0x00;  // the left dot on even rows
  const int scale = 2, pitch = 9 * scale + 3;
  const uint32_t fg = 1, bg = 2, untouched = 7;
  const struct {
    bool cursor;
    bool inverted;
  } looks[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& look : looks) {
    std::vector<uint32_t> pixels(static_cast<std::size_t>(pitch) * 16 * scale, untouched);
    tr::paintCell(glyphs, {letter, look.cursor, look.inverted}, pixels.data(), pitch, scale, fg,
                  bg);
    for (int y = 0; y < 16 * scale; ++y) {
      for (int x = 0; x < pitch; ++x) {
        const int row = y / scale, column = x / scale;
        bool lit = (row % 2 == 0 && column == 0) || (look.cursor && row >= 14);
        uint32_t want = x >= 9 * scale ? untouched : (lit != look.inverted ? fg : bg);
        ASSERT_EQ(pixels[static_cast<std::size_t>(y * pitch + x)], want)
            << "cursor " << look.cursor << " inverted " << look.inverted << " at " << x << "," << y;
      }
    }
  }
}

TEST(TextRenderTest, TheScreenIsItsCellsSideBySide) {
  tr::Glyphs glyphs{};
  constexpr uint8_t hash = '#';
  glyphs[hash][0] = 0xFF;
  std::vector<uint8_t> cells(80 * 25, ' ');
  cells[0] = hash;             // column 1, row 1
  cells[24 * 80 + 79] = hash;  // column 80, row 25
  const std::vector<uint32_t> pixels = tr::renderScreen(glyphs, cells.data());
  ASSERT_EQ(pixels.size(), 720u * 400u);
  auto lit = [&](int x, int y) {
    return pixels[static_cast<std::size_t>(y * 720 + x)] == tr::foregroundRgb;
  };
  int count = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) count += pixels[i] == tr::foregroundRgb;
  EXPECT_EQ(count, 16);
  EXPECT_TRUE(lit(0, 0) && lit(7, 0) && !lit(8, 0));
  EXPECT_TRUE(lit(711, 384) && lit(718, 384) && !lit(719, 384) && !lit(710, 384));
}

}  // namespace
