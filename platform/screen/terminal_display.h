// The terminal display: the screen model drawn on a terminal with ncursesw
// (stdout's, or the keyboard's when only stdout is redirected).
#pragma once

#include "platform/screen/display.h"

namespace platform::display {

// Starts the terminal display on the terminal open on fd (not owned; it
// stays open to the end). Null when the terminal cannot be driven (unknown
// terminal type, or one without cursor addressing); the caller then falls
// back to the transcript. The final screen that the stop prints there is
// a write to the standard output only when fd is stdout's: only then does
// a failed write count as one (process::standardOutputFailed).
Backend* startTerminalDisplay(int fd);

}  // namespace platform::display
