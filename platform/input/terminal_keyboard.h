// The terminal keyboard: raw mode on the terminal, with the Esc delay and
// mouse reports. platform::start() picks it when stdin is a terminal.
#pragma once

#include "platform/input/keyboard.h"

namespace platform::keyboard {

// The terminal keyboard on fd, which terminal::enterRaw has put in raw mode.
// Waits block in poll(); a lone Esc is answered after the Esc delay of idle
// input. Resizes of the terminal redraw the display while it waits.
Backend* terminalBackend(int fd);

}  // namespace platform::keyboard
