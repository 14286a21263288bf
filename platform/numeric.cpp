// Numeric library services.
#include "platform/numeric.h"

#include <cmath>
#include <limits>

#include "platform/fpu.h"

namespace platform::numeric {
namespace {

// 10^0 .. 10^27 are exact in a 64-bit significand (5^27 < 2^64).
constexpr int exactLimit = 27;

struct PowerTable {
  long double values[exactLimit + 1];
  constexpr PowerTable() : values() {
    long double p = 1.0L;
    for (int i = 0; i <= exactLimit; ++i) {
      values[i] = p;
      // Every product up to 10^27 is exact, so no rounding error builds up; the last pass also
      // forms 10^28, which is inexact but never stored.
      p *= 10.0L;
    }
  }
};
constexpr PowerTable table;

}  // namespace

long double powerOfTen(int exponent) {
  if (exponent < -4932) return 0.0L;
  if (exponent > 4932) return std::numeric_limits<long double>::infinity();
  if (exponent >= 0 && exponent <= exactLimit) return table.values[exponent];
  // Must precede the pow call: 10^-4932 is already subnormal (the smallest normal is about
  // 3.4e-4932), so pow can raise underflow as well as inexact.
  fpu::TrapHold hold;
  return std::pow(10.0L, static_cast<long double>(exponent));
}

}  // namespace platform::numeric
