// The program's window, through SDL: one window that shows either the text
// screen (the window display, platform/sdl/text_window.h) or graphics
// mode's 640x480 frame buffer, each at the largest whole multiple of its
// size that fits the window, centred on black. Opened when a display is
// there (DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER set, and SDL's video
// starts): for the whole run by the window display, or else for graphics
// mode alone. While it is open, keys and the mouse in the window reach the
// keyboard and the mouse driver, and waits block on the X server's
// connection with the terminal.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/graphics.h"

namespace platform::sdl {

// Graphics mode's view of the window: opening it shows the frame buffer
// (in the window display's own window, which graphics switches to the
// frame buffer and back; otherwise in a window of its own that closes
// with graphics).
graphics::Window* window();

// Where content of a size lies in a window: the largest whole multiple of
// it that fits (1 when even the content itself does not), centred; left
// and top are negative when the window is smaller than the content.
struct Placement {
  int scale = 1;
  int left = 0;
  int top = 0;
};
Placement place(int contentWidth, int contentHeight, int windowWidth, int windowHeight);

// The window display's side of the window: what it shows while graphics
// mode is off.
struct TextView {
  virtual ~TextView() = default;
  // Draws everything (the window was resized, uncovered before anything
  // was shown, or given back by graphics mode).
  virtual void repaint() = 0;
  // When the view wants a look (the clock's milliseconds; -1: never), and
  // that look: the cursor's blink.
  virtual int64_t nextLookMs() const = 0;
  virtual void look() = 0;
  // A key was typed in the window.
  virtual void keyTyped() = 0;
};

// Opens the window for the text screen, width x height at the largest
// whole multiple that fits the desktop, and takes over the keyboard (a
// terminal's keys, or the backend in use, still count) and the mouse.
// False with the reason in words when no window can be opened.
bool openTextWindow(TextView* view, int width, int height, std::string& reason);  // out: reason
// Closes it and gives the keyboard and the mouse back. Nothing is asked of
// SDL once the X server has gone away.
void closeTextWindow();
// Whether the window shows the text view now (not graphics mode).
bool showingText();

// Drawing the text view: the window's surface, with the placement of the
// content, in the surface's own pixel format. A block of pixels goes to
// window coordinates, cut at the window's edges.
class Canvas {
 public:
  // False when there is nothing to draw on (no window, no surface).
  bool begin(int contentWidth, int contentHeight);
  const Placement& placement() const { return at_; }
  uint32_t colour(uint32_t rgb) const;  // 0xRRGGBB in the surface's format
  void clear();                         // black everywhere: a whole repaint starts so
  void put(const uint32_t* block, int blockWidth, int blockHeight, int x, int y);
  // Shows what changed: the smallest rectangle around the blocks put (all
  // of the window after clear()).
  void end();

 private:
  void* surface_ = nullptr;
  Placement at_;
  int changedLeft_ = 0, changedTop_ = 0, changedRight_ = 0, changedBottom_ = 0;
};

}  // namespace platform::sdl
