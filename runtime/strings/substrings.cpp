// The scan of the containment search; the substring operations themselves
// are inline in the header.
#include "runtime/strings/substrings.h"

#include <cstring>

namespace rt::detail {

// A short sought is looked for by its first byte and compared at each hit,
// the quickest way through a line; a longer one goes to memmem, which stays
// linear however the texts repeat themselves. The compare goes a byte at a
// time: the sought is most often the call's copy, written an instant ago in
// one 16-byte store, which memcmp's wider reads at odd places would wait on.
bool occurs(const char* text, std::size_t n, const char* sought, std::size_t m) {
  if (m > n) return false;
  if (m > 16) return memmem(text, n, sought, m) != nullptr;
  const char* const last = text + (n - m);
  for (const char* p = text; p <= last; ++p) {
    p = static_cast<const char*>(std::memchr(p, sought[0], static_cast<std::size_t>(last - p) + 1));
    if (p == nullptr) return false;
    std::size_t i = 1;
    while (i < m && p[i] == sought[i]) ++i;
    if (i == m) return true;
  }
  return false;
}

}  // namespace rt::detail
