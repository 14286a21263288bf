// The line editor. The typed count is the number of characters in the line
// and the number of columns the cursor has moved right since typing began;
// every cursor move is computed from the cursor's current position, and the
// row after each echo tells whether the line still stands on its row.
#include "runtime/console/line_editor.h"

#include "platform/input/key_codes.h"
#include "platform/screen/screen.h"
#include "runtime/control/ending.h"
#include "runtime/control/helpers.h"
#include "runtime/control/keyboard_waits.h"
#include "runtime/strings/substrings.h"
#include "runtime/testing.h"

namespace rt {
namespace {

namespace key = platform::keyboard::key;
namespace scan = platform::keyboard::scan;

struct LineEditorState {
  RtString previousLine;
  int16_t clearPreviousLine = 1;
  int16_t inputCancelled = 0;
};
LineEditorState state;

// One call's line and where it began.
struct Edit {
  RtString line;
  int16_t typed = 0;
  int startRow = 0;
  char buffer[2] = {0, 0};  // a typed character as a one-character text
};

bool leftTheRow(const Edit& edit) { return platform::screen::cursorRow() != edit.startRow; }

[[noreturn]] void breakLine() {
  toneOn(1000);
  platform::screen::write("<Ctrl-C>");
  platform::screen::endLine();
  pause(100);
  endWithPrompt(1);
}

void takeBack(Edit& edit) {
  platform::screen::setCursor(platform::screen::cursorColumn() - 1, platform::screen::cursorRow());
  platform::screen::clearToEndOfRow();
  assign(edit.line, strMid(edit.line, 0, static_cast<int16_t>(edit.typed - 2)));
  edit.typed = static_cast<int16_t>(edit.typed - 1);
}

void wipe(Edit& edit) {
  platform::screen::setCursor(platform::screen::cursorColumn() - edit.typed,
                              platform::screen::cursorRow());
  platform::screen::clearToEndOfRow();
  assignText(edit.line, "");
  state.inputCancelled = 1;
}

// False when the echo left the row.
bool append(Edit& edit, int code) {
  edit.buffer[0] = static_cast<char>(code);
  assign(edit.line, concatText(edit.line, edit.buffer));
  platform::screen::put(static_cast<uint8_t>(code));
  edit.typed = static_cast<int16_t>(edit.typed + 1);
  return !leftTheRow(edit);
}

// The character of the previous line at the typed count, if it has one.
bool recall(Edit& edit) {
  RtString next = strMid(state.previousLine, edit.typed, edit.typed);
  platform::screen::write(detail::terminatedText(next));
  const int16_t length = strLen(next);
  assign(edit.line, concat(edit.line, next));
  edit.typed = static_cast<int16_t>(edit.typed + length);
  return !leftTheRow(edit);
}

RtString accept(const Edit& edit) {
  platform::screen::endLine();
  if (compareText(edit.line, "") != 0) state.previousLine = edit.line;
  return RtString(edit.line);
}

}  // namespace

RtString editLine() {
  if (state.clearPreviousLine != 0) assignText(state.previousLine, "");
  state.clearPreviousLine = 0;
  state.inputCancelled = 0;

  Edit edit;
  edit.startRow = platform::screen::cursorRow();
  for (;;) {
    const int code = readKey();
    if (code == 0) {
      const int scanCode = readKey();
      if (scanCode == scan::left && edit.typed > 0) {
        takeBack(edit);
      } else if (scanCode == scan::right && !recall(edit)) {
        return RtString();
      }
      continue;
    }
    if (code == key::ctrlC) breakLine();
    if (code == key::backspace) {
      if (edit.typed > 0) takeBack(edit);
    } else if (code == key::enter) {
      return accept(edit);
    } else if (code == key::esc) {
      wipe(edit);
      return accept(edit);
    } else if (code >= 32 && code <= 127) {
      if (!append(edit, code)) return RtString();
    }
  }
}

const RtString& previousLine() { return state.previousLine; }
int16_t clearPreviousLine() { return state.clearPreviousLine; }
int16_t inputCancelled() { return state.inputCancelled; }

}  // namespace rt

namespace rt::testing {

void resetLineEditor() {
  assignText(state.previousLine, "");
  state.clearPreviousLine = 1;
  state.inputCancelled = 0;
}

}  // namespace rt::testing
