// Writing a real as text: the runtime's one formatter for real numbers.
//
// Every text begins with one sign position, a space for a value that is not
// negative and "-" for a negative one (negative zero included), and then
// takes one of two forms: the fixed form (' 123.456', '-1.0', ' 0.5'), whose
// fraction loses its trailing zeros down to one digit, or the exponent form
// (' 1.000000000000000e+20'), which keeps every digit and writes at least two
// exponent digits. The exponent form serves magnitudes below 0.1 and from 10
// to the power of the digit count upwards, zero included. Infinities and
// not-a-number values are written " Inf", "-Inf" and " NaN".
//
// The digits come from the platform's two digit-string conversions, reached
// through significantDigits and fixedDigits; the choice of form and the
// layout are this module's.
#pragma once

#include <cstdint>

#include "runtime/strings/rt_string.h"

namespace rt {

// value written with digits significant digits: a count above 16 is taken
// as 16, one below 1 as 1.
RtString realToText(double value, int16_t digits);
RtString doubleToText(double value);                      // 16 digits
RtString floatToText(float value);                        // the widened value, 8 digits
RtString floatToTextDigits(float value, int16_t digits);  // at most 8 digits

RtString textOf(double value, int16_t digits);  // realToText
RtString textOf(double value);                  // doubleToText
RtString textOf(float value);                   // floatToText
RtString textOf(float value, int16_t digits);   // floatToTextDigits

// The digit string of value with count significant digits (a count below 1
// is taken as 1, above 40 as 40), or with count digits after the point (a
// count below 0 taken as 0, at most 40 digits in all). The magnitude is
// 0.d1d2d3... x 10^pointPosition; negative is 1 when the sign bit is set.
RtString significantDigits(double value, int16_t count,
                           int16_t& pointPosition,  // out
                           int16_t& negative);      // out
RtString fixedDigits(double value, int16_t count,
                     int16_t& pointPosition,  // out
                     int16_t& negative);      // out

}  // namespace rt
