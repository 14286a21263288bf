// Conversions between whole numbers and decimal text: the numeric library's
// integer-to-text in base 10 and its text-to-32-bit-integer. The runtime's
// integer prints and its text-to-number statements stand on these two.
#pragma once

#include <cstdint>

namespace platform::numeric {

// Longest decimal text of a 32-bit value ("-2147483648") and its terminator.
inline constexpr int decimalTextSize = 12;

// The decimal text of value into out: an optional "-", then the digits with
// no leading zeros ("0" for zero). Returns the number of characters written
// before the terminator.
int decimalText(int32_t value, char (&out)[decimalTextSize]);  // out: the terminated text

// The value of the decimal number at the start of text: white space (bytes
// 9-13 and 32) skipped, at most one "+" or "-", then digits accumulated in
// 32-bit arithmetic that wraps; reading stops at the first byte that is not
// a digit. No digit gives 0. A null text reads as empty.
int32_t decimalValue(const char* text);

}  // namespace platform::numeric
