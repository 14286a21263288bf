// The numeric library: the services the runtime's number conversions stand
// on. Extended precision is x86-64 long double (64-bit significand).
//
// The two digit-string conversions of a double produce decimal digits only;
// the runtime decides the layout (sign, point, exponent) around them. Both
// work from the exact binary value of the double, so the digits are the
// correctly rounded decimal expansion (a tie goes to the even digit), and
// both keep the library's limits: at most 18 digits are computed from the
// value, further positions are "0", and at most 40 digits are delivered.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::numeric {

namespace detail {
// The powers a reader meets most, from 10^-38 to 10^38, each a load.
inline constexpr int nearPowerLimit = 38;
extern const std::array<long double, 2 * nearPowerLimit + 1> nearPowers;
long double distantPowerOfTen(int exponent);
}  // namespace detail

// 10 to the power exponent in extended precision: exact up to 10^27,
// correctly rounded from 10^-292 to 10^344, within the C library's powl
// beyond; 0 below -4932 and infinity above 4932. Never traps.
inline long double powerOfTen(int exponent) {
  if (exponent >= -detail::nearPowerLimit && exponent <= detail::nearPowerLimit) {
    return detail::nearPowers[static_cast<std::size_t>(exponent + detail::nearPowerLimit)];
  }
  return detail::distantPowerOfTen(exponent);
}

// The result of a digit-string conversion. `digits` points into one static
// area that the next conversion overwrites; copy it before converting again.
// The magnitude equals 0.d1d2d3... x 10^pointPosition; zero has
// pointPosition 1. `negative` is the sign bit of the value (so negative zero
// counts). An infinity or not-a-number value gives no digits and
// pointPosition 0.
struct DigitString {
  const char* digits;  // decimal digits, zero-terminated
  int length;          // number of digits
  int16_t pointPosition;
  bool negative;
};

// The magnitude of value rounded to count significant digits. A count below
// 1 is taken as 1 and one above 40 as 40; the result has exactly count
// digits, rounded at the 18th when more are asked for. Zero gives count "0"
// characters.
DigitString significantDigits(double value, int count);

// The magnitude of value rounded to count places after the point, from its
// first significant digit on: pointPosition + count digits, at most 40, and
// rounded at the 18th digit when the places reach further. A count below 0 is
// taken as 0. Zero, and a value that rounds to zero at count places, give
// count + 1 "0" characters (at most 40) with pointPosition 1.
DigitString fixedDigits(double value, int count);

}  // namespace platform::numeric
