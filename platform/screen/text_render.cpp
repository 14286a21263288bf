// The VGA text mode's drawing of cells, in plain loops over 32-bit pixels:
// a row of a cell is worked out once as nine dots and then written scale
// times across and down.
#include "platform/screen/text_render.h"

#include <algorithm>

namespace platform::text_render {
namespace {

bool repeatsEighthColumn(uint8_t byte) { return byte >= 0xC0 && byte <= 0xDF; }

}  // namespace

uint16_t cellRow(const Glyphs& glyphs, uint8_t byte, int y) {
  const uint8_t bits = glyphs[byte][y & 15];
  const uint16_t ninth = repeatsEighthColumn(byte) ? (bits & 1) : 0;
  return static_cast<uint16_t>(bits << 1 | ninth);
}

void paintCell(const Glyphs& glyphs, Cell cell, uint32_t* at, int pitch, int scale,
               uint32_t foreground, uint32_t background) {
  if (cell.inverted) std::swap(foreground, background);
  for (int y = 0; y < cellHeight; ++y) {
    const uint16_t dots =
        cell.cursor && y >= cursorFirstRow ? 0x1FF : cellRow(glyphs, cell.byte, y);
    uint32_t* line = at + static_cast<std::ptrdiff_t>(y) * scale * pitch;
    uint32_t* out = line;
    for (int x = 0; x < cellWidth; ++x) {
      const uint32_t colour = (dots & (0x100 >> x)) != 0 ? foreground : background;
      out = std::fill_n(out, scale, colour);
    }
    for (int copy = 1; copy < scale; ++copy)
      std::copy(line, out, line + static_cast<std::ptrdiff_t>(copy) * pitch);
  }
}

std::vector<uint32_t> renderScreen(const Glyphs& glyphs, const uint8_t* cells) {
  std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      uint32_t* at =
          pixels.data() + static_cast<std::size_t>(r) * cellHeight * width + c * cellWidth;
      paintCell(glyphs, {cells[r * columns + c], false, false}, at, width, 1, foregroundRgb,
                backgroundRgb);
    }
  }
  return pixels;
}

}  // namespace platform::text_render
