// The mouse driver's own state and its seven functions. Backends only
// report where the device is; everything a program can ask is answered
// here, the same for every backend.
#include "platform/input/mouse.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/testing/testing.h"

namespace platform::mouse {
namespace {

constexpr int standardSpeed = 50;
constexpr int defaultThreshold = 64;  // mickeys per second
constexpr int mickeysAcross = 1;      // per driver unit: 8 per 8 units
constexpr int mickeysDown = 2;        // 16 per 8 units

// All the functions below share this one record: report() writes what the device did, request()
// reads or changes it for the program, and drawPointer() passes the cursor on to the backend.
struct DriverState {
  Backend* backend = nullptr;
  int x = 0;
  int y = 0;
  int buttons = 0;
  int shownLevel = -1;  // the cursor shows at 0; each hide lowers it
  // Kept multiplied by 50 so that changing the speed loses no fractions: 8 units across add 400,
  // which reads as 8 at speed 50 and as 4 at speed 100.
  int64_t motionX = 0;  // mickeys x the standard speed, not yet read
  int64_t motionY = 0;
  int speedX = standardSpeed;
  int speedY = standardSpeed;
  int threshold = defaultThreshold;
  bool pointerDrawn = false;
  bool changedSinceRead = false;
  std::vector<Registers> log;
};
constinit DriverState state;

int16_t clamp16(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

bool textMode() { return !graphics::isOpen(); }

// In text mode the driver keeps positions on cell boundaries.
int snapX(int x) { return textMode() ? x & ~7 : x; }
int snapY(int y) { return textMode() ? y & ~7 : y; }

// Clamps before snapping; snapping only lowers a value, so the result stays on the screen. In text
// mode x = 700 becomes 639, then 632, the start of column 80. Callers redraw the cursor
// themselves.
void placeAt(int x, int y) {
  state.x = snapX(std::clamp(x, 0, screenWidth() - 1));
  state.y = snapY(std::clamp(y, 0, screenHeight() - 1));
}

// Shows the cursor at its cell, or hides it, when that changed.
void drawPointer() {
  if (state.backend == nullptr) return;
  if (state.shownLevel >= 0) {
    state.backend->showPointer(state.x / 8 + 1, state.y / cellHeightUnits() + 1);
    state.pointerDrawn = true;
  } else if (state.pointerDrawn) {
    // Sent only if this backend has been shown a cursor, so repeated hides reach it once.
    state.backend->showPointer(0, 0);
    state.pointerDrawn = false;
  }
}

void resetDriver(Registers& regs) {
  if (state.backend == nullptr || !state.backend->installed()) {
    regs.ax = 0;
    regs.bx = 0;
    return;
  }
  state.backend->enable();
  // The level must drop before drawPointer(), which then takes a visible cursor off the screen.
  state.shownLevel = -1;
  drawPointer();
  // In text mode the middle row position, 100, snaps to 96.
  placeAt(screenWidth() / 2, screenHeight() / 2);
  state.motionX = state.motionY = 0;
  state.speedX = state.speedY = standardSpeed;
  state.threshold = defaultThreshold;
  regs.ax = -1;
  regs.bx = 3;
}

// Takes out whole mickeys and leaves the remainder for the next read: 450 at speed 100 answers 4
// and keeps 50. The speeds are never below 1, so the division is defined. A count beyond 16 bits
// is cut to the limit, and the excess is not kept.
void readMotion(Registers& regs) {
  const int64_t x = state.motionX / state.speedX;
  const int64_t y = state.motionY / state.speedY;
  state.motionX -= x * state.speedX;
  state.motionY -= y * state.speedY;
  regs.cx = clamp16(x);
  regs.dx = clamp16(y);
}

bool installed() { return state.backend != nullptr && state.backend->installed(); }

}  // namespace

void setBackend(Backend* backend) {
  state.backend = backend;
  // The new backend has shown nothing yet, so it must not be asked to hide a cursor.
  state.pointerDrawn = false;
}

Backend* backend() { return state.backend; }

void request(Registers& regs) {
  // Logged before anything is answered, so the log holds the words as the program passed them,
  // even with no driver.
  state.log.push_back(regs);
  const auto function = static_cast<MouseFunction>(regs.ax);
  if (function != MouseFunction::reset && !installed()) return;  // no driver: nothing answers
  // The backend may call report() from inside update(), so this has to come before the state is
  // read below.
  if (function == MouseFunction::readState || function == MouseFunction::readMotion)
    state.backend->update();
  switch (function) {
    case MouseFunction::reset: resetDriver(regs); break;
    case MouseFunction::showCursor:
      // Shows beyond level 0 are not counted, but hides are: after a reset (-1) and one more hide
      // (-2), it takes two shows to bring the cursor back.
      if (state.shownLevel < 0) ++state.shownLevel;
      drawPointer();
      break;
    case MouseFunction::hideCursor:
      if (state.shownLevel > std::numeric_limits<int16_t>::min()) --state.shownLevel;
      drawPointer();
      break;
    case MouseFunction::readState:
      state.changedSinceRead = false;
      regs.bx = static_cast<int16_t>(state.buttons);
      regs.cx = static_cast<int16_t>(state.x);
      regs.dx = static_cast<int16_t>(state.y);
      break;
    case MouseFunction::setPosition:
      // A move by the program adds no motion and does not set changedSinceRead; only report()
      // does.
      placeAt(regs.cx, regs.dx);
      drawPointer();
      break;
    case MouseFunction::readMotion: readMotion(regs); break;
    case MouseFunction::setSensitivity:
      state.speedX = std::clamp<int>(regs.bx, 1, 100);
      state.speedY = std::clamp<int>(regs.cx, 1, 100);
      state.threshold = regs.dx;
      break;
    default: break;
  }
}

// Motion is measured between the clamped and snapped positions, so in text mode movement within a
// cell counts nothing, nor does pushing against a screen edge.
void report(int x, int y, int buttons) {
  const int oldX = state.x;
  const int oldY = state.y;
  placeAt(x, y);
  state.motionX += static_cast<int64_t>(state.x - oldX) * mickeysAcross * standardSpeed;
  state.motionY += static_cast<int64_t>(state.y - oldY) * mickeysDown * standardSpeed;
  const int oldButtons = state.buttons;
  state.buttons = buttons & 7;
  if (state.x != oldX || state.y != oldY) drawPointer();
  if (state.x != oldX || state.y != oldY || state.buttons != oldButtons)
    state.changedSinceRead = true;
}

int screenWidth() { return graphics::width; }
int screenHeight() { return textMode() ? 25 * 8 : graphics::height; }
int cellHeightUnits() { return textMode() ? 8 : graphics::cellHeight; }

bool changedSinceRead() { return state.changedSinceRead; }

void stop() {
  if (state.backend != nullptr) state.backend->stop();
}

bool cursorShown() { return state.shownLevel >= 0; }

}  // namespace platform::mouse

namespace platform::testing {

// No backend, driver state as at power-on.
void resetMouse() { mouse::state = mouse::DriverState{}; }

// Refers to the live log: later requests append to it, and resetMouse() empties it.
const std::vector<mouse::Registers>& mouseRequests() { return mouse::state.log; }

}  // namespace platform::testing
