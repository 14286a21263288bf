// The keyboard backends that read a file descriptor: the terminal (raw mode,
// with the Esc delay and mouse reports) and the byte stream (a pipe or a
// file on stdin, typed on demand). platform::start() picks one of them.
#pragma once

#include "platform/input/keyboard.h"

namespace platform::keyboard {

// The terminal keyboard on fd, which terminal::enterRaw has put in raw mode.
// Waits block in poll(); a lone Esc is answered after the Esc delay of idle
// input. Resizes of the terminal redraw the display while it waits.
Backend* terminalBackend(int fd);

// The byte stream on fd. Keys are typed on demand: pump(0) types nothing,
// pump(-1), pump(t > 0) and idle() type at most one key, and only when the
// queue is empty, so a keyboard flush leaves the stream's keys alone. The
// end of the stream while a key is needed ends the program
// (process::inputEnded).
Backend* streamBackend(int fd);

}  // namespace platform::keyboard
