// The line editor: reads one line from the keyboard and echoes it while it
// is typed, right after whatever the caller wrote (its prompt). Editing
// happens only at the end of the line:
//
//   32-127       appended and echoed (127 too)
//   Backspace 8, Left arrow     take back the last character
//   Right arrow  recall the next character of the previous accepted line
//   Enter 13     accept: line end, the line is returned and remembered
//   Esc 27       wipe what was typed, line end, the empty text, inputCancelled
//   Ctrl-C 3     "<Ctrl-C>", a 1000 Hz beep, the program ends with code 1
//   anything else (Tab, 128-255, other extended keys) is ignored
//
// A line must stay on the row where typing began: an echo that moves the
// cursor to another row ends the call at once with the empty text and no
// line end. On the bottom row the screen scrolls and the row number stays,
// so editing goes on there.
#pragma once

#include <cstdint>

#include "runtime/strings/rt_string.h"

namespace rt {

RtString editLine();

// The last non-empty line accepted with Enter (what the Right arrow recalls).
const RtString& previousLine();
// When set at the start of a call, previousLine is emptied first; every
// call clears it. Starts at 1.
int16_t clearPreviousLine();
// 1 exactly when the most recent call ended with Esc.
int16_t inputCancelled();

}  // namespace rt
