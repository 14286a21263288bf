// The terminal display: the screen model drawn on the terminal on stdout
// with ncursesw.
#pragma once

#include "platform/screen/display.h"

namespace platform::display {

// Starts the terminal display on stdout. Null when the terminal cannot be
// driven (unknown terminal type, or one without cursor addressing); the
// caller then falls back to the transcript.
Backend* startTerminalDisplay();

}  // namespace platform::display
