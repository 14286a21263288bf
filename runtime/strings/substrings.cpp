// Substrings and character tests over RtString. The two slicing operations
// check their positions first and only then slice in the scratch buffer, so
// the slice's own requirements always hold; the search and the tests read
// the texts in place. No state of its own.
#include "runtime/strings/substrings.h"

#include <cstring>
#include <utility>

namespace rt {
namespace {

std::size_t lengthOf(const RtString& s) { return std::strlen(cStr(s)); }

// The first character as a signed 8-bit code, taken through a slice of 0..0
// so that the empty text gives its terminator, 0.
int16_t firstCode(const RtString& s) {
  return static_cast<int8_t>(static_cast<unsigned char>(scratchSlice(s, 0, 0)[0]));
}

}  // namespace

RtString strFrom(RtString text, int16_t position) {
  const std::size_t length = lengthOf(text);
  // The slice runs to the end of the text, or to the slice limit before it.
  const int16_t last = length - 1 > INT16_MAX ? INT16_MAX : static_cast<int16_t>(length - 1);
  RtString result = position >= 0 && length > static_cast<std::size_t>(position)
                        ? RtString(scratchSlice(text, position, last))
                        : RtString();
  release(text);
  return result;
}

RtString strMid(RtString text, int16_t first, int16_t last) {
  RtString result = last >= first && first >= 0 && lengthOf(text) > static_cast<std::size_t>(first)
                        ? RtString(scratchSlice(text, first, last))
                        : RtString();
  release(text);
  return result;
}

int16_t strLen(RtString text) {
  const std::size_t length = lengthOf(text);
  release(text);
  return length > INT16_MAX ? INT16_MAX : static_cast<int16_t>(length);
}

int16_t strLength(RtString text) { return strLen(std::move(text)); }

RtString strChr(int16_t code) {
  const char area[2] = {static_cast<char>(code & 0xFF), '\0'};
  return RtString(area);
}

int16_t strAsc(RtString text) {
  const int16_t code = firstCode(text);
  release(text);
  return code;
}

RtString strFind(RtString text, RtString sought) {
  const char* at = std::strstr(cStr(text), cStr(sought));
  const bool restNonEmpty = at != nullptr && *at != '\0';
  RtString result = restNonEmpty ? RtString(cStr(sought)) : RtString();
  release(text);
  release(sought);
  return result;
}

int16_t isLetter(RtString text) {
  const int16_t c = firstCode(text);
  release(text);
  if (c < 'A' || c > 'z') return 0;
  if (c > 'Z' && c < 'a') return 0;
  return 95 - c > 0 ? 1 : -1;
}

int16_t isDigit(RtString text) {
  const int16_t c = firstCode(text);
  release(text);
  return c >= '0' && c <= '9' ? 1 : 0;
}

}  // namespace rt
