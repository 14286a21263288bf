// The graphics library over an off-screen frame buffer: one byte per pixel
// holding a palette index, the library's drawing state, and the screen-model
// observer that paints text cells with the console font while it is open.
#include "platform/graphics/graphics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/graphics/console_font.h"
#include "platform/graphics/png_writer.h"
#include "platform/graphics/system_font.h"
#include "platform/screen/screen.h"
#include "platform/system/standard_output.h"
#include "platform/testing/testing.h"

namespace platform::graphics {

// Drawing calls and text output both end as palette indexes in one frame buffer kept in a single
// state object. A driver has to be registered before initGraph succeeds; initGraph then sizes the
// buffer, loads the font and registers the painter with the screen model, whose cell writes,
// scrolls and clears then arrive as observer callbacks. Changes to the picture advance a
// generation count, and present compares it with the last one shown to decide whether the window
// must redraw. Colours are looked up when the picture is read back, so a palette change recolours
// pixels already drawn. Closing detaches the painter and window but keeps the buffer readable.
static_assert(cellWidth == glyphWidth && cellHeight == glyphHeight,
              "a text cell is one glyph of the console font");

namespace {

constexpr int16_t vgaDriver = 9;
constexpr int16_t vgaHighMode = 2;  // 640x480, 16 colours

constexpr uint32_t defaultPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                         0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                         0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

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

struct GraphicsState {
  bool open = false;
  bool driverRegistered = false;
  Result result = Result::ok;
  uint32_t palette[16] = {};
  uint8_t colour = 15;
  int fillPattern = 1;
  uint8_t fillColour = 15;
  std::vector<uint8_t> frame;  // width x height from the first initGraph on; empty until then
  std::string fontPath;        // empty: the system's font
  bool fontTried = false;
  bool fontOk = false;
  GlyphTable glyphs = {};  // by CP437 byte
  TextPainter painter;
  uint64_t generation = 0;  // moved by every change of the frame buffer
  Window* window = nullptr;
  bool windowShowing = false;
  // All ones is a value the count, which climbs from 0, does not reach in practice, so the first
  // present draws.
  uint64_t shownGeneration = ~uint64_t{0};
};
GraphicsState state;

void resetPalette() { std::memcpy(state.palette, defaultPalette, sizeof state.palette); }

// Clips to the screen, so callers may pass points outside it. The buffer must already be sized,
// which the callers ensure by returning early unless the library is open. The generation moves
// even when the pixel already had this colour.
void plot(int x, int y, uint8_t colour) {
  if (x < 0 || x >= width || y < 0 || y >= height) return;
  ++state.generation;
  state.frame[static_cast<std::size_t>(y * width + x)] = colour;
}

// Bounding the ends keeps the line arithmetic far inside int (a difference is at most 65535) and
// limits a line to 65536 steps.
int clampCoordinate(int v) { return std::clamp(v, -32768, 32767); }

// Bresenham's algorithm with one error term for all directions; both ends are drawn. From (0,0) to
// (2,1), dx is 2, dy is -1 and err starts at 1: the first pass steps x and y, the second only x,
// giving (0,0), (1,1), (2,1).
void line(int x0, int y0, int x1, int y1, uint8_t colour) {
  x0 = clampCoordinate(x0);
  y0 = clampCoordinate(y0);
  x1 = clampCoordinate(x1);
  y1 = clampCoordinate(y1);
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (true) {
    plot(x0, y0, colour);
    if (x0 == x1 && y0 == y1) return;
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

// Makes one attempt per font path, so a failure is remembered and its message is not repeated at
// the next initGraph. A path that was set but fails does not fall back to the system's font.
void loadFont() {
  if (state.fontTried) return;
  state.fontTried = true;
  standard_output::release();  // the lines before a problem's go first
  if (!state.fontPath.empty()) {
    state.fontOk = loadConsoleFont(state.fontPath, state.glyphs);
    if (!state.fontOk) {
      std::fprintf(stderr,
                   "tovrin: cannot read the console font %s; text is not drawn in graphics mode\n",
                   state.fontPath.c_str());
    }
    return;
  }
  const GlyphTable* system = systemFont();
  state.fontOk = system != nullptr;
  if (state.fontOk) {
    // The glyphs are copied, so forgetting the system font later leaves this table intact.
    std::memcpy(state.glyphs, *system, sizeof state.glyphs);
  } else {
    std::fprintf(stderr, "tovrin: no console font in %s; text is not drawn in graphics mode\n",
                 systemFontPlaces().c_str());
  }
}

// ---- text cells --------------------------------------------------------------

void TextPainter::cellWritten(int column, int row, uint8_t byte) {
  if (!state.open || !state.fontOk) return;
  // Columns and rows count from 1: column 2, row 3 starts at x 8, y 32.
  const int x0 = (column - 1) * cellWidth;
  const int y0 = (row - 1) * cellHeight;
  for (int y = 0; y < cellHeight; ++y) {
    const uint8_t bits = state.glyphs[byte][y];
    // Unset bits are painted too, as index 0, so a cell replaces whatever was drawn beneath it. A
    // row of 0x81 lights its first and last pixel.
    for (int x = 0; x < cellWidth; ++x) plot(x0 + x, y0 + y, (bits & (0x80 >> x)) ? textColour : 0);
  }
}

// The console scrolls the whole graphics screen up by one text row.
void TextPainter::scrolled() {
  if (!state.open) return;
  ++state.generation;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * cellHeight;
  // Source and destination overlap, hence memmove. One text row is 640 * 16 = 10240 bytes; the
  // bottom one is then zeroed, since the move leaves its old content there.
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

// Both refusals put the error code in driver as well as in the stored result, and leave mode and
// any open screen alone. driverPath is not read.
void initGraph(int16_t& driver, int16_t& mode, const char* driverPath) {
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
  // A second call while open reports success but keeps the picture, colours and fill style.
  if (state.open) return;
  loadFont();
  resetPalette();
  state.colour = 15;
  state.fillPattern = 1;
  state.fillColour = 15;
  state.frame.assign(static_cast<std::size_t>(width) * height, 0);
  // The painter's callbacks write to the buffer once this is set, so the buffer is sized first.
  state.open = true;
  screen::setRowCount(textRows);
  // Added after the row count changes and, in closeGraph, removed before it changes back.
  screen::addObserver(&state.painter);
  ++state.generation;
  state.windowShowing = state.window != nullptr && state.window->open();
  invalidateWindow();
  present();
}

// Reading clears the result: after a failed initGraph the first call returns the code and the next
// returns ok.
Result graphResult() {
  const Result r = state.result;
  state.result = Result::ok;
  return r;
}

// The background is palette entry 0; choosing a background colour gives
// that entry the colour's value.
void setBackgroundColour(int colour) {
  if (!state.open) return;
  // Taken from the default palette, not the current one, so choosing 0 restores black after
  // another background. Only the low four bits count: 17 acts as 1.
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

// Fills the front face, then outlines it over the fill, then adds the depth edges. Corners may
// come in either order.
void bar3d(int left, int top, int right, int bottom, int depth, bool top3d) {
  if (!state.open) return;
  left = clampCoordinate(left);
  top = clampCoordinate(top);
  right = clampCoordinate(right);
  bottom = clampCoordinate(bottom);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // Only the fill loops are cut to the screen; the outline keeps its true corners and plot clips
  // it.
  const int x0 = std::max(left, 0), x1 = std::min(right, width - 1);
  const int y0 = std::max(top, 0), y1 = std::min(bottom, height - 1);
  const uint8_t(&pattern)[8] = fillPatterns[state.fillPattern];
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // The pattern is anchored to the screen, not the bar, so neighbouring bars line up. Pattern
      // 3 has 0x01 in row 0, which lights x 7, 15, 23 and so on; the other pixels become 0.
      plot(x, y, (pattern[y & 7] & (0x80 >> (x & 7))) ? state.fillColour : 0);
    }
  }
  const uint8_t c = state.colour;
  line(left, top, right, top, c);
  line(right, top, right, bottom, c);
  line(right, bottom, left, bottom, c);
  line(left, bottom, left, top, c);
  if (depth == 0) return;
  depth = std::clamp(depth, -32768, 32767);
  // Depth runs right and up: with right 100, bottom 200 and depth 10, this edge ends at (110,190).
  // A negative depth runs left and down.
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
  screen::removeObserver(&state.painter);
  screen::setRowCount(25);
  if (state.windowShowing) state.window->close();
  state.windowShowing = false;
}

bool isOpen() { return state.open; }

// The new window is not opened here; that waits for the next initGraph that finds the library
// closed.
void setWindow(Window* window) {
  if (state.windowShowing) state.window->close();
  state.windowShowing = false;
  state.window = window;
}

bool windowShowing() { return state.windowShowing; }

void present() {
  if (!state.windowShowing || state.generation == state.shownGeneration) return;
  // Recorded before show, so a change made during it is still drawn by the next present.
  state.shownGeneration = state.generation;
  state.window->show();
}

void invalidateWindow() { state.shownGeneration = ~uint64_t{0}; }

uint8_t pixel(int x, int y) {
  if (x < 0 || x >= width || y < 0 || y >= height || state.frame.empty()) return 0;
  return state.frame[static_cast<std::size_t>(y * width + x)];
}

// Once closed, the default palette applies, so a background chosen earlier no longer shows in a
// picture read back.
uint32_t paletteRgb(uint8_t colour) {
  return state.open ? state.palette[colour & 15] : defaultPalette[colour & 15];
}

bool writePng(const std::string& path) {
  std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < rgb.size() / 3; ++i) {
    // Pixel 641 is x 1, y 1. Before the first initGraph every pixel reads 0 and the image is
    // black.
    const uint32_t c = paletteRgb(pixel(static_cast<int>(i % width), static_cast<int>(i / width)));
    rgb[i * 3] = static_cast<uint8_t>(c >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(c >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(c);
  }
  return writeRgbPng(path, rgb.data(), width, height);
}

}  // namespace platform::graphics

namespace platform::testing {

// If the library is open, text stops being painted until it is closed and opened again, since that
// is when the font is loaded.
void setFontPath(const std::string& path) {
  graphics::state.fontPath = path;
  graphics::state.fontTried = false;
  graphics::state.fontOk = false;
}

bool fontLoaded() { return graphics::state.fontOk; }

// Closed, no window, nothing drawn, font path back to the system's.
void resetGraphics() {
  // Closing first also closes a showing window and clears its flag, so setWindow does not close it
  // twice.
  graphics::closeGraph();
  graphics::setWindow(nullptr);
  graphics::state.driverRegistered = false;
  graphics::state.result = graphics::Result::ok;
  std::fill(graphics::state.frame.begin(), graphics::state.frame.end(), 0);
  setFontPath("");
  forgetSystemFont();
}

}  // namespace platform::testing
