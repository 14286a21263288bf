// Taking strings apart: the tail from a position, the characters between two
// positions, the length, the one-character string of a code and the code of
// a first character, a containment search, and the letter and digit tests on
// a first character.
//
// Positions are 16-bit and 0-based, and a pair of positions includes both
// ends. A position outside the text, or a last position before the first,
// gives the empty string; a slice holds at most 257 characters. Every string
// argument is the operation's own copy and is released before it returns;
// every string result belongs to the caller. The substrings are built in the
// scratch buffer of RtString, so they overwrite it.
#pragma once

#include <cstdint>

#include "runtime/strings/rt_string.h"

namespace rt {

// The characters from position to the end (at most 257).
RtString strFrom(RtString text, int16_t position);
// The characters from first to last, both included, stopping early at the
// end of the text (at most 257).
RtString strMid(RtString text, int16_t first, int16_t last);

// The number of characters before the terminator (32767 for a longer text).
int16_t strLen(RtString text);
int16_t strLength(RtString text);  // the same as strLen

// The one-character string of the low byte of code; empty when that byte is 0.
RtString strChr(int16_t code);
// The first character as a signed 8-bit code (bytes 128-255 give -128..-1);
// 0 for the empty string.
int16_t strAsc(RtString text);

// sought when it occurs in text (case-sensitive), else the empty string. An
// empty sought gives the empty string.
RtString strFind(RtString text, RtString sought);

// 1 when the first character is 'A'-'Z', -1 when it is 'a'-'z', else 0.
int16_t isLetter(RtString text);
// 1 when the first character is '0'-'9', else 0.
int16_t isDigit(RtString text);

}  // namespace rt
