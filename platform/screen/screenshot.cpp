// The screenshot over the VGA text drawing, the system's console font and
// the graphics library's frame buffer, written with the PNG writer.
#include "platform/screen/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/png_writer.h"
#include "platform/graphics/system_font.h"
#include "platform/screen/screen.h"
#include "platform/screen/text_render.h"
#include "platform/system/standard_output.h"

namespace platform::screenshot {
namespace {

// Remembers one requested path until take() uses it up. take() calls write(), which saves the
// graphics frame buffer when graphics is open and otherwise goes through writeText(), where the
// model's rows are drawn with the system font and turned into RGB bytes. Failures travel back as a
// text in problem, which take() prints.
struct ScreenshotState {
  std::string path;
};
ScreenshotState state;

std::string cannotWrite(const std::string& path) {
  return "cannot write " + path + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
}

bool writeText(const std::string& path, std::string& problem) {  // out: problem
  const graphics::GlyphTable* font = graphics::systemFont();
  if (font == nullptr) {
    problem = "no console font in " + graphics::systemFontPlaces();
    return false;
  }
  // The renderer takes one block of cells, row after row, so the rows are copied together; row 2
  // starts at index text_render::columns.
  std::vector<uint8_t> cells(static_cast<std::size_t>(text_render::columns) * text_render::rows);
  for (int row = 1; row <= text_render::rows; ++row) {
    std::memcpy(&cells[static_cast<std::size_t>(row - 1) * text_render::columns],
                screen::rowCells(row), text_render::columns);
  }
  const std::vector<uint32_t> pixels = text_render::renderScreen(*font, cells.data());
  std::vector<uint8_t> rgb(pixels.size() * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Each pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x00AA5500
    // becomes the bytes AA, 55, 00.
    rgb[i * 3] = static_cast<uint8_t>(pixels[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
  }
  // Cleared so that an error left by an earlier call is not reported as the reason; if it stays 0,
  // the message names only the path.
  errno = 0;
  if (graphics::writeRgbPng(path, rgb.data(), text_render::width, text_render::height)) return true;
  problem = cannotWrite(path);
  return false;
}

}  // namespace

void request(const std::string& path) { state.path = path; }

bool write(const std::string& path, std::string& problem) {
  if (!graphics::isOpen()) return writeText(path, problem);
  errno = 0;
  if (graphics::writePng(path)) return true;
  problem = cannotWrite(path);
  return false;
}

void take() {
  if (state.path.empty()) return;
  const std::string path = state.path;
  // Forgotten before the writing, so a repeated stop of the display makes no second picture, even
  // after a failure.
  state.path.clear();
  std::string problem;
  if (!write(path, problem)) {
    standard_output::release();  // the lines before it go first
    std::fprintf(stderr, "tovrin: no screenshot written: %s\n", problem.c_str());
  }
}

}  // namespace platform::screenshot
