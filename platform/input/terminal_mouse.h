// The terminal mouse: the mouse driver's device is the terminal's pointer,
// from the mouse reports the terminal keyboard reads.
#pragma once

#include "platform/input/mouse.h"

namespace platform::mouse {

Backend* terminalBackend();

}  // namespace platform::mouse
