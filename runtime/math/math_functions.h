// The arithmetic statements: the mathematical functions over reals, the
// remainder that is never negative for a positive divisor, the smallest
// divisor, money text, and absolute value, sign, minimum and maximum for
// each numeric type.
//
// The mathematical functions hand their arguments unchanged to the
// platform's mathematical library (platform/math.h), which writes its own
// error lines on stderr and returns its substitute values; nothing is added
// here. Every operation is defined over its whole argument range: zero
// divisors, the most negative integers, NaN and infinities give the results
// documented below and never trap, including while the floating-point traps
// are on. None keeps state.
#pragma once

#include <cstdint>

#include "runtime/strings/rt_string.h"

namespace rt {

// Angles in radians. The name in brackets is the one in the library's error
// lines.
double sine(double x);               // [sin]
double cosine(double x);             // [cos]
double tangent(double x);            // [tan]
double hyperbolicSine(double x);     // [sinh]
double hyperbolicCosine(double x);   // [cosh]
double hyperbolicTangent(double x);  // cannot fail
double arcSine(double x);            // [asin]
double arcCosine(double x);          // [acos]
double arcTangent(double x);         // cannot fail
double arcTangent2(double y, double x);  // [atan2] y first: the quadrant of (x, y)
double naturalLog(double x);         // [log]
double commonLog(double x);          // [log10]
double exponential(double x);        // [exp]
double squareRoot(double x);         // [sqrt]
double power(double x, double y);    // [pow] x to the power y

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
double absFloat(float value);   // widened to double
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
