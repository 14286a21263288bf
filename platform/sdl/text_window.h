// The window display: the 80x25 text screen in the program's window, drawn
// as the VGA text mode draws it (platform/screen/text_render.h) with the
// system's console font, at the largest whole multiple of 720x400 that fits
// the window, centred on black. The cursor is the text mode's underline; it
// blinks every 267 ms while the program waits and is held shown while keys
// are typed. Every refresh of the display draws the cells that changed at
// once. Graphics mode switches the same window to the frame buffer and
// back; the window closes when the program ends.
#pragma once

#include <string>

#include "platform/screen/display.h"

namespace platform::sdl {

inline constexpr int cursorBlinkMs = 267;

// Opens the window and makes it the display. Null, with the reason in
// words, when no window can be opened (no display, no SDL library, no
// console font, SDL's video not starting); nothing has changed then.
display::Backend* startWindowDisplay(std::string& reason);  // out: reason

}  // namespace platform::sdl
