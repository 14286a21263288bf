// The arithmetic statements: the mathematical functions over reals, the
// remainder that is never negative for a positive divisor, the smallest
// divisor, money text, and absolute value, sign, minimum and maximum for
// each numeric type.
//
// The mathematical functions hand their arguments unchanged to the
// platform's mathematical library (platform/numeric/math.h), which writes its own
// error lines on stderr and returns its substitute values; nothing is added
// here. Every operation is defined over its whole argument range: zero
// divisors, the most negative integers, NaN and infinities give the results
// documented below and never trap, including while the floating-point traps
// are on. None keeps state.
#pragma once

#include <cstdint>

#include "platform/numeric/math.h"
#include "runtime/strings/rt_string.h"

namespace rt {

// Angles in radians. The name in brackets is the one in the library's error
// lines. Inline, so that the ordinary case costs what the C library costs.
inline double sine(double x) { return platform::math::sin(x); }                // [sin]
inline double cosine(double x) { return platform::math::cos(x); }              // [cos]
inline double tangent(double x) { return platform::math::tan(x); }             // [tan]
inline double hyperbolicSine(double x) { return platform::math::sinh(x); }     // [sinh]
inline double hyperbolicCosine(double x) { return platform::math::cosh(x); }   // [cosh]
inline double hyperbolicTangent(double x) { return platform::math::tanh(x); }  // cannot fail
inline double arcSine(double x) { return platform::math::asin(x); }            // [asin]
inline double arcCosine(double x) { return platform::math::acos(x); }          // [acos]
inline double arcTangent(double x) { return platform::math::atan(x); }         // cannot fail
// y first: the angle of the point (x, y), in the quadrant of their signs.
inline double arcTangent2(double y, double x) { return platform::math::atan2(y, x); }  // [atan2]
inline double naturalLog(double x) { return platform::math::log(x); }                  // [log]
inline double commonLog(double x) { return platform::math::log10(x); }                 // [log10]
inline double exponential(double x) { return platform::math::exp(x); }                 // [exp]
inline double squareRoot(double x) { return platform::math::sqrt(x); }                 // [sqrt]
inline double power(double x, double y) { return platform::math::pow(x, y); }  // [pow] x to the y

// a remainder b. With b > 0 the result lies in 0..b-1 (modulo(-7, 3) = 2);
// with b < 0 it is the remainder of truncating division (modulo(7, -3) = 1,
// modulo(-7, -3) = -1); with b = 0 it is a, as nothing is taken away.
int32_t modulo(int32_t a, int32_t b);

// The smallest prime factor of |n| when it is composite, 0 when |n| is prime
// (2 included), 1 for 0, 1 and -1. -2147483648 gives 2.
int32_t smallestDivisor(int32_t n);

// "$" + dollars + "." + two cent digits, "-" in front for x < 0; the
// magnitude is rounded to whole cents, halves upward. Exact for every finite
// x; an infinity gives "$INF" or "-$INF", a NaN "$NAN".
RtString moneyText(double x);

// -32768 and -2147483648 have no positive counterpart and come back as they are.
int16_t absInt(int16_t value);
int32_t absLong(int32_t value);
double absFloat(float value);  // widened to double
double absReal(double value);

// -1 when the operand is less than 0, otherwise 1 (0, -0 and NaN give 1).
int16_t signOf(float value);
int16_t signOf(double value);

// The first operand when it is less (greater) than the second, otherwise the
// second: so a NaN on either side gives the second. Real forms give a double.
int16_t minOf(int16_t a, int16_t b);
int32_t minOf(int32_t a, int32_t b);
double minOf(float a, float b);
double minOf(double a, double b);
int16_t maxOf(int16_t a, int16_t b);
int32_t maxOf(int32_t a, int32_t b);
double maxOf(float a, float b);
double maxOf(double a, double b);

}  // namespace rt
