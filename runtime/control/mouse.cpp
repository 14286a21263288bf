// The mouse flags and the requests made on the platform's mouse driver.
// Each request is one set of four words (AX holds the function number).
#include "runtime/control/mouse.h"

#include "platform/input/mouse.h"
#include "runtime/testing.h"

namespace rt {
namespace {

// Both flags start at 0, so until mouseDetect has run the guarded operations send nothing, and
// mouseEnsureHidden has nothing to hide.
struct MouseState {
  int16_t mousePresent = 0;
  int16_t mouseCursorHidden = 0;
};
MouseState state;

using platform::mouse::MouseFunction;

// The same four words carry the question in and the answer out: the driver overwrites regs, and
// the copy returned holds its reply.
platform::mouse::Registers request(MouseFunction function, int16_t bx = 0, int16_t cx = 0,
                                   int16_t dx = 0) {
  platform::mouse::Registers regs{static_cast<int16_t>(function), bx, cx, dx};
  platform::mouse::request(regs);
  return regs;
}

}  // namespace

int16_t mousePresent() { return state.mousePresent; }
int16_t mouseCursorHidden() { return state.mouseCursorHidden; }

int16_t mouseDetect() {
  // Set whether or not a driver answers, so after detection mouseEnsureHidden sends nothing until
  // mouseShowCursor has run.
  state.mouseCursorHidden = 1;
  const platform::mouse::Registers answer = request(MouseFunction::reset);
  // Only an AX of exactly -1 counts as a mouse; the other guards compare with the 1 stored here.
  state.mousePresent = answer.ax == -1 ? 1 : 0;
  return state.mousePresent;
}

void mouseShowCursor() {
  if (state.mousePresent != 1) return;
  state.mouseCursorHidden = 0;
  request(MouseFunction::showCursor);
}

void mouseHideCursor() {
  if (state.mousePresent != 1) return;
  state.mouseCursorHidden = 1;
  request(MouseFunction::hideCursor);
}

void mouseEnsureHidden() {
  // The flag test is made here because mouseHideCursor itself sends a request at every call, even
  // when the cursor is already hidden.
  if (state.mousePresent == 1 && state.mouseCursorHidden == 0) mouseHideCursor();
}

void mouseRead(int16_t& x, int16_t& y, int16_t& buttons) {
  if (state.mousePresent != 1) {
    x = y = buttons = 0;
    return;
  }
  const platform::mouse::Registers answer = request(MouseFunction::readState);
  x = answer.cx;
  y = answer.dx;
  buttons = answer.bx;
}

void mouseSetPosition(const int16_t& x, const int16_t& y, const int16_t& extra) {
  // The words go in as BX, CX, DX, so extra comes before x and y.
  if (state.mousePresent == 1) request(MouseFunction::setPosition, extra, x, y);
}

void mouseMoveTo(const int16_t& x, const int16_t& y) {
  const int16_t extra = 0;
  mouseSetPosition(x, y, extra);
}

// Neither flag is read or changed here: a reset sent this way leaves mousePresent as mouseDetect
// set it.
void mouseCall(const int16_t& function, int16_t& a, int16_t& b, int16_t& c) {
  const auto f = static_cast<MouseFunction>(function);
  switch (f) {
    case MouseFunction::reset: {
      const platform::mouse::Registers answer = request(MouseFunction::reset);
      a = answer.ax;
      c = answer.bx;
      break;
    }
    case MouseFunction::showCursor:
    case MouseFunction::hideCursor: request(f); break;
    case MouseFunction::readState: {
      const platform::mouse::Registers answer = request(MouseFunction::readState);
      a = answer.cx;
      b = answer.dx;
      c = answer.bx;
      break;
    }
    case MouseFunction::setPosition:
    // Here a, b, c go in as BX, CX, DX, unlike readState's answer order: for setPosition x is b
    // and y is c.
    case MouseFunction::setSensitivity: request(f, a, b, c); break;
    case MouseFunction::readMotion: {
      const platform::mouse::Registers answer = request(MouseFunction::readMotion);
      a = answer.cx;
      b = answer.dx;
      break;
    }
    default: break;  // not a function of the driver: no request
  }
}

}  // namespace rt

namespace rt::testing {

void resetMouse() { state = MouseState{}; }

}  // namespace rt::testing
