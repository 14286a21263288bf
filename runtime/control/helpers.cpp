// Cursor, tone and delay helpers over the screen model, the speaker, the
// clock and the graphics library. A position outside the screen leaves the
// cursor where it is: the screen's set-cursor service sees to that.
#include "runtime/control/helpers.h"

#include "platform/graphics/graphics.h"
#include "platform/input/waits.h"
#include "platform/screen/screen.h"
#include "platform/sound/speaker.h"
#include "runtime/control/graphics_mode.h"

namespace rt {

void clearScreen() {
  if (isGraphicsActive() != 0) {
    platform::graphics::clearDevice();
  } else {
    platform::screen::clear();
  }
}

void setCursorColumn(const int16_t& column) {
  const int row = platform::screen::cursorRow();
  platform::screen::setCursor(column, row);
}

void setCursorRow(const int16_t& row) {
  const int column = platform::screen::cursorColumn();
  platform::screen::setCursor(column, row);
}

void setCursorPosition(const int16_t& column, const int16_t& row) {
  platform::screen::setCursor(column, row);
}

int16_t cursorColumn() { return static_cast<int16_t>(platform::screen::cursorColumn()); }
int16_t cursorRow() { return static_cast<int16_t>(platform::screen::cursorRow()); }

void toneOn(const int16_t& frequencyHz) {
  if (frequencyHz >= 1) {
    platform::speaker::toneOn(frequencyHz);
  } else {
    toneOff();
  }
}

void toneOff() { platform::speaker::toneOff(); }

void pause(const int16_t& ms) {
  if (ms >= 1) platform::waits::delayMs(ms);
}

}  // namespace rt
