// The floating-point traps. A program's arithmetic that overflows, divides
// by zero or makes an invalid operation ends it with "Floating point error:
// ..." on stderr. Runtime code that must not trap (conversions of typed
// text, the math functions' own error reports) holds the traps while it
// works, with held() for arithmetic of its own and a TrapHold around calls
// into other libraries.
//
// Since the program runs with the traps on, the whole tree is compiled with
// trapping floating-point semantics (CMakeLists.txt): the optimiser may not
// compute an operation ahead of the test that guards it, so a guard such as
// "not a NaN" or "below the overflow threshold" really keeps the trap away.
#pragma once

#include <cstdint>
#include <type_traits>

namespace platform::fpu {

void enableTraps();  // overflow, division by zero, invalid
void disableTraps();
bool trapsEnabled();

// Holds the traps for its lifetime; flags raised meanwhile are cleared, and
// the traps that were on come back on at the end. It only masks and restores
// the two control words (x87 and SSE), a few cycles, so a hot path such as
// reading one typed number may hold the traps for its whole run.
//
// The control-word changes are calls the optimiser cannot see into, so the
// calls made inside a hold stay inside it; arithmetic written in place does
// not: nothing ties a register computation to the control words, and either
// compiler may schedule it before the hold or after it. Such work goes
// through held().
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

namespace detail {
// An empty asm statement that claims to change the value in memory and to
// touch all memory: whatever is computed from the value comes after it,
// whatever the value is computed from comes before it, and a volatile asm
// keeps its place among the calls around it.
template <class T>
inline void pinned(T& value) {
  asm volatile("" : "+m"(value) : : "memory");
}
}  // namespace detail

// work(args...) computed with the traps held. What the work computes from
// (a lambda's captures, the arguments) enters the hold, and the result
// leaves it, through pinned(), so no part of the computation can move
// across the control-word changes. A plain function holds nothing of its
// own and is called directly, so it can still be inlined.
template <class Work, class... Args>
auto held(Work work, Args... args) {
  TrapHold hold;
  if constexpr (!std::is_pointer_v<Work>) detail::pinned(work);
  (detail::pinned(args), ...);
  auto result = work(args...);
  detail::pinned(result);
  return result;
}

}  // namespace platform::fpu
