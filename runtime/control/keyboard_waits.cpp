// Keyboard waits over the platform keyboard (its key-waiting test is where
// a pending Ctrl-C ends the program), the mouse layer and pause. Untimed
// waits look exactly as often and in the order the operations describe, but
// between two looks they block until input may have arrived, so waiting
// costs no processor time. Timed waits sleep through pause.
#include "runtime/control/keyboard_waits.h"

#include <algorithm>

#include "platform/input/key_codes.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/input/waits.h"
#include "platform/screen/screen.h"
#include "platform/system/clock.h"
#include "runtime/control/ending.h"
#include "runtime/control/helpers.h"
#include "runtime/control/mouse.h"
#include "runtime/testing.h"

namespace rt {
namespace {

constexpr int stepMs = 50;
constexpr int16_t escKey = platform::keyboard::key::esc;
constexpr int16_t mouseMoved = -8;

struct KeyboardWaitsState {
  int16_t mouseClickState = 0;  // 0 no poll yet, 1 idle, -b buttons held
  int16_t lastMouseX = 0;
  int16_t lastMouseY = 0;
};
KeyboardWaitsState state;

// Reads one folded code; a key must be waiting.
int16_t readFolded() {
  const uint8_t first = platform::waits::readKey();
  if (first != 0) return first;
  return static_cast<int16_t>(256 + platform::waits::readKey());
}

// The 50 ms steps of a timed wait, planned from its first step: each one
// sleeps until its planned time, so the time the looks take does not add
// up over the steps (on the virtual clock this is exactly 50 ms a step).
class Steps {
 public:
  Steps() : nextUs_(platform::clock::nowUs()) {}
  void wait() {
    nextUs_ += stepMs * 1000;
    const int64_t leftUs = nextUs_ - platform::clock::nowUs();
    const int64_t leftMs = (leftUs + 999) / 1000;  // never short of the plan
    pause(static_cast<int16_t>(std::clamp<int64_t>(leftMs, 0, stepMs)));
  }

 private:
  int64_t nextUs_;
};

void waitForKeyInput() { platform::waits::waitForInput(-1); }
void waitForKeyOrMouseInput() { platform::waits::waitForKeyOrMouse(); }

}  // namespace

void discardKeys() { flushKeyboard(); }

int16_t keyWaiting() { return platform::waits::keyWaiting() ? 1 : 0; }

int16_t readKeyCode() {
  if (!platform::waits::keyWaiting()) return 0;
  return readFolded();
}

int16_t pollKey(int16_t key) {
  if (key > 0) return readKeyCode() == key ? key : 0;
  if (key == 0) return readKeyCode();
  const int16_t c = readKeyCode();
  return c != 0 ? c : mousePoll();
}

int16_t quitOnKey(int16_t key) {
  if (key > 0) {
    if (!platform::waits::keyWaiting()) return 0;
    const int16_t c = readFolded();
    if (c == key) quitProgram();
    return c;
  }
  if (key == 0) {
    if (platform::waits::keyWaiting()) quitProgram();
    return 0;
  }
  if (platform::waits::keyWaiting()) quitProgram();
  if (mousePoll() != 0) quitProgram();
  return 0;
}

int16_t quitOnAnyKey() { return quitOnKey(0); }

int16_t waitForKey(int16_t key) {
  if (key > 0) {
    while (true) {
      if (platform::waits::keyWaiting()) {
        if (readFolded() == key) return key;
      } else {
        waitForKeyInput();
      }
    }
  }
  if (key == 0) {
    while (!platform::waits::keyWaiting()) waitForKeyInput();
    return readFolded();
  }
  while (true) {
    if (platform::waits::keyWaiting()) return readFolded();
    const int16_t m = mousePoll();
    if (m != 0) return m;
    waitForKeyOrMouseInput();
  }
}

int16_t waitForAnyKey() { return waitForKey(0); }

int16_t waitForKeyTimed(int16_t key, int16_t ms) {
  const int steps = ms / stepMs;
  pause(static_cast<int16_t>(ms % stepMs));
  Steps step;
  int16_t c = readKeyCode();
  if (key > 0) {
    for (int i = 0; i < steps; ++i) {
      if (c == key) return c;
      step.wait();
      c = readKeyCode();
    }
    return c == key ? c : 0;
  }
  if (key == 0) {
    for (int i = 0; i < steps; ++i) {
      if (c != 0) return c;
      step.wait();
      c = readKeyCode();
    }
    return c;
  }
  int16_t m = mousePoll();
  for (int i = 0; i < steps; ++i) {
    if (c != 0) return c;
    if (m != 0) return m;
    step.wait();
    c = readKeyCode();
    m = mousePoll();
  }
  return c != 0 ? c : m;
}

void waitForEnd() {
  const int16_t anyKey = 0;
  waitForEndOn(anyKey);
}

void waitForEndOn(const int16_t& key) {
  const int16_t wanted = key;
  if (wanted > 0) {
    while (true) {
      if (platform::waits::keyWaiting()) {
        if (pollKey(wanted) != 0) quitProgram();
      } else {
        waitForKeyInput();
      }
    }
  }
  if (wanted == 0) {
    while (!platform::waits::keyWaiting()) waitForKeyInput();
    quitProgram();
  }
  while (true) {
    quitOnKey(-1);
    waitForKeyOrMouseInput();
  }
}

int16_t pauseOrQuit(int16_t key, int16_t ms) {
  const int steps = ms / stepMs;
  const int16_t rest = static_cast<int16_t>(ms % stepMs);
  Steps step;
  if (key > 0) {
    for (int i = 0; i < steps; ++i) {
      if (readKeyCode() == key) quitProgram();
      step.wait();
    }
    const int16_t c = readKeyCode();
    if (c == key) quitProgram();
    pause(rest);
    return c;
  }
  if (key == 0) {
    for (int i = 0; i < steps; ++i) {
      if (readKeyCode() != 0) quitProgram();
      step.wait();
    }
    if (readKeyCode() != 0) quitProgram();
    pause(rest);
    return 0;
  }
  for (int i = 0; i < steps; ++i) {
    quitOnKey(-1);
    step.wait();
  }
  quitOnKey(-1);
  pause(rest);
  return 0;
}

int16_t waitForClick(int16_t button) {
  if (button == 3) {
    int16_t x = 0, y = 0, b = 0;
    while (true) {
      mouseRead(x, y, b);
      if (b == 3) break;
      quitOnKey(escKey);
      waitForKeyOrMouseInput();
    }
    while (true) {
      mouseRead(x, y, b);
      if (b == 0) return 3;
      quitOnKey(escKey);
      waitForKeyOrMouseInput();
    }
  }
  while (true) {
    quitOnKey(escKey);
    const int16_t m = mousePoll();
    if (m != 0) {
      if ((button < 0 || button > 3) && m == mouseMoved) return 0;
      if (button == 0 && (m == -1 || m == -2 || m == -3)) return static_cast<int16_t>(-m);
      if (button != 0 && m == -button) return button;
    }
    waitForKeyOrMouseInput();
  }
}

int16_t waitForAnyClick() { return waitForClick(0); }

int16_t mousePoll() {
  int16_t x = 0, y = 0, b = 0;
  mouseRead(x, y, b);
  if (state.mouseClickState < 0 && b == 0) {
    const int16_t click = state.mouseClickState;
    state.lastMouseX = x;
    state.lastMouseY = y;
    state.mouseClickState = 1;
    return click;
  }
  if (state.mouseClickState == 0) {  // the first poll: from here on nothing has moved
    state.lastMouseX = x;
    state.lastMouseY = y;
    state.mouseClickState = 1;
  }
  if (b != 0) {
    state.mouseClickState = static_cast<int16_t>(-b);
    return 0;
  }
  if (x != state.lastMouseX || y != state.lastMouseY) {
    state.lastMouseX = x;
    state.lastMouseY = y;
    return mouseMoved;
  }
  return 0;
}

int16_t keyIs(int16_t raw) {
  if (!platform::waits::keyWaiting()) return 0;
  return platform::waits::readKey() == raw ? 1 : 0;
}

int16_t readKey() { return platform::waits::readKey(); }

int16_t waitForChar(int16_t raw) {
  while (platform::waits::readKey() != raw) {
  }
  return raw;
}

int16_t readKeyIfAny() { return platform::waits::keyWaiting() ? readKey() : 0; }

void promptToContinue() {
  platform::screen::write("Press any key to continue . . .");
  platform::screen::endLine();
  waitForKey(0);
  platform::screen::endLine();
}

}  // namespace rt

namespace rt::testing {

void resetKeyboardWaits() { state = KeyboardWaitsState{}; }

}  // namespace rt::testing
