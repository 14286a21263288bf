// Taking strings apart: the tail from a position, the characters between two
// positions, the length, the one-character string of a code and the code of
// a first character, a containment search, and the letter and digit tests on
// a first character.
//
// Positions are 16-bit and 0-based, and a pair of positions includes both
// ends. A position outside the text, or a last position before the first,
// gives the empty string; a slice holds at most 257 characters. Every string
// argument is the operation's own copy and is released before it returns;
// every string result belongs to the caller. They are defined here, inline
// (the search's scan apart), so that the copy a call makes of a variable and
// releases again costs next to nothing; the two slicing ones and the search
// always, which clang would otherwise keep as calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/strings/rt_string.h"

namespace rt {

// The characters from position to the end (at most 257).
inline RtString strFrom(RtString text, int16_t position);
// The characters from first to last, both included, stopping early at the
// end of the text (at most 257).
inline RtString strMid(RtString text, int16_t first, int16_t last);

// The number of characters before the terminator (32767 for a longer text).
inline int16_t strLen(RtString text);
inline int16_t strLength(RtString text);  // the same as strLen

// The one-character string of the low byte of code; empty when that byte is 0.
inline RtString strChr(int16_t code);
// The first character as a signed 8-bit code (bytes 128-255 give -128..-1);
// 0 for the empty string.
inline int16_t strAsc(RtString text);

// sought when it occurs in text (case-sensitive), else the empty string. An
// empty sought gives the empty string.
inline RtString strFind(RtString text, RtString sought);

// 1 when the first character is 'A'-'Z', -1 when it is 'a'-'z', else 0.
inline int16_t isLetter(RtString text);
// 1 when the first character is '0'-'9', else 0.
inline int16_t isDigit(RtString text);

// ---- The inline definitions ----

namespace detail {
// The first character as a signed 8-bit code; 0 for the empty text, whose
// first byte is its terminator, and for a released one.
inline int16_t firstCode(const RtString& s) {
  return isReleased(s) ? 0 : static_cast<int8_t>(*codeAddress(s, 0));
}
}  // namespace detail

[[gnu::always_inline]] inline RtString strFrom(RtString text, int16_t position) {
  // The slice runs to the end of the text, or to the slice limit before it.
  const int16_t last = position > INT16_MAX - (sliceLimit - 1)
                           ? INT16_MAX
                           : static_cast<int16_t>(position + sliceLimit - 1);
  const bool letGone = detail::letGoEarly(text);
  RtString result = slice(text, position, last);
  detail::endArgument(text, letGone);
  return result;
}

[[gnu::always_inline]] inline RtString strMid(RtString text, int16_t first, int16_t last) {
  const bool letGone = detail::letGoEarly(text);
  RtString result = slice(text, first, last);
  detail::endArgument(text, letGone);
  return result;
}

inline int16_t strLen(RtString text) {
  const std::size_t length = text.length;
  release(text);
  return length > INT16_MAX ? INT16_MAX : static_cast<int16_t>(length);
}

inline int16_t strLength(RtString text) { return strLen(static_cast<RtString&&>(text)); }

inline RtString strChr(int16_t code) {
  const char c = static_cast<char>(code & 0xFF);
  return c != '\0' ? RtString(&c, 1) : RtString();
}

inline int16_t strAsc(RtString text) {
  const int16_t code = detail::firstCode(text);
  release(text);
  return code;
}

namespace detail {
// Whether sought (m > 0 bytes) occurs in text (n bytes). It only reads:
// told so, the compiler knows the counts of the copies around the call
// unchanged after it, and lets them go without reading them again.
[[gnu::pure]] bool occurs(const char* text, std::size_t n, const char* sought, std::size_t m);

// Handed the address of a short text's bytes inside a search's argument,
// clang kept both of the search's copies in memory, fields and all; given
// bytes of the call's own, it keeps them out (a word in the middle of a
// line 13.1 -> 11.5 ns). G++ was the slower with them (10.7 -> 11.2 ns).
// The sanitizer build reads only the text's own bytes.
#if defined(__clang__) && !defined(TOVRIN_STRING_ASAN)
#define TOVRIN_SCAN_OWN_BYTES 1

// s's bytes for the scan: a heap text's where they are, and those of a text
// inside the value copied into bytes.
inline const char* scanBytes(const RtString& s, char (&bytes)[fewBytes]) {
  if (!heldInside(s)) return s.text.heap;
  std::memcpy(bytes, s.local, sizeof bytes);
  return bytes;
}
#endif
}  // namespace detail

// An empty sought is found at the start of any text, and its copy is empty.
// Always inline, as the slices are: clang would otherwise keep it a call,
// with both copies made in memory and their counts written.
[[gnu::always_inline]] inline RtString strFind(RtString text, RtString sought) {
  // The holds are let go of from the argument made last: its hold is then
  // the last count written before the release. G++ makes a call's
  // arguments from the last to the first, clang from the first.
#ifdef __clang__
  const bool soughtGone = detail::letGoEarly(sought), textGone = detail::letGoEarly(text);
#else
  const bool textGone = detail::letGoEarly(text), soughtGone = detail::letGoEarly(sought);
#endif
  const std::size_t m = sought.length;
#ifdef TOVRIN_SCAN_OWN_BYTES
  char textBytes[detail::fewBytes], soughtBytes[detail::fewBytes];
  const bool found = m > 0 && detail::occurs(detail::scanBytes(text, textBytes), text.length,
                                             detail::scanBytes(sought, soughtBytes), m);
#else
  const bool found =
      m > 0 && detail::occurs(detail::textOf(text), text.length, detail::textOf(sought), m);
#endif
  RtString result = found ? RtString(static_cast<const RtString&>(sought)) : RtString();
  detail::endArgument(text, textGone);
  detail::endArgument(sought, soughtGone);
  return result;
}

inline int16_t isLetter(RtString text) {
  const int16_t c = detail::firstCode(text);
  release(text);
  if (c < 'A' || c > 'z') return 0;
  if (c > 'Z' && c < 'a') return 0;
  return 95 - c > 0 ? 1 : -1;
}

inline int16_t isDigit(RtString text) {
  const int16_t c = detail::firstCode(text);
  release(text);
  return c >= '0' && c <= '9' ? 1 : 0;
}

}  // namespace rt
