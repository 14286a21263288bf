// The containment search of the substring operations; the others are
// inline in the header.
#include "runtime/strings/substrings.h"

#include <cstring>
#include <utility>

namespace rt {
namespace {

// Whether sought (m > 0 bytes) occurs in text (n bytes). A short sought is
// looked for by its first byte and compared at each hit, the quickest way
// through a line; a longer one goes to memmem, which stays linear however
// the texts repeat themselves.
bool occurs(const char* text, std::size_t n, const char* sought, std::size_t m) {
  if (m > n) return false;
  if (m > 16) return memmem(text, n, sought, m) != nullptr;
  const char* const last = text + (n - m);
  for (const char* p = text; p <= last; ++p) {
    p = static_cast<const char*>(std::memchr(p, sought[0], static_cast<std::size_t>(last - p) + 1));
    if (p == nullptr) return false;
    if (std::memcmp(p + 1, sought + 1, m - 1) == 0) return true;
  }
  return false;
}

}  // namespace

// An empty sought is found at the start of any text, and its copy is empty.
RtString strFind(RtString text, RtString sought) {
  const std::size_t m = sought.length;
  const bool found = m > 0 && occurs(cStr(text), text.length, cStr(sought), m);
  // The copy is the argument's own buffer when that is the copy's size.
  const bool ownSize = static_cast<std::size_t>(sought.capacity) == m;
  RtString result = !found ? RtString() : ownSize ? std::move(sought) : RtString(cStr(sought), m);
  release(text);
  release(sought);
  return result;
}

}  // namespace rt
