// The floating-point traps. A program's arithmetic that overflows, divides
// by zero or makes an invalid operation ends it with "Floating point error:
// ..." on stderr. Runtime code that must not trap (conversions of typed
// text, the math functions' own error reports) holds the traps while it
// works with a TrapHold.
#pragma once

#include <fenv.h>

namespace platform::fpu {

void enableTraps();   // overflow, division by zero, invalid
void disableTraps();
bool trapsEnabled();

// Holds the traps for its lifetime; flags raised meanwhile are cleared, and
// the traps that were on come back on at the end.
class TrapHold {
 public:
  TrapHold();
  ~TrapHold();
  TrapHold(const TrapHold&) = delete;
  TrapHold& operator=(const TrapHold&) = delete;

 private:
  fenv_t saved_;
};

}  // namespace platform::fpu
