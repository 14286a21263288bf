// The waits over the keyboard's queue and backend, the display, the clock,
// the speaker (whose resting device an untimed wait lets go) and the mouse
// driver's changes.
#include "platform/input/waits.h"

#include <algorithm>

#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/screen/display.h"
#include "platform/sound/speaker.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"

namespace platform::waits {

bool keyWaiting() {
  display::refresh();
  const keyboard::Look look = keyboard::look();
  if (look == keyboard::Look::ctrlC) process::systemBreak();
  return look == keyboard::Look::key;
}

// A key typed ahead is taken at once: the display is brought up to date
// when the program has caught up with the keys, before it waits, rather
// than once for every key of a paste or of keys typed together.
uint8_t readKey() {
  if (keyboard::queueEmpty()) {
    display::refresh();
    do {
      blockForInput();
    } while (keyboard::queueEmpty());
  }
  return keyboard::take();
}

void waitForInput(int timeoutMs) {
  display::refresh();
  if (!keyboard::queueEmpty()) return;
  keyboard::Backend* keys = keyboard::backend();
  if (keys == nullptr) {
    if (timeoutMs < 0) process::inputEnded();
    return;
  }
  if (timeoutMs < 0) {
    blockForInput();
  } else {
    keys->pump(timeoutMs);
  }
}

// While the audio device is held after the last sound, the wait lasts only
// until the device may be let go and returns, so its caller looks again as
// after any wake; then it lets the device go and blocks.
void blockForInput() {
  keyboard::Backend* keys = keyboard::backend();
  if (keys == nullptr) process::inputEnded();
  const int restMs = speaker::msUntilRest();
  if (restMs > 0) {
    const int bellMs = speaker::hold();  // the device still while it waits
    keys->pump(bellMs > 0 ? std::min(bellMs, restMs) : restMs);
    return;
  }
  if (restMs == 0) speaker::rest();
  keys->pump(-1);
}

void takeInput() {
  keyboard::Backend* keys = keyboard::backend();
  if (keys == nullptr) return;
  keys->pump(0);
  if (keyboard::breakQueued()) process::systemBreak();
}

void delayMs(int ms) {
  display::refresh();
  if (ms <= 0) return;
  keyboard::idle();
  if (const int bellMs = speaker::hold(); bellMs > 0 && bellMs < ms) {
    clock::sleepMs(bellMs);
    ms -= bellMs;
    speaker::hold();
  }
  clock::sleepMs(ms);
}

void waitForKeyOrMouse() {
  if (!mouse::changedSinceRead()) waitForInput(-1);
}

void waitForMouse() {
  if (!mouse::changedSinceRead()) blockForInput();
}

}  // namespace platform::waits
