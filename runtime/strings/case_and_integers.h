// Case conversion of whole strings, and the conversions between whole
// numbers and decimal text: a 16-bit or 32-bit integer as text, text read as
// a 16-bit or 32-bit integer, and the value of the digit at a position.
//
// Integers are two's-complement and wrap; nothing here reports an error.
// String arguments are the operation's own copies and are released before it
// returns; string results belong to the caller. textOf, intOf and longOf are
// second names of the conversions with the same effect.
#pragma once

#include <cstdint>

#include "runtime/strings/rt_string.h"

namespace rt {

// text with 'a'-'z' turned to 'A'-'Z' (strLower: 'A'-'Z' to 'a'-'z'); every
// other byte unchanged. At most the first 256 characters.
RtString strUpper(RtString text);
RtString strLower(RtString text);

// Decimal text: an optional "-" and the digits, no leading zeros.
RtString intToText(int16_t value);
RtString longToText(int32_t value);
RtString textOf(int16_t value);  // intToText
RtString textOf(int32_t value);  // longToText

// The number at the start of text: leading white space (bytes 9-13, 32)
// skipped, one optional sign, then digits up to the first non-digit, in
// 32-bit arithmetic that wraps. No digit gives 0. textToInt keeps the low
// 16 bits of textToLong's value, read as signed.
int32_t textToLong(RtString text);
int16_t textToInt(RtString text);
int32_t longOf(RtString text);  // textToLong
int16_t intOf(RtString text);   // textToInt

// 0-9 for a digit at position; negative for anything else: -1 for a
// position outside the text or a character above '9', the character's code
// minus 48 for one below '0'.
int16_t digitAt(RtString text, int16_t position);

}  // namespace rt
