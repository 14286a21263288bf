// The window display over the window (platform/sdl/window.h): what the
// window shows is kept beside the model, and a refresh draws only the cells
// whose byte, cursor or pointer differ, then shows the rectangle around
// them. The cursor's blink is the view's look, which the window's waits
// wake for; it never wakes the program in between.
#include "platform/sdl/text_window.h"

#include <cstring>
#include <vector>

#include "platform/graphics/system_font.h"
#include "platform/screen/screen.h"
#include "platform/screen/text_render.h"
#include "platform/sdl/window.h"
#include "platform/system/clock.h"

namespace platform::sdl {
namespace {

namespace tr = text_render;

class TextWindow final : public display::Backend, public TextView {
 public:
  bool start(std::string& reason) {  // out: reason
    glyphs_ = graphics::systemFont();
    if (glyphs_ == nullptr) {
      reason = "no console font in " + graphics::systemFontPlaces();
      return false;
    }
    valid_ = false;
    cursorLit_ = true;
    nextToggleMs_ = clock::nowMs() + cursorBlinkMs;
    return openTextWindow(this, tr::width, tr::height, reason);
  }

  void refresh() override {
    if (showingText()) paint(false);
  }

  void stop() override { closeTextWindow(); }

  void repaint() override { paint(true); }

  int64_t nextLookMs() const override { return nextToggleMs_; }

  void look() override {
    cursorLit_ = !cursorLit_;
    nextToggleMs_ = clock::nowMs() + cursorBlinkMs;
    paint(false);
  }

  void keyTyped() override {
    nextToggleMs_ = clock::nowMs() + cursorBlinkMs;
    if (cursorLit_) return;
    cursorLit_ = true;
    paint(false);
  }

 private:
  // How a cell should look now.
  tr::Cell wanted(int column, int row, const uint8_t* bytes) const {
    tr::Cell cell;
    cell.byte = bytes[column - 1];
    cell.cursor = cursorLit_ && column == screen::cursorColumn() && row == screen::cursorRow();
    cell.inverted = column == display::pointerColumn() && row == display::pointerRow();
    return cell;
  }

  static bool same(const tr::Cell& a, const tr::Cell& b) {
    return a.byte == b.byte && a.cursor == b.cursor && a.inverted == b.inverted;
  }

  // Draws the cells that differ from what the window shows (all of them
  // when whole), then shows them.
  void paint(bool whole) {
    Canvas canvas;
    if (!canvas.begin(tr::width, tr::height)) return;
    const Placement& at = canvas.placement();
    if (whole || at.scale != shownScale_) {
      canvas.clear();
      valid_ = false;
    }
    const uint32_t foreground = canvas.colour(tr::foregroundRgb),
                   background = canvas.colour(tr::backgroundRgb);
    const int cellWidth = tr::cellWidth * at.scale, cellHeight = tr::cellHeight * at.scale;
    block_.resize(static_cast<std::size_t>(cellWidth * cellHeight));
    for (int row = 1; row <= tr::rows; ++row) {
      const uint8_t* bytes = screen::rowCells(row);
      for (int column = 1; column <= tr::columns; ++column) {
        const tr::Cell cell = wanted(column, row, bytes);
        tr::Cell& shown = shown_[row - 1][column - 1];
        if (valid_ && same(cell, shown)) continue;
        shown = cell;
        tr::paintCell(*glyphs_, cell, block_.data(), cellWidth, at.scale, foreground, background);
        canvas.put(block_.data(), cellWidth, cellHeight, at.left + (column - 1) * cellWidth,
                   at.top + (row - 1) * cellHeight);
      }
    }
    valid_ = true;
    shownScale_ = at.scale;
    canvas.end();
  }

  const graphics::GlyphTable* glyphs_ = nullptr;
  tr::Cell shown_[tr::rows][tr::columns] = {};  // what the window shows, when valid_
  bool valid_ = false;
  int shownScale_ = 0;
  bool cursorLit_ = true;
  int64_t nextToggleMs_ = -1;
  std::vector<uint32_t> block_;  // one cell's pixels at the scale
};
TextWindow textWindow;

}  // namespace

display::Backend* startWindowDisplay(std::string& reason) {
  return textWindow.start(reason) ? &textWindow : nullptr;
}

}  // namespace platform::sdl
