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

inline double textToReal(RtString text);
inline float textToFloat(RtString text);  // textToReal rounded to single precision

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

// The reading of a text by its bytes and length, and that of a text
// inside its value from its 16 bytes.
using TextBytes = unsigned char __attribute__((vector_size(16)));
double readText(const char* text, std::size_t length);
double readShortText(TextBytes bytes, std::size_t length);
float toSingle(double value);  // the traps held for a value beyond a float's range

// The reading of a by-value argument, which it then releases. A text
// inside the value goes to the reader as its 16 bytes in a register, and
// no path takes the argument's address: the compiler then makes only the
// copy's bytes, and sees its hold and its release undo each other. The
// sanitizer build takes the text and its terminator alone, the bytes after
// them being out of bounds to it.
[[gnu::always_inline]] inline double readArgument(RtString& text) {
  const bool letGone = letGoEarly(text);
  double value;
  if (heldInside(text)) {
    TextBytes bytes = {};
#ifdef TOVRIN_STRING_ASAN
    if (!isReleased(text)) std::memcpy(&bytes, text.local, text.length + 1);
#else
    std::memcpy(&bytes, text.local, sizeof bytes);
#endif
    value = readShortText(bytes, text.length);
  } else {
    value = readText(text.text.heap, text.length);
  }
  endArgument(text, letGone);
  return value;
}
}  // namespace detail

// Always inline, as the slices are: a call would keep the argument's copy
// and release, and a read of its bytes would wait for the copy's.
[[gnu::always_inline]] inline double textToReal(RtString text) {
  return detail::readArgument(text);
}
[[gnu::always_inline]] inline float textToFloat(RtString text) {
  return detail::toSingle(detail::readArgument(text));
}

}  // namespace rt
