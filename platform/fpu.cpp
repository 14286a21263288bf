// Floating-point trap control (glibc's feenableexcept on x86-64).
#include "platform/fpu.h"

namespace platform::fpu {
namespace {
constexpr int trapped = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
}

void enableTraps() {
  // A flag left from earlier arithmetic could trap once its exception is unmasked, so old flags go
  // first.
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(trapped);
}

void disableTraps() { fedisableexcept(FE_ALL_EXCEPT); }

bool trapsEnabled() { return (fegetexcept() & trapped) != 0; }

TrapHold::TrapHold() { feholdexcept(&saved_); }

TrapHold::~TrapHold() {
  feclearexcept(FE_ALL_EXCEPT);
  // Unlike feupdateenv, this does not raise the held exceptions again.
  fesetenv(&saved_);
}

}  // namespace platform::fpu
