// The byte-stream keyboard: a pipe or a file on stdin, typed on demand.
// platform::start() picks it when stdin is not a terminal.
#pragma once

#include "platform/input/keyboard.h"

namespace platform::keyboard {

// The byte stream on fd. Keys are typed on demand: pump(0) types nothing,
// pump(-1), pump(t > 0) and idle() type at most one key, and only when the
// queue is empty, so a keyboard flush leaves the stream's keys alone. The
// end of the stream while a key is needed ends the program
// (process::inputEnded).
Backend* streamBackend(int fd);

}  // namespace platform::keyboard
