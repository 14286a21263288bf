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
#include "platform/math.h"

#include <bit>
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "platform/fpu.h"

namespace platform::math {
namespace {

using Function = double (*)(double);

constexpr uint64_t signBit = 0x8000'0000'0000'0000ULL;
constexpr uint64_t magnitudeMask = ~signBit;
constexpr uint64_t infinityBits = 0x7ff0'0000'0000'0000ULL;
constexpr uint64_t quietBit = 0x0008'0000'0000'0000ULL;
constexpr uint64_t smallestNormalBits = 0x0010'0000'0000'0000ULL;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

constexpr uint64_t bitsOf(double x) { return std::bit_cast<uint64_t>(x); }
constexpr uint64_t magnitudeOf(double x) { return bitsOf(x) & magnitudeMask; }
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

// The limits of the ordinary ranges, as bit patterns of magnitudes.
constexpr uint64_t trigLimit = bitsOf(0x1p52);       // partial loss from here on
constexpr uint64_t expLimit = bitsOf(708.0);         // e^+-708 is normal and finite
constexpr uint64_t hyperbolicLimit = bitsOf(710.0);  // sinh, cosh(710) < DBL_MAX
constexpr uint64_t unitBits = bitsOf(1.0);
constexpr uint64_t powExponentLimit = bitsOf(1024.0);

enum Kind { domain, singularity, overflow, partialLoss };

[[gnu::cold, gnu::noinline]] double fail(const char* name, Kind kind, double substitute) {
  static const char* const words[] = {"DOMAIN", "SING", "OVERFLOW", "PLOSS"};
  std::fprintf(stderr, "%s: %s error\n", name, words[kind]);
  errno = kind == overflow ? ERANGE : EDOM;
  return substitute;
}

// The C library's result computed with the traps held and errno kept, and
// whether it raised the underflow flag.
struct Outcome {
  double value;
  bool underflowed;
};

template <class Compute>
Outcome held(Compute compute) {
  int savedErrno = errno;
  Outcome outcome{};
  {
    fpu::TrapHold hold;
    outcome.value = compute();
    outcome.underflowed = std::fetestexcept(FE_UNDERFLOW) != 0;
  }
  errno = savedErrno;
  return outcome;
}

// The underflow rule: a result rounded below the normal range from arguments
// that were not themselves below it becomes 0.
double underflowChecked(const Outcome& outcome, double a, double b) {
  if (outcome.underflowed && isSubnormal(outcome.value) && !isSubnormal(a) && !isSubnormal(b))
    return signedZero(outcome.value);
  return outcome.value;
}

[[gnu::cold, gnu::noinline]] double trigSlow(Function f, const char* name, double x) {
  if (isNaN(x)) return quiet(x);
  if (isInfinite(x)) return fail(name, domain, nan);
  return fail(name, partialLoss, held([&] { return f(x); }).value);
}

[[gnu::cold, gnu::noinline]] double expSlow(double x) {
  if (isNaN(x)) return quiet(x);
  if (isInfinite(x)) return isNegative(x) ? 0.0 : x;
  Outcome outcome = held([&] { return ::exp(x); });
  if (isInfinite(outcome.value)) return fail("exp", overflow, HUGE_VAL);
  if (magnitudeOf(outcome.value) < smallestNormalBits) return 0.0;
  return outcome.value;
}

[[gnu::cold, gnu::noinline]] double hyperbolicSlow(Function f, const char* name, double x,
                                                   double overflowValue) {
  if (isNaN(x)) return quiet(x);
  if (isInfinite(x)) return f(x);  // exact: +-inf, no exception
  Outcome outcome = held([&] { return f(x); });
  if (isInfinite(outcome.value)) return fail(name, overflow, overflowValue);
  return outcome.value;
}

[[gnu::cold, gnu::noinline]] double nanSlow(double x) { return quiet(x); }

[[gnu::cold, gnu::noinline]] double arcSlow(const char* name, double x) {
  if (isNaN(x)) return quiet(x);
  return fail(name, domain, nan);
}

[[gnu::cold, gnu::noinline]] double logSlow(const char* name, double x) {
  if (isNaN(x)) return quiet(x);
  if (isZero(x)) return fail(name, singularity, -HUGE_VAL);
  if (isNegative(x)) return fail(name, domain, nan);
  return x;  // +inf
}

[[gnu::cold, gnu::noinline]] double sqrtSlow(double x) {
  if (isNaN(x)) return quiet(x);
  if (isZero(x)) return x;  // sqrt(-0) is -0
  return fail("sqrt", domain, nan);
}

[[gnu::cold, gnu::noinline]] double atan2Slow(double y, double x) {
  if (isNaN(y)) return quiet(y);
  if (isNaN(x)) return quiet(x);
  Outcome outcome = held([&] { return ::atan2(y, x); });
  if (isZero(y) && isZero(x)) return fail("atan2", domain, outcome.value);
  return underflowChecked(outcome, y, x);
}

bool isInteger(double y) { return std::trunc(y) == y; }  // y finite: raises nothing

[[gnu::cold, gnu::noinline]] double powSlow(double x, double y) {
  Outcome outcome = held([&] { return ::pow(x, y); });
  if (isNaN(x) || isNaN(y)) return outcome.value;  // NaN, or the exact 1 of pow(NaN, 0)
  bool finite = !isInfinite(x) && !isInfinite(y);
  bool negativeX = isNegative(x) && !isZero(x);
  bool negativeY = isNegative(y) && !isZero(y);
  if (isZero(x) && negativeY) return fail("pow", singularity, outcome.value);
  if (finite && negativeX && !isInteger(y)) return fail("pow", domain, nan);
  if (finite && isInfinite(outcome.value)) return fail("pow", overflow, outcome.value);
  return underflowChecked(outcome, x, y);
}

// pow's ordinary range: a positive normal base x = m 2^e (so log2 x lies in
// [e, e + 1)) and a finite exponent y with |y| (|e| + 1) below 1020, which
// keeps x^y inside (2^-1020, 2^1020).
bool powOrdinary(double x, double y) {
  uint64_t bits = bitsOf(x);
  if (bits - smallestNormalBits >= infinityBits - smallestNormalBits) return false;
  if (magnitudeOf(y) >= powExponentLimit) return false;
  int e = static_cast<int>(bits >> 52) - 1023;
  int span = e >= 0 ? e + 1 : -e;
  return std::fabs(y) * span < 1020.0;
}

}  // namespace

double sin(double x) {
  if (magnitudeOf(x) < trigLimit) [[likely]]
    return ::sin(x);
  return trigSlow(::sin, "sin", x);
}

double cos(double x) {
  if (magnitudeOf(x) < trigLimit) [[likely]]
    return ::cos(x);
  return trigSlow(::cos, "cos", x);
}

double tan(double x) {
  if (magnitudeOf(x) < trigLimit) [[likely]]
    return ::tan(x);
  return trigSlow(::tan, "tan", x);
}

double sinh(double x) {
  if (magnitudeOf(x) < hyperbolicLimit) [[likely]]
    return ::sinh(x);
  return hyperbolicSlow(::sinh, "sinh", x, std::copysign(HUGE_VAL, x));
}

double cosh(double x) {
  if (magnitudeOf(x) < hyperbolicLimit) [[likely]]
    return ::cosh(x);
  return hyperbolicSlow(::cosh, "cosh", x, HUGE_VAL);
}

double tanh(double x) {
  if (magnitudeOf(x) <= infinityBits) [[likely]]
    return ::tanh(x);
  return nanSlow(x);
}

double asin(double x) {
  if (magnitudeOf(x) <= unitBits) [[likely]]
    return ::asin(x);
  return arcSlow("asin", x);
}

double acos(double x) {
  if (magnitudeOf(x) <= unitBits) [[likely]]
    return ::acos(x);
  return arcSlow("acos", x);
}

double atan(double x) {
  if (magnitudeOf(x) <= infinityBits) [[likely]]
    return ::atan(x);
  return nanSlow(x);
}

// Ordinary: both arguments finite, normal and not zero, and y/x not far
// below the normal range.
double atan2(double y, double x) {
  int ey = static_cast<int>(magnitudeOf(y) >> 52);
  int ex = static_cast<int>(magnitudeOf(x) >> 52);
  if (unsigned(ey - 1) < 2046u && unsigned(ex - 1) < 2046u && ey - ex > -1000) [[likely]]
    return ::atan2(y, x);
  return atan2Slow(y, x);
}

// Ordinary: positive, finite and not zero.
double log(double x) {
  if (bitsOf(x) - 1 < infinityBits - 1) [[likely]]
    return ::log(x);
  return logSlow("log", x);
}

double log10(double x) {
  if (bitsOf(x) - 1 < infinityBits - 1) [[likely]]
    return ::log10(x);
  return logSlow("log10", x);
}

double exp(double x) {
  if (magnitudeOf(x) < expLimit) [[likely]]
    return ::exp(x);
  return expSlow(x);
}

// Ordinary: +0 up to +inf.
double sqrt(double x) {
  if (bitsOf(x) <= infinityBits) [[likely]]
    return ::sqrt(x);
  return sqrtSlow(x);
}

double pow(double x, double y) {
  if (powOrdinary(x, y)) [[likely]]
    return ::pow(x, y);
  return powSlow(x, y);
}

}  // namespace platform::math
