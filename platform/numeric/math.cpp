// The mathematical library over the C library (glibc's libm).
//
// Each function first looks at the bits of its arguments. Inside the
// ordinary range the C library's answer is final and raises nothing but
// "inexact", so the argument goes straight through with no trap hold (a hold
// costs far more than a sine). Outside it, a slow path holds the traps,
// keeps errno as it was, lets the C library compute, and then classifies
// what happened by the arguments and the result: the error line, errno and
// the substitute value, or the silent underflow. NaN arguments are quietened
// by setting their quiet bit, which raises nothing.
#include "platform/numeric/math.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "platform/numeric/fpu.h"
#include "platform/system/standard_output.h"

namespace platform::math {
namespace {

using Function = double (*)(double);

using detail::bitsOf;
using detail::infinityBits;
using detail::magnitudeOf;
using detail::smallestNormalBits;

constexpr uint64_t signBit = 0x8000'0000'0000'0000ULL;
constexpr uint64_t quietBit = 0x0008'0000'0000'0000ULL;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr bool isNaN(double x) { return magnitudeOf(x) > infinityBits; }
constexpr bool isInfinite(double x) { return magnitudeOf(x) == infinityBits; }
constexpr bool isNegative(double x) { return (bitsOf(x) & signBit) != 0; }
constexpr bool isZero(double x) { return magnitudeOf(x) == 0; }
// Below the normal range but not zero.
constexpr bool isSubnormal(double x) {
  return magnitudeOf(x) != 0 && magnitudeOf(x) < smallestNormalBits;
}
double quiet(double x) { return std::bit_cast<double>(bitsOf(x) | quietBit); }
double signedZero(double like) { return std::bit_cast<double>(bitsOf(like) & signBit); }

enum Kind { domain, singularity, overflow, partialLoss };

[[gnu::cold, gnu::noinline]] double fail(const char* name, Kind kind, double substitute) {
  static const char* const words[] = {"DOMAIN", "SING", "OVERFLOW", "PLOSS"};
  standard_output::release();  // the lines before it go first
  std::fprintf(stderr, "%s: %s error\n", name, words[kind]);
  errno = kind == overflow ? ERANGE : EDOM;
  return substitute;
}

// The C library's result computed with the traps held and errno kept.
template <class Compute>
double held(Compute compute) {
  const int savedErrno = errno;
  const double value = fpu::held(compute);
  errno = savedErrno;
  return value;
}

// The underflow rule: a result below the normal range from arguments that
// were not themselves below it becomes 0.
double underflowChecked(double value, double a, double b) {
  if (isSubnormal(value) && !isSubnormal(a) && !isSubnormal(b)) return signedZero(value);
  return value;
}

double trigSlow(Function f, const char* name, double x) {
  if (isNaN(x)) return quiet(x);
  if (isInfinite(x)) return fail(name, domain, nan);
  return fail(name, partialLoss, held([&] { return f(x); }));
}

double hyperbolicSlow(Function f, const char* name, double x, double overflowValue) {
  if (isNaN(x)) return quiet(x);
  if (isInfinite(x)) return f(x);  // exact: +-inf, no exception
  double value = held([&] { return f(x); });
  if (isInfinite(value)) return fail(name, overflow, overflowValue);
  return value;
}

double arcSlow(const char* name, double x) {
  if (isNaN(x)) return quiet(x);
  return fail(name, domain, nan);
}

double logarithmSlow(const char* name, double x) {
  if (isNaN(x)) return quiet(x);
  if (isZero(x)) return fail(name, singularity, -HUGE_VAL);
  if (isNegative(x)) return fail(name, domain, nan);
  return x;  // +inf
}

bool isInteger(double y) { return std::trunc(y) == y; }  // y finite: raises nothing

}  // namespace

namespace detail {

double expSlow(double x) {
  if (isNaN(x)) return quiet(x);
  if (isInfinite(x)) return isNegative(x) ? 0.0 : x;
  double value = held([&] { return ::exp(x); });
  if (isInfinite(value)) return fail("exp", overflow, HUGE_VAL);
  if (magnitudeOf(value) < smallestNormalBits) return 0.0;
  return value;
}

double sqrtSlow(double x) {
  if (isNaN(x)) return quiet(x);
  if (isZero(x)) return x;  // sqrt(-0) is -0
  return fail("sqrt", domain, nan);
}

double atan2Slow(double y, double x) {
  if (isNaN(y)) return quiet(y);
  if (isNaN(x)) return quiet(x);
  double value = held([&] { return ::atan2(y, x); });
  if (isZero(y) && isZero(x)) return fail("atan2", domain, value);
  return underflowChecked(value, y, x);
}

double powSlow(double x, double y) {
  double value = held([&] { return ::pow(x, y); });
  if (isNaN(x) || isNaN(y)) return value;  // NaN, or the exact 1 of pow(NaN, 0)
  bool finite = !isInfinite(x) && !isInfinite(y);
  bool negativeX = isNegative(x) && !isZero(x);
  bool negativeY = isNegative(y) && !isZero(y);
  if (isZero(x) && negativeY && finite) return fail("pow", singularity, value);
  if (finite && negativeX && !isInteger(y)) return fail("pow", domain, nan);
  if (finite && isInfinite(value)) return fail("pow", overflow, value);
  return underflowChecked(value, x, y);
}

double sinSlow(double x) { return trigSlow(::sin, "sin", x); }
double cosSlow(double x) { return trigSlow(::cos, "cos", x); }
double tanSlow(double x) { return trigSlow(::tan, "tan", x); }
double sinhSlow(double x) { return hyperbolicSlow(::sinh, "sinh", x, std::copysign(HUGE_VAL, x)); }
double coshSlow(double x) { return hyperbolicSlow(::cosh, "cosh", x, HUGE_VAL); }
double nanSlow(double x) { return quiet(x); }
double asinSlow(double x) { return arcSlow("asin", x); }
double acosSlow(double x) { return arcSlow("acos", x); }
double logSlow(double x) { return logarithmSlow("log", x); }
double log10Slow(double x) { return logarithmSlow("log10", x); }

}  // namespace detail
}  // namespace platform::math
