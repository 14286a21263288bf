// The text screen as the VGA text mode draws it: 80x25 cells of 9x16 dots,
// 720x400 in all, each cell the console font's 8x16 glyph of its byte, light
// grey on black. The ninth column of a cell repeats the eighth for the
// line-drawing bytes 0xC0-0xDF, so their lines join the next cell, and is
// blank for every other byte. The cursor is the text mode's underline: the
// cell's two bottom rows in the foreground colour. The window display and
// the screenshot both draw with this code, so a picture shows exactly what
// the window does.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::text_render {

inline constexpr int cellWidth = 9;
inline constexpr int cellHeight = 16;
inline constexpr int columns = 80;
inline constexpr int rows = 25;
inline constexpr int width = columns * cellWidth;  // 720
inline constexpr int height = rows * cellHeight;   // 400
inline constexpr int cursorFirstRow = 14;          // the underline: rows 14 and 15
inline constexpr uint32_t foregroundRgb = 0xAAAAAA;
inline constexpr uint32_t backgroundRgb = 0x000000;

// The font's glyphs by CP437 byte, one byte a row, the high bit the left dot.
using Glyphs = uint8_t[256][16];

// The nine dots of row y (0-15) of a byte's cell, the leftmost in bit 8.
uint16_t cellRow(const Glyphs& glyphs, uint8_t byte, int y);

// How one cell looks: its byte, the underline cursor on it, and inverted
// colours (the mouse pointer's cell).
struct Cell {
  uint8_t byte = ' ';
  bool cursor = false;
  bool inverted = false;
};

// Paints a cell at a whole-number scale into 32-bit pixels: at points to
// the cell's top-left pixel, pitch is the pixels from one row to the next.
void paintCell(const Glyphs& glyphs, Cell cell, uint32_t* at, int pitch, int scale,
               uint32_t foreground, uint32_t background);

// The 25 rows of cells (80 bytes each, row after row) at scale 1 without a
// cursor, as 0xRRGGBB pixels, 720x400.
std::vector<uint32_t> renderScreen(const Glyphs& glyphs, const uint8_t* cells);

}  // namespace platform::text_render
