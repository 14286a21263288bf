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
//   SING     log, log10 of +-0 (-HUGE_VAL); pow of +-0 to a negative exponent.
//   OVERFLOW exp, sinh, cosh, pow whose result lies beyond the largest double.
//   PLOSS    sin, cos, tan of a finite argument of magnitude 2^52
//            (4503599627370496) or more. Neighbouring doubles there lie a
//            radian or more apart, so the argument no longer names an angle
//            and no digit of the result means anything; the value returned
//            is the sine (cosine, tangent) of the double exactly as given.
//   underflow exp, pow, atan2 whose result had to be rounded below the
//            smallest normal double (2.2250738585072014e-308) from arguments
//            that were not themselves below it: 0 with the result's sign.
// A NaN argument gives a NaN (or the C library's exact answer, such as
// pow(NaN, 0) = 1) without a line. There is no total-loss class: the
// argument reduction is exact for every finite double.
//
// The floating-point traps are held around every computation that can raise
// an exception, so an error is reported by its line and never by a trap.
// Arguments in each function's ordinary range, where the C library raises
// nothing but "inexact", are recognised from their bits and go straight to
// the C library: the common path costs one test more than the C library.
#pragma once

namespace platform::math {

double sin(double x);
double cos(double x);
double tan(double x);
double sinh(double x);
double cosh(double x);
double tanh(double x);   // never fails
double asin(double x);
double acos(double x);
double atan(double x);   // never fails
double atan2(double y, double x);
double log(double x);
double log10(double x);
double exp(double x);
double sqrt(double x);
double pow(double x, double y);

}  // namespace platform::math
