// Substrings and character tests over RtString. The two slicing operations
// are slices of the scratch buffer, which gives the empty value for a
// position outside the text; the search and the tests read the texts in
// place. No state of its own.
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

// Whether sought (m > 0 bytes) occurs in text (n bytes). A short sought is
// looked for by its first byte and compared at each hit, the quickest way
// through a line; a longer one goes to strstr, which stays linear however
// the texts repeat themselves.
bool occurs(const char* text, std::size_t n, const char* sought, std::size_t m) {
  if (m > n) return false;
  if (m > 16) return std::strstr(text, sought) != nullptr;
  const char* const last = text + (n - m);
  for (const char* p = text; p <= last; ++p) {
    p = static_cast<const char*>(std::memchr(p, sought[0], static_cast<std::size_t>(last - p) + 1));
    if (p == nullptr) return false;
    if (std::memcmp(p + 1, sought + 1, m - 1) == 0) return true;
  }
  return false;
}

}  // namespace

RtString strFrom(RtString text, int16_t position) {
  // The slice runs to the end of the text, or to the slice limit before it.
  const int16_t last = position > INT16_MAX - (sliceLimit - 1)
                           ? INT16_MAX
                           : static_cast<int16_t>(position + sliceLimit - 1);
  RtString result = slice(text, position, last);
  release(text);
  return result;
}

RtString strMid(RtString text, int16_t first, int16_t last) {
  RtString result = slice(text, first, last);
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

// An empty sought is found at the start of any text, and its copy is empty.
RtString strFind(RtString text, RtString sought) {
  const std::size_t m = lengthOf(sought);
  const bool found = m > 0 && occurs(cStr(text), lengthOf(text), cStr(sought), m);
  // The copy is the argument's own buffer when that is the copy's size.
  const bool ownSize = static_cast<std::size_t>(sought.capacity) == m;
  RtString result = !found ? RtString() : ownSize ? std::move(sought) : RtString(cStr(sought), m);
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
