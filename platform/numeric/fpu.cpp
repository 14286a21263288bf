// Floating-point trap control, on the control words directly, as glibc's
// feenableexcept does on x86-64: x87 control word bits 0-5 and MXCSR bits
// 7-12 are the exception masks, MXCSR bits 0-5 its sticky flags. Done here
// rather than by the C library's calls, which live in libm: the program
// would load it at every start for these few instructions.
#include "platform/numeric/fpu.h"

#include <fenv.h>

namespace platform::fpu {
namespace {

constexpr unsigned trapped = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

uint16_t x87Control() {
  uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

uint32_t sseControl() {
  uint32_t word = 0;
  asm volatile("stmxcsr %0" : "=m"(word));
  return word;
}

void setControls(uint16_t x87, uint32_t sse) {
  asm volatile("fldcw %0" : : "m"(x87) : "memory");
  asm volatile("ldmxcsr %0" : : "m"(sse) : "memory");
}

}  // namespace

// The flags raised before are cleared first, so none fires at once.
void enableTraps() {
  asm volatile("fnclex" : : : "memory");
  setControls(static_cast<uint16_t>(x87Control() & ~trapped),
              (sseControl() & ~uint32_t{FE_ALL_EXCEPT}) & ~(uint32_t{trapped} << 7));
}

void disableTraps() {
  setControls(static_cast<uint16_t>(x87Control() | FE_ALL_EXCEPT),
              sseControl() | (uint32_t{FE_ALL_EXCEPT} << 7));
}

bool trapsEnabled() { return (~x87Control() & trapped) != 0; }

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
