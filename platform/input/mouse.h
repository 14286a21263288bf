// The mouse driver: the seven driver functions a program may request
// (0 reset and status, 1 show cursor, 2 hide cursor, 3 position and buttons,
// 4 set position, 11 motion counters, 26 sensitivity), each one set of four
// 16-bit words in and out. The driver keeps the position, the buttons, the
// cursor's show/hide level, the motion counters and the sensitivity; a
// backend tells it what the pointing device does.
//
// Units: in text mode a cell is 8x8 units (column c, row r at x = 8(c-1),
// y = 8(r-1)); in graphics mode units are pixels. Motion counts are
// mickeys: 8 per 8 units across, 16 per 8 units down, at the standard
// sensitivity of 50 (a count is movement x 50 / speed).
//
// Backends: the terminal (xterm mouse reports), the script (tests), and the
// graphics window. With no backend there is no driver: the reset answers
// status 0.
#pragma once

#include <cstdint>

namespace platform::mouse {

// The driver functions, by the number a request holds in AX.
enum class MouseFunction : int16_t {
  reset = 0,
  showCursor = 1,
  hideCursor = 2,
  readState = 3,
  setPosition = 4,
  readMotion = 11,
  setSensitivity = 26,
};

struct Registers {
  int16_t ax = 0;
  int16_t bx = 0;
  int16_t cx = 0;
  int16_t dx = 0;
};

struct Backend {
  virtual ~Backend() = default;
  // Whether a pointing device is there (the reset's answer).
  virtual bool installed() = 0;
  // Called at a reset: start reporting (terminal: switch reporting on).
  virtual void enable() {}
  // Bring reports that have arrived into the driver without waiting.
  virtual void update() {}
  // The driver's cursor is shown at a cell (1-based), or hidden (0, 0).
  virtual void showPointer(int column, int row) {}
  // The program is ending: stop reporting. Safe to call more than once.
  virtual void stop() {}
};

void setBackend(Backend* backend);  // null: no driver
Backend* backend();

// One driver request: regs.ax holds the function; the answer comes back in
// the same words. Other function numbers are left unanswered (no change).
void request(Registers& regs);

// For backends: the device is at x, y (driver units, clamped to the virtual
// screen) with these buttons (bit 1 left, 2 right, 4 middle).
void report(int x, int y, int buttons);

// The driver's virtual screen: 640x200 in text mode, 640x480 in graphics.
int screenWidth();
int screenHeight();
// Driver units of one text cell: 8x8 in text mode, 8x16 in graphics.
int cellHeightUnits();

// Whether the position or the buttons changed since the program last read
// them (function 3): the waits between looks return at once then
// (platform/input/waits.h).
bool changedSinceRead();

// The program is ending: the backend stops reporting.
void stop();

// Whether the driver's cursor shows (its show level is 0).
bool cursorShown();

}  // namespace platform::mouse
