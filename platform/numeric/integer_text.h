// Conversions between whole numbers and decimal text: the numeric library's
// integer-to-text in base 10 and its text-to-32-bit-integer. The runtime's
// integer prints and its text-to-number statements stand on these two. The
// text is measured first and then written straight into its place; both
// are small and inline.
#pragma once

#include <cstdint>

namespace platform::numeric {

// The length of the decimal text of value: an optional "-", then the
// digits with no leading zeros ("0" for zero). At most 11 ("-2147483648").
inline int decimalLength(int32_t value);

// Writes that text, decimalLength(value) characters and no terminator, at
// out: from its last two digits forwards, two digits per step from a table.
inline void writeDecimal(int32_t value, char* out);  // out: the characters

// The value of the decimal number at the start of text: white space (bytes
// 9-13 and 32) skipped, at most one "+" or "-", then digits accumulated in
// 32-bit arithmetic that wraps; reading stops at the first byte that is not
// a digit. No digit gives 0. A null text reads as empty.
int32_t decimalValue(const char* text);

namespace detail {

// "00" to "99".
inline constexpr char twoDigits[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The magnitude in unsigned arithmetic, so that -2147483648 has one.
constexpr uint32_t magnitudeOf(int32_t value) {
  return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

}  // namespace detail

inline int decimalLength(int32_t value) {
  const uint32_t n = detail::magnitudeOf(value);
  int count = 1;
  for (uint32_t limit = 10; count < 10 && n >= limit; limit *= 10) ++count;
  return count + (value < 0 ? 1 : 0);
}

inline void writeDecimal(int32_t value, char* out) {
  uint32_t magnitude = detail::magnitudeOf(value);
  out[0] = '-';
  char* p = out + decimalLength(value);
  while (magnitude >= 100) {
    const uint32_t pair = magnitude % 100;
    magnitude /= 100;
    p -= 2;
    p[0] = detail::twoDigits[2 * pair];
    p[1] = detail::twoDigits[2 * pair + 1];
  }
  if (magnitude >= 10) {
    p[-2] = detail::twoDigits[2 * magnitude];
    p[-1] = detail::twoDigits[2 * magnitude + 1];
  } else {
    p[-1] = static_cast<char>('0' + magnitude);
  }
}

}  // namespace platform::numeric
