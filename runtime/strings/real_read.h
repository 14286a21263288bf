// Reading a real from text: the runtime's lenient conversion of text to a
// double. It reads as much of a decimal number as it can and never reports
// an error; text that is not a number gives 0 or the part that could be read.
//
// Accepted, in order: spaces; at most one "+" or "-"; the whole-number
// digits; optionally "." and the fraction digits; optionally "E" or "e",
// spaces, at most one "+" or "-" and the exponent digits. Spaces between the
// digits and after the signs are skipped; the space is the only white space
// (a tab is an ordinary character). Each step is computed in extended
// precision and stored to a double, and the fraction is built by repeated
// multiplication by 0.1, so '0.3' gives 0.30000000000000004.
//
// A value beyond the range of a double gives the signed infinity and one
// below it 0; the floating-point traps are held while the reader works, so
// no text ends the program. An exponent letter before any digit gives 1 or
// -1 in the whole-number part ('E5', '-e3') and 0 or negative zero in the
// fraction ('.E5', '-.e2').
#pragma once

#include "runtime/strings/rt_string.h"

namespace rt {

double textToReal(RtString text);
float textToFloat(RtString text);  // textToReal rounded to single precision

double doubleOf(RtString text);  // textToReal of its own copy of the text
float floatOf(RtString text);    // textToFloat of its own copy of the text

namespace detail {
// The text as the readers' reading of a plain number at once takes it: one
// of 16 to 31 characters as it is, and one of 1 to 15 at the start of the
// 16 bytes that hold it, the value's own or a heap buffer of at least
// capacity + 1 > 16 (see rt_string.h). Null for an empty text or a longer
// one. The sanitizer build sees the value's unused bytes as out of bounds,
// so there a short text is copied into copy first.
inline const char* plainTextBytes(const RtString& s, char (&copy)[16]) {
  if (s.length == 0 || s.length > 31) return nullptr;
  if (s.length > static_cast<uint32_t>(localCapacity)) return textOf(s);
#ifdef TOVRIN_STRING_ASAN
  for (std::size_t i = 0; i < sizeof copy; ++i) copy[i] = i < s.length ? textOf(s)[i] : '\0';
  return copy;
#else
  (void)copy;
  return textOf(s);
#endif
}
}  // namespace detail

}  // namespace rt
