// The floating-point traps. A program's arithmetic that overflows, divides
// by zero or makes an invalid operation ends it with "Floating point error:
// ..." on stderr. Runtime code that must not trap (conversions of typed
// text, the math functions' own error reports) holds the traps while it
// works with a TrapHold.
#pragma once

#include <cstdint>

namespace platform::fpu {

void enableTraps();   // overflow, division by zero, invalid
void disableTraps();
bool trapsEnabled();

// Holds the traps for its lifetime; flags raised meanwhile are cleared, and
// the traps that were on come back on at the end. It only masks and restores
// the two control words (x87 and SSE), a few cycles, so a hot path such as
// reading one typed number may hold the traps for its whole run.
class TrapHold {
 public:
  TrapHold();
  ~TrapHold();
  TrapHold(const TrapHold&) = delete;
  TrapHold& operator=(const TrapHold&) = delete;

 private:
  uint16_t savedX87_;
  uint32_t savedSse_;
};

}  // namespace platform::fpu
