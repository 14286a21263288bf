// The input error report. The pointer's corner stands under the offending
// character: from the left of it (message, two line pieces, ┘) when that
// column is 40 or more, from the right of it (└, two line pieces, message)
// otherwise, so the report never runs off the 80 columns. The characters are
// code page 437's 192 (└), 196 (─) and 217 (┘). The 440 Hz tone sounds while
// the text is written and 100 ms after, then 280 Hz for 150 ms.
#include "runtime/console/input_error_report.h"

#include "platform/screen/screen.h"
#include "runtime/console/number_scanning.h"
#include "runtime/control/helpers.h"
#include "runtime/strings/substrings.h"

namespace rt {
namespace {

constexpr uint8_t cornerUpRight = 192;  // └
constexpr uint8_t horizontal = 196;     // ─
constexpr uint8_t cornerUpLeft = 217;   // ┘

constexpr int leftThreshold = 40;

// A column for the cursor move; one far outside the screen (a prompt longer
// than the row) stays outside, so the move leaves the cursor in column 1.
int16_t columnOf(int column) { return static_cast<int16_t>(column > 32767 ? 0 : column); }

}  // namespace

void reportBadNumber(const RtString& prompt, const int16_t& startColumn, const int16_t& code) {
  if (code == nothingTyped) return;
  toneOn(440);
  const char* message = code < 0 ? "[Missing a number]" : "[Invalid character]";
  const RtString messageText(message);
  const int width = strLen(messageText) + 2;
  const int position = code < 0 ? -code : code;
  const int target = strLen(prompt) + position + startColumn;
  if (target >= leftThreshold) {
    setCursorColumn(columnOf(target - width));
    platform::screen::write(detail::terminatedText(messageText));
    platform::screen::put(horizontal);
    platform::screen::put(horizontal);
    platform::screen::put(cornerUpLeft);
  } else {
    setCursorColumn(columnOf(target));
    platform::screen::put(cornerUpRight);
    platform::screen::put(horizontal);
    platform::screen::put(horizontal);
    platform::screen::write(detail::terminatedText(messageText));
  }
  platform::screen::endLine();
  platform::screen::endLine();
  pause(100);
  toneOn(280);
  pause(150);
  toneOff();
}

}  // namespace rt
