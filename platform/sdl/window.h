// The graphics window, through SDL: 640x480, showing the frame buffer.
// Opened when the graphics library opens and a display is there (DISPLAY,
// WAYLAND_DISPLAY or SDL_VIDEODRIVER set, and SDL's video starts). While it
// is open, keys and the mouse in the window reach the keyboard and the
// mouse driver.
#pragma once

#include "platform/graphics/graphics.h"

namespace platform::sdl {

graphics::Window* window();

}  // namespace platform::sdl
