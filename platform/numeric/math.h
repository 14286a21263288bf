// The mathematical library: the C library's functions over doubles with the
// error behaviour programs of this system expect from their library.
//
// For a domain error, a singularity, an overflow or a partial loss of
// precision a function writes one line "NAME: KIND error" on stderr (KIND is
// DOMAIN, SING, OVERFLOW or PLOSS), sets errno (ERANGE after an overflow,
// EDOM otherwise) and returns its substitute value: NaN after a domain error,
// +-HUGE_VAL after a singularity or an overflow, the computed value after a
// partial loss. An underflow returns 0 silently; errno is then left alone,
// as it is after every call that has no error.
//
// The classes, as this library applies them:
//   DOMAIN   sqrt, log, log10 of a negative number (or -inf); asin, acos
//            beyond [-1, 1]; sin, cos, tan of an infinity; pow of a negative
//            finite base to a finite non-integer exponent; atan2(+-0, +-0),
//            whose value is then the C library's (+-0 or +-pi).
//   SING     log, log10 of +-0 (-HUGE_VAL); pow of +-0 to a finite negative
//            exponent (pow(0, -inf) is the exact limit +inf).
//   OVERFLOW exp, sinh, cosh, pow whose result lies beyond the largest double.
//   PLOSS    sin, cos, tan of a finite argument of magnitude 2^52
//            (4503599627370496) or more. Neighbouring doubles there lie a
//            radian or more apart, so the argument no longer names an angle
//            and no digit of the result means anything; the value returned
//            is the sine (cosine, tangent) of the double exactly as given.
//   underflow exp, pow, atan2 whose result lies below the smallest normal
//            double (2.2250738585072014e-308) while no argument does: 0 with
//            the result's sign.
// A NaN argument gives a NaN (or the C library's exact answer, such as
// pow(NaN, 0) = 1) without a line. There is no total-loss class: the
// argument reduction is exact for every finite double.
//
// The floating-point traps are held around every computation that can raise
// an exception, so an error is reported by its line and never by a trap.
// Arguments in each function's ordinary range, where the C library raises
// nothing but "inexact", are recognised from their bits and go straight to
// the C library: the common path, inline below, costs one test more than the
// C library; everything else goes to the slow paths in math.cpp.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace platform::math {
namespace detail {

constexpr uint64_t magnitudeMask = 0x7fff'ffff'ffff'ffffULL;
constexpr uint64_t infinityBits = 0x7ff0'0000'0000'0000ULL;
constexpr uint64_t smallestNormalBits = 0x0010'0000'0000'0000ULL;

constexpr uint64_t bitsOf(double x) { return std::bit_cast<uint64_t>(x); }
constexpr uint64_t magnitudeOf(double x) { return bitsOf(x) & magnitudeMask; }

// The limits of the ordinary ranges, as bit patterns of magnitudes.
constexpr uint64_t trigLimit = bitsOf(0x1p52);       // partial loss from here on
constexpr uint64_t expLimit = bitsOf(708.0);         // e^+-708 is normal and finite
constexpr uint64_t hyperbolicLimit = bitsOf(710.0);  // sinh, cosh(710) < DBL_MAX
constexpr uint64_t unitBits = bitsOf(1.0);
constexpr uint64_t powExponentLimit = bitsOf(1024.0);

// Positive, finite and not zero.
constexpr bool isPositiveFinite(double x) { return bitsOf(x) - 1 < infinityBits - 1; }

// atan2's ordinary range: both arguments finite, normal and not zero, and
// y/x not far below the normal range.
constexpr bool atan2Ordinary(double y, double x) {
  int ey = static_cast<int>(magnitudeOf(y) >> 52);
  int ex = static_cast<int>(magnitudeOf(x) >> 52);
  return unsigned(ey - 1) < 2046u && unsigned(ex - 1) < 2046u && ey - ex > -1000;
}

// pow's ordinary range: a positive normal base x = m 2^e (so log2 x lies in
// [e, e + 1)) and a finite exponent y with |y| (|e| + 1) below 1020, which
// keeps x^y inside (2^-1020, 2^1020).
inline bool powOrdinary(double x, double y) {
  uint64_t bits = bitsOf(x);
  if (bits - smallestNormalBits >= infinityBits - smallestNormalBits) return false;
  if (magnitudeOf(y) >= powExponentLimit) return false;
  int e = static_cast<int>(bits >> 52) - 1023;
  int span = e >= 0 ? e + 1 : -e;
  return std::fabs(y) * span < 1020.0;
}

// The slow paths: every argument outside the ordinary ranges.
#define TOVRIN_COLD [[gnu::cold, gnu::noinline]]
TOVRIN_COLD double sinSlow(double x);
TOVRIN_COLD double cosSlow(double x);
TOVRIN_COLD double tanSlow(double x);
TOVRIN_COLD double sinhSlow(double x);
TOVRIN_COLD double coshSlow(double x);
TOVRIN_COLD double nanSlow(double x);
TOVRIN_COLD double asinSlow(double x);
TOVRIN_COLD double acosSlow(double x);
TOVRIN_COLD double atan2Slow(double y, double x);
TOVRIN_COLD double logSlow(double x);
TOVRIN_COLD double log10Slow(double x);
TOVRIN_COLD double expSlow(double x);
TOVRIN_COLD double sqrtSlow(double x);
TOVRIN_COLD double powSlow(double x, double y);

#undef TOVRIN_COLD

}  // namespace detail

inline double sin(double x) {
  if (detail::magnitudeOf(x) < detail::trigLimit) [[likely]]
    return ::sin(x);
  return detail::sinSlow(x);
}

inline double cos(double x) {
  if (detail::magnitudeOf(x) < detail::trigLimit) [[likely]]
    return ::cos(x);
  return detail::cosSlow(x);
}

inline double tan(double x) {
  if (detail::magnitudeOf(x) < detail::trigLimit) [[likely]]
    return ::tan(x);
  return detail::tanSlow(x);
}

inline double sinh(double x) {
  if (detail::magnitudeOf(x) < detail::hyperbolicLimit) [[likely]]
    return ::sinh(x);
  return detail::sinhSlow(x);
}

inline double cosh(double x) {
  if (detail::magnitudeOf(x) < detail::hyperbolicLimit) [[likely]]
    return ::cosh(x);
  return detail::coshSlow(x);
}

// Never fails.
inline double tanh(double x) {
  if (detail::magnitudeOf(x) <= detail::infinityBits) [[likely]]
    return ::tanh(x);
  return detail::nanSlow(x);
}

inline double asin(double x) {
  if (detail::magnitudeOf(x) <= detail::unitBits) [[likely]]
    return ::asin(x);
  return detail::asinSlow(x);
}

inline double acos(double x) {
  if (detail::magnitudeOf(x) <= detail::unitBits) [[likely]]
    return ::acos(x);
  return detail::acosSlow(x);
}

// Never fails.
inline double atan(double x) {
  if (detail::magnitudeOf(x) <= detail::infinityBits) [[likely]]
    return ::atan(x);
  return detail::nanSlow(x);
}

inline double atan2(double y, double x) {
  if (detail::atan2Ordinary(y, x)) [[likely]]
    return ::atan2(y, x);
  return detail::atan2Slow(y, x);
}

inline double log(double x) {
  if (detail::isPositiveFinite(x)) [[likely]]
    return ::log(x);
  return detail::logSlow(x);
}

inline double log10(double x) {
  if (detail::isPositiveFinite(x)) [[likely]]
    return ::log10(x);
  return detail::log10Slow(x);
}

inline double exp(double x) {
  if (detail::magnitudeOf(x) < detail::expLimit) [[likely]]
    return ::exp(x);
  return detail::expSlow(x);
}

// Ordinary: +0 up to +inf, where the square root is the one instruction
// (taken as such, without the compiler's errno test for negative arguments).
inline double sqrt(double x) {
  if (detail::bitsOf(x) <= detail::infinityBits) [[likely]] {
    __m128d v = _mm_set_sd(x);
    return _mm_cvtsd_f64(_mm_sqrt_sd(v, v));
  }
  return detail::sqrtSlow(x);
}

inline double pow(double x, double y) {
  if (detail::powOrdinary(x, y)) [[likely]]
    return ::pow(x, y);
  return detail::powSlow(x, y);
}

}  // namespace platform::math
