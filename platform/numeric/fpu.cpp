// Floating-point trap control (glibc's feenableexcept on x86-64). The hold
// works on the control words directly: x87 control word bits 0-5 and MXCSR
// bits 7-12 are the exception masks, MXCSR bits 0-5 its sticky flags.
#include "platform/numeric/fpu.h"

#include <fenv.h>

namespace platform::fpu {
namespace {
constexpr int trapped = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
}

void enableTraps() {
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(trapped);
}

void disableTraps() { fedisableexcept(FE_ALL_EXCEPT); }

bool trapsEnabled() { return (fegetexcept() & trapped) != 0; }

// The control-word changes claim all memory, so no load or store of the
// caller's moves across them even where these calls are inlined.
TrapHold::TrapHold() {
  asm volatile("fnstcw %0" : "=m"(savedX87_));
  asm volatile("stmxcsr %0" : "=m"(savedSse_));
  uint16_t x87 = savedX87_ | 0x3F;
  uint32_t sse = savedSse_ | 0x1F80;
  asm volatile("fldcw %0" : : "m"(x87) : "memory");
  asm volatile("ldmxcsr %0" : : "m"(sse) : "memory");
}

// The flags raised while held are cleared before the masks come back, so an
// unmasked exception cannot fire late for something the holder dealt with.
TrapHold::~TrapHold() {
  asm volatile("fnclex" : : : "memory");
  uint32_t sse = savedSse_ & ~uint32_t{0x3F};
  asm volatile("ldmxcsr %0" : : "m"(sse) : "memory");
  asm volatile("fldcw %0" : : "m"(savedX87_) : "memory");
}

}  // namespace platform::fpu
