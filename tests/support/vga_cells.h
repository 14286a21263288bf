// The picture the VGA text mode makes of a screen, worked out by the test on
// its own: the console font decoded here (gzip, PSF1 or PSF2, the Unicode
// table), each cell 9x16 dots with the ninth column repeating the eighth
// for 0xC0-0xDF, light grey on black, the cursor as the cell's two bottom
// rows. A picture (the window's, or a screenshot) is compared with it cell
// by cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/png_image.h"

namespace tovrin_test {

class VgaFont {
 public:
  // The system's font: console-data's default8x16 (the one the machines
  // that run the tests have).
  static std::string systemPath() { return "/usr/share/consolefonts/default8x16.psf.gz"; }
  bool load(const std::string& path);
  // The nine dots of row y of the byte's cell, leftmost in bit 8.
  uint16_t dots(uint8_t byte, int y) const;

 private:
  uint8_t glyphs_[256][16] = {};
};

// Every byte 0-255 written into the screen model, 64 a row from row on (the
// control bytes the console acts on as '#'), and the model's 25 rows as
// CP437 bytes (80 a row), for pictures of the model itself.
void writeEveryByte(int row);
std::vector<uint8_t> modelBytes();

// The 25 rows of a screen as CP437 bytes (80 a row): each row's UTF-8 text
// through code page 437, blanks after it and below the last row given.
std::vector<uint8_t> screenBytes(const std::vector<std::string>& rows);

// Where the screen lies in a picture.
struct Placement {
  int scale = 1;
  int left = 0;
  int top = 0;
  int cursorColumn = 0;  // 1-based; 0: the cursor is not drawn
  int cursorRow = 0;
};
// The screen at the largest whole multiple of 720x400 that fits a picture
// of that size, centred (scale 1 when even that does not fit).
Placement centred(int width, int height);

// The cells (as "column,row") whose dots in the picture differ from the
// font's glyph of the byte; every pixel outside the screen must be black
// (reported as "outside"). Empty when the picture is exactly the screen.
std::vector<std::string> differingCells(const PngImage& picture, const VgaFont& font,
                                        const std::vector<uint8_t>& bytes, const Placement& at);

}  // namespace tovrin_test
