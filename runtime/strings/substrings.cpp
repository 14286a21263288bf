// The scan of the containment search; the substring operations themselves
// are inline in the header.
#include "runtime/strings/substrings.h"

#include <cstdint>
#include <cstring>

namespace rt::detail {

namespace {
// Whether the m bytes (1 to fewBytes) at p are those at sought, in at most
// two overlapping loads of a fixed size from each.
template <typename Word>
bool sameEnds(const char* p, const char* sought, std::size_t m) {
  Word a, b, c, d;
  std::memcpy(&a, p, sizeof a);
  std::memcpy(&b, p + m - sizeof b, sizeof b);
  std::memcpy(&c, sought, sizeof c);
  std::memcpy(&d, sought + m - sizeof d, sizeof d);
  return ((a ^ c) | (b ^ d)) == 0;
}

bool sameFew(const char* p, const char* sought, std::size_t m) {
  if (m >= 8) return sameEnds<uint64_t>(p, sought, m);
  if (m >= 4) return sameEnds<uint32_t>(p, sought, m);
  return p[m - 1] == sought[m - 1] && p[m / 2] == sought[m / 2];  // p[0] is known to match
}
}  // namespace

// A short sought is looked for by its first byte and compared at each hit,
// the quickest way through a line; a longer one goes to memmem, which stays
// linear however the texts repeat themselves.
bool occurs(const char* text, std::size_t n, const char* sought, std::size_t m) {
  if (m > n) return false;
  if (m > fewBytes) return memmem(text, n, sought, m) != nullptr;
  const char* const last = text + (n - m);
  for (const char* p = text; p <= last; ++p) {
    p = static_cast<const char*>(std::memchr(p, sought[0], static_cast<std::size_t>(last - p) + 1));
    if (p == nullptr) return false;
    if (sameFew(p, sought, m)) return true;
  }
  return false;
}

}  // namespace rt::detail
