// Number scanning: checks a line the user typed and turns it into a whole
// number or a real, or says exactly where it goes wrong. Spaces may stand
// before, after and between the digits, one sign may lead, and a real may
// carry a decimal point and an exponent (E or e).
//
// The error code is signed 16-bit: 0 valid, -32768 nothing typed (empty or
// spaces only), p + 1 an invalid character at position p, -(p + 1) a number
// missing at position p (p may be the length of the text). The value is
// meaningful only when the code is 0. Whole numbers wrap modulo 2^32, the
// exponent modulo 2^16; the scanners never write to the screen.
#pragma once

#include <cstdint>

#include "runtime/strings/rt_string.h"

namespace rt {

inline constexpr int16_t nothingTyped = INT16_MIN;

// out: value, code.
void scanInteger(const RtString& text, int32_t& value, int16_t& code);
// A real formed step by step in extended precision, each step stored to
// double. A result beyond the range of a double is the signed infinity with
// code 0: the scan never raises the overflow or invalid operation that a
// program's floating-point traps would end it with, and holds the traps
// while it scales by a power of ten beyond 10^27.
void scanReal(const RtString& text, double& value, int16_t& code);
// scanInteger, keeping the low 16 bits of the value.
void scanShort(const RtString& text, int16_t& value, int16_t& code);
// scanReal, rounding the value to single precision (beyond its range: the
// signed infinity).
void scanSingle(const RtString& text, float& value, int16_t& code);

// A double rounded to the nearest single, the signed infinity beyond the
// range of single precision; never traps.
float roundedToSingle(double value);

}  // namespace rt
