// The graphics library over an off-screen frame buffer: one byte per pixel
// holding a palette index, the library's drawing state, the console font
// and the screen-model observer that paints text cells while it is open.
// Relies on zlib (the font is gzip-compressed) and libpng (snapshots).
#include "platform/graphics.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"

namespace platform::graphics {
namespace {

constexpr const char* systemFontPath = "/usr/share/consolefonts/default8x16.psf.gz";
constexpr int16_t vgaDriver = 9;
constexpr int16_t vgaHighMode = 2;  // 640x480, 16 colours
constexpr std::size_t fontFileLimit = 1 << 20;

constexpr uint32_t defaultPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The library's twelve fill patterns, 8x8, one byte per row, high bit left.
constexpr uint8_t fillPatterns[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // empty: background
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // light slashes
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // slashes
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // backslashes
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // light backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dots
};

// Paints the text cells of the screen model into the frame buffer.
struct TextPainter final : screen::Observer {
  void cellWritten(int column, int row, uint8_t byte) override;
  void scrolled() override;
  void clearing() override;
};

// closeGraph leaves the frame and the glyphs in place: pixel and writePng can still read the last
// picture, and a later initGraph need not load the font again.
struct GraphicsState {
  bool open = false;
  bool driverRegistered = false;
  Result result = Result::ok;
  uint32_t palette[16] = {};
  uint8_t colour = 15;
  int fillPattern = 1;
  uint8_t fillColour = 15;
  std::vector<uint8_t> frame;  // width x height from the first initGraph on; empty until then
  std::string fontPath = systemFontPath;
  bool fontTried = false;
  bool fontOk = false;
  uint8_t glyphs[256][cellHeight] = {};  // by CP437 byte
  TextPainter painter;
  uint64_t generation = 0;  // moved by every change of the frame buffer
  Window* window = nullptr;
  bool windowShowing = false;
  uint64_t shownGeneration = ~uint64_t{0};
};
GraphicsState state;

void resetPalette() { std::memcpy(state.palette, defaultPalette, sizeof state.palette); }

void plot(int x, int y, uint8_t colour) {
  // Clipping happens here, so line and the text painter may pass points off the screen. The frame
  // must already have its full size, which callers ensure by checking open first.
  if (x < 0 || x >= width || y < 0 || y >= height) return;
  ++state.generation;
  state.frame[static_cast<std::size_t>(y) * width + x] = colour;
}

// The limits keep the differences and the doubled error in line well inside an int, and bound the
// number of steps a line can take.
int clampCoordinate(int v) { return std::clamp(v, -32768, 32767); }

void line(int x0, int y0, int x1, int y1, uint8_t colour) {
  x0 = clampCoordinate(x0);
  y0 = clampCoordinate(y0);
  x1 = clampCoordinate(x1);
  y1 = clampCoordinate(y1);
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  // Bresenham's method with one error term for both axes; dy is kept negative so that it can be
  // added. From (0,0) to (3,1), dx is 3, dy is -1 and err starts at 2; the points are (0,0),
  // (1,0), (2,1), (3,1).
  int err = dx + dy;
  while (true) {
    plot(x0, y0, colour);
    if (x0 == x1 && y0 == y1) return;
    // Taken before either step, so both tests see the same error and one pass can move diagonally.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// ---- the console font ------------------------------------------------------

bool readGzip(const std::string& path, std::vector<uint8_t>& out) {  // out: the whole file
  // gzread passes a file without a gzip header through unchanged, so an uncompressed font loads
  // too.
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  uint8_t chunk[4096];
  int got = 0;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0) {
    out.insert(out.end(), chunk, chunk + got);
    if (out.size() > fontFileLimit) break;
  }
  // gzread gives 0 at the end and -1 on an error, and leaving the loop at the size limit keeps got
  // above 0. Only a file read to its end within the limit passes.
  const bool ok = got == 0 && out.size() <= fontFileLimit;
  gzclose(file);
  return ok;
}

uint32_t readLe32(const uint8_t* p) {
  // A byte promotes to int, where a top byte of 0x80 or more shifted by 24 would reach the sign
  // bit, hence the cast.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// One UTF-8 character of a PSF2 table; 0xFFFFFFFF when malformed.
uint32_t decodeUtf8(const uint8_t*& p, const uint8_t* end) {
  // The caller must ensure p is before end. The lead byte is consumed even when it is bad, so the
  // caller's loop always moves on.
  const uint8_t lead = *p++;
  int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFFFFFF;
  // The shift leaves the payload bits of the lead byte. For E2 96 88, more is 2, the mask is 0x0F
  // and c starts at 2; the two following bytes make it 0x96 and then 0x2588.
  uint32_t c = more == 0 ? lead : lead & (0x3F >> more);
  for (; more > 0; --more) {
    // The offending byte is not consumed, so a 0xFF that cuts a character short is still seen by
    // parsePsf2 as the end of the glyph's entry.
    if (p == end || (*p & 0xC0) != 0x80) return 0xFFFFFFFF;
    c = (c << 6) | (*p++ & 0x3F);
  }
  return c;
}

// glyphData points into the file's bytes and owns nothing, so the vector given to the parser must
// outlive the Font and stay unchanged.
struct Font {
  std::size_t glyphCount = 0;
  std::size_t charSize = 0;
  const uint8_t* glyphData = nullptr;
  std::unordered_map<uint32_t, std::size_t> byUnicode;  // first glyph of each character
};

bool parsePsf1(const std::vector<uint8_t>& file, Font& font) {  // out: font
  if (file.size() < 4 || file[0] != 0x36 || file[1] != 0x04) return false;
  const uint8_t mode = file[2];
  font.charSize = file[3];
  font.glyphCount = (mode & 1) ? 512 : 256;
  if (font.charSize != cellHeight) return false;
  // The Unicode table follows the 4-byte header and the glyphs: with 256 glyphs of 16 bytes it
  // starts at 4100.
  const std::size_t tableAt = 4 + font.glyphCount * font.charSize;
  if (file.size() < tableAt) return false;
  font.glyphData = file.data() + 4;
  if ((mode & 2) == 0) return true;
  std::size_t glyph = 0;
  bool inSequence = false;
  for (std::size_t i = tableAt; i + 1 < file.size() && glyph < font.glyphCount; i += 2) {
    const uint16_t u = static_cast<uint16_t>(file[i] | (file[i + 1] << 8));
    if (u == 0xFFFF) {
      ++glyph;
      inSequence = false;
    } else if (u == 0xFFFE) {
      // What follows this mark, up to 0xFFFF, are sequences of characters shown together as the
      // glyph. Their single characters must not be mapped to it, so they are skipped.
      inSequence = true;
    } else if (!inSequence) {
      // emplace leaves an existing entry alone, so the first glyph listed for a character wins.
      font.byUnicode.emplace(u, glyph);
    }
  }
  return true;
}

bool parsePsf2(const std::vector<uint8_t>& file, Font& font) {  // out: font
  if (file.size() < 32 || readLe32(file.data()) != 0x864AB572) return false;
  const uint32_t headerSize = readLe32(&file[8]);
  const uint32_t flags = readLe32(&file[12]);
  const uint32_t length = readLe32(&file[16]);
  const uint32_t charSize = readLe32(&file[20]);
  const uint32_t glyphHeight = readLe32(&file[24]);
  const uint32_t glyphWidth = readLe32(&file[28]);
  // Only fonts of exactly the cell size with one byte per row pass, because takeGlyphs copies
  // cellHeight bytes for each glyph and cellWritten reads one byte per row.
  if (glyphWidth != cellWidth || glyphHeight != cellHeight || charSize != cellHeight) return false;
  // A font without glyphs has nothing to draw with: not a font.
  if (length == 0 || headerSize < 32 || headerSize > file.size() || length > file.size()) return false;
  // headerSize and length were checked against the file size, which readGzip limits, so this sum
  // cannot wrap round.
  const std::size_t tableAt = headerSize + static_cast<std::size_t>(length) * charSize;
  if (file.size() < tableAt) return false;
  font.glyphCount = length;
  font.charSize = charSize;
  font.glyphData = file.data() + headerSize;
  if ((flags & 1) == 0) return true;
  const uint8_t* p = file.data() + tableAt;
  const uint8_t* end = file.data() + file.size();
  std::size_t glyph = 0;
  bool inSequence = false;
  while (p < end && glyph < font.glyphCount) {
    // The bytes 0xFF and 0xFE do not occur in UTF-8, so they can be told from characters without
    // decoding.
    if (*p == 0xFF) {
      ++glyph;
      inSequence = false;
      ++p;
    } else if (*p == 0xFE) {
      inSequence = true;
      ++p;
    } else {
      const uint32_t c = decodeUtf8(p, end);
      if (!inSequence && c != 0xFFFFFFFF) font.byUnicode.emplace(c, glyph);
    }
  }
  return true;
}

// Fills the CP437 glyph table: each byte's Unicode character through the
// font's table when it has one, else the glyph at the byte's own index.
void takeGlyphs(const Font& font) {
  for (int b = 0; b < 256; ++b) {
    std::size_t index = static_cast<std::size_t>(b);
    if (!font.byUnicode.empty()) {
      const auto found = font.byUnicode.find(cp437::toUnicode(static_cast<uint8_t>(b)));
      if (found != font.byUnicode.end()) index = found->second;
    }
    // A font with fewer than 256 glyphs may have none at the byte's own index; glyph 0 stands in,
    // and both parsers make sure there is one.
    if (index >= font.glyphCount) index = 0;
    std::memcpy(state.glyphs[b], font.glyphData + index * font.charSize, cellHeight);
  }
  std::memset(state.glyphs[0], 0, cellHeight);   // the byte 0 shows as a blank
  std::memset(state.glyphs[32], 0, cellHeight);
}

void loadFont() {
  if (state.fontTried) return;
  // Set before the attempt, so a font that cannot be read is reported once and not tried again
  // until setFontPath clears the mark.
  state.fontTried = true;
  std::vector<uint8_t> file;
  Font font;
  // On success font points into file, so takeGlyphs must copy the glyphs out before this function
  // returns.
  state.fontOk = readGzip(state.fontPath, file) && (parsePsf1(file, font) || parsePsf2(file, font));
  if (state.fontOk) {
    takeGlyphs(font);
  } else {
    std::fprintf(stderr, "tovrin: cannot read the console font %s; text is not drawn in graphics mode\n",
                 state.fontPath.c_str());
  }
}

// ---- text cells --------------------------------------------------------------

// libpng reports its errors by a long jump back here.
bool encodePng(FILE* file, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // The jump must be armed before the first call that can fail, and both pointers stay unchanged
  // after it, so they are still valid for the clean-up. Keep objects with destructors out of this
  // function, as the jump would skip them; the row buffers belong to writePng.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

void TextPainter::cellWritten(int column, int row, uint8_t byte) {
  if (!state.open || !state.fontOk) return;
  // Columns and rows count from 1, so column 2 of row 1 starts at x = cellWidth, y = 0.
  const int x0 = (column - 1) * cellWidth;
  const int y0 = (row - 1) * cellHeight;
  for (int y = 0; y < cellHeight; ++y) {
    const uint8_t bits = state.glyphs[byte][y];
    // The bits not set are painted too, as 0, which wipes whatever the cell showed before.
    for (int x = 0; x < cellWidth; ++x) plot(x0 + x, y0 + y, (bits & (0x80 >> x)) ? textColour : 0);
  }
}

// The console scrolls the whole graphics screen up by one text row.
void TextPainter::scrolled() {
  if (!state.open) return;
  ++state.generation;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * cellHeight;
  // Source and destination overlap, which memmove allows and memcpy does not.
  std::memmove(state.frame.data(), state.frame.data() + rowBytes, state.frame.size() - rowBytes);
  std::memset(state.frame.data() + state.frame.size() - rowBytes, 0, rowBytes);
}

void TextPainter::clearing() { clearDevice(); }

}  // namespace

// ---- the library's calls -------------------------------------------------------

int16_t registerDriver() {
  state.driverRegistered = true;
  return vgaDriver;
}

void initGraph(int16_t& driver, int16_t& mode, const char* driverPath) {
  // Driver 0 is accepted like 9 and replaced by 9 below. On a refusal the error code goes both
  // into driver and into the result that graphResult hands out.
  if (driver != 0 && driver != vgaDriver) {
    state.result = Result::notDetected;
    driver = static_cast<int16_t>(Result::notDetected);
    return;
  }
  if (!state.driverRegistered) {
    // Not linked in: the library would look for the driver file in the path.
    state.result = Result::fileNotFound;
    driver = static_cast<int16_t>(Result::fileNotFound);
    return;
  }
  driver = vgaDriver;
  mode = vgaHighMode;
  state.result = Result::ok;
  // A call while graphics is open only reports the driver, the mode and success; the picture and
  // colours stay, and the painter is not registered twice.
  if (state.open) return;
  loadFont();
  resetPalette();
  state.colour = 15;
  state.fillPattern = 1;
  state.fillColour = 15;
  // The frame gets its size before open is set, since open is what the drawing calls and the
  // painter check before they touch it.
  state.frame.assign(static_cast<std::size_t>(width) * height, 0);
  state.open = true;
  screen::setRowCount(textRows);
  screen::addObserver(&state.painter);
  ++state.generation;
  // Without a window, or when it does not open, drawing goes on in the frame buffer alone and
  // present does nothing.
  state.windowShowing = state.window != nullptr && state.window->open();
  invalidateWindow();
  present();
}

// Reading the result resets it, so a second call in a row gives ok; callers that need it twice
// must keep it.
Result graphResult() {
  const Result r = state.result;
  state.result = Result::ok;
  return r;
}

// The background is palette entry 0; choosing a background colour gives
// that entry the colour's value.
void setBackgroundColour(int colour) {
  if (!state.open) return;
  // The colour is looked up in the default palette, not the current one, so choosing 0 brings
  // black back. Pixels hold indexes, so those with 0 change colour without being redrawn.
  state.palette[0] = defaultPalette[colour & 15];
  ++state.generation;
}

void clearDevice() {
  if (!state.open) return;
  std::fill(state.frame.begin(), state.frame.end(), 0);
  ++state.generation;
}

void setColour(int colour) {
  if (state.open) state.colour = static_cast<uint8_t>(colour & 15);
}

void setFillStyle(int pattern, int colour) {
  if (!state.open) return;
  if (pattern < 0 || pattern >= 12) return;  // the library refuses it and keeps the old style
  state.fillPattern = pattern;
  state.fillColour = static_cast<uint8_t>(colour & 15);
}

void bar3d(int left, int top, int right, int bottom, int depth, bool top3d) {
  if (!state.open) return;
  left = clampCoordinate(left);
  top = clampCoordinate(top);
  right = clampCoordinate(right);
  bottom = clampCoordinate(bottom);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // Only the fill is clipped beforehand, so a huge bar costs no more than one screen of pixels.
  const int x0 = std::max(left, 0), x1 = std::min(right, width - 1);
  const int y0 = std::max(top, 0), y1 = std::min(bottom, height - 1);
  const uint8_t(&pattern)[8] = fillPatterns[state.fillPattern];
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // The pattern is aligned to the screen, not to the bar's corner, so neighbouring bars with
      // the same style join without a seam. With pattern 3, row 0 is 0x01 and sets x = 7, 15 and
      // so on.
      plot(x, y, (pattern[y & 7] & (0x80 >> (x & 7))) ? state.fillColour : 0);
    }
  }
  const uint8_t c = state.colour;
  // The outline uses the unclipped corners: an edge beyond the screen stays invisible instead of
  // showing at the border.
  line(left, top, right, top, c);
  line(right, top, right, bottom, c);
  line(right, bottom, left, bottom, c);
  line(left, bottom, left, top, c);
  if (depth == 0) return;
  depth = std::clamp(depth, -32768, 32767);
  // The depth goes right and up by the same amount. For (10,20)-(30,60) and depth 5, the side runs
  // from (30,60) to (35,55) and up to (35,15); the top adds (35,15) to (15,15) to (10,20), and
  // (30,20) to (35,15).
  line(right, bottom, right + depth, bottom - depth, c);
  line(right + depth, bottom - depth, right + depth, top - depth, c);
  if (top3d) {
    line(right + depth, top - depth, left + depth, top - depth, c);
    line(left + depth, top - depth, left, top, c);
    line(right, top, right + depth, top - depth, c);
  }
}

void closeGraph() {
  if (!state.open) return;
  state.open = false;
  // The painter is taken off before the row count changes, the reverse of the order in initGraph.
  screen::removeObserver(&state.painter);
  screen::setRowCount(25);
  if (state.windowShowing) state.window->close();
  state.windowShowing = false;
}

bool isOpen() { return state.open; }

// The window is not owned: the old one must still exist here if it is showing, and the new one is
// opened only by the next initGraph that starts from closed graphics.
void setWindow(Window* window) {
  if (state.windowShowing) state.window->close();
  state.windowShowing = false;
  state.window = window;
}

bool windowShowing() { return state.windowShowing; }

void present() {
  if (!state.windowShowing || state.generation == state.shownGeneration) return;
  state.shownGeneration = state.generation;
  state.window->show();
}

// Generations count up from 0 and do not reach this value in practice, so the next present shows
// the frame even if nothing was drawn.
void invalidateWindow() { state.shownGeneration = ~uint64_t{0}; }

uint64_t frameGeneration() { return state.generation; }

uint8_t pixel(int x, int y) {
  // The frame is empty until the first initGraph; after closeGraph the last picture can still be
  // read.
  if (x < 0 || x >= width || y < 0 || y >= height || state.frame.empty()) return 0;
  return state.frame[static_cast<std::size_t>(y) * width + x];
}

// Once graphics is closed the default colours apply, so a picture saved then loses a background
// set by setBackgroundColour.
uint32_t paletteRgb(uint8_t colour) { return state.open ? state.palette[colour & 15] : defaultPalette[colour & 15]; }

bool writePng(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < rgb.size() / 3; ++i) {
    const uint32_t c = paletteRgb(pixel(static_cast<int>(i % width), static_cast<int>(i / width)));
    rgb[i * 3] = static_cast<uint8_t>(c >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(c >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(c);
  }
  std::vector<png_bytep> rows(height);
  for (int y = 0; y < height; ++y) rows[y] = rgb.data() + static_cast<std::size_t>(y) * width * 3;
  const bool ok = encodePng(file, rows.data());
  // fclose comes first in the test so that the file is closed even when encoding failed; it also
  // reports data that could not be flushed.
  return std::fclose(file) == 0 && ok;
}

// Clearing fontOk stops the painting of text at once; the new font is read by the next initGraph
// that opens graphics.
void setFontPath(const std::string& path) {
  state.fontPath = path;
  state.fontTried = false;
  state.fontOk = false;
}

bool fontLoaded() { return state.fontOk; }

void reset() {
  // Closing comes first, while open still tells that the painter and perhaps the window need
  // taking down. The window set by setWindow is kept.
  closeGraph();
  state.driverRegistered = false;
  state.result = Result::ok;
  std::fill(state.frame.begin(), state.frame.end(), 0);
  setFontPath(systemFontPath);
}

}  // namespace platform::graphics
