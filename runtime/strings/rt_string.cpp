// RtString: the heap buffers of long texts, assignment, concatenation,
// comparison and the scratch buffer.
//
// The passing convention makes a copy for every by-value argument and a
// value for every result, most of them a screen line or shorter and gone
// again at once. A text of up to 15 characters is held inside the value and
// costs no buffer at all; the heap buffers of longer ones are kept for reuse
// instead of going back to the heap each time, since the heap's own
// bookkeeping would otherwise cost more than the copying. The sanitizer
// build still sees every stray access: the unused bytes of a buffer, kept
// or in use, are poisoned.
#include "runtime/strings/rt_string.h"

#include <cstdlib>
#include <cstring>

#ifdef TOVRIN_STRING_ASAN
#define POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define POISON(address, size) ((void)(address), (void)(size))
#define UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace rt {

namespace {

// Buffers of up to 272 bytes (a slice of 257 and its terminator, rounded up)
// come in classes of 16 bytes; each class keeps at most 16 free buffers.
constexpr std::size_t classBytes = 16;
constexpr std::size_t keptLimitBytes = 272;
constexpr int classCount = keptLimitBytes / classBytes;
constexpr int keptPerClass = 16;

struct BufferClass {
  char* kept[keptPerClass] = {};
  int count = 0;
};

struct StringState {
  char scratch[sliceLimit + 1] = {};
  BufferClass classes[classCount] = {};
};
StringState state;

// The size class of a buffer of bytes, or -1 for one the heap handles alone.
int classOf(std::size_t bytes) {
  return bytes <= keptLimitBytes ? static_cast<int>((bytes - 1) / classBytes) : -1;
}

bool heldInside(const RtString& s) { return s.text == s.local; }

// Gives target, whose buffer is too small for length characters, the one of
// the capacity for length in its place, with text copied in. text lies
// outside the old buffer: the target's own text would have fitted it.
void replaceBuffer(RtString& target, const char* text, std::size_t length) {
  ++detail::buffersReplaced;
  if (!heldInside(target)) detail::giveHeapBuffer(target.text, target.capacity);
  detail::placeBuffer(target, length);
  std::memcpy(target.text, text, length);
}

// The target's text becomes length bytes of text: into its own buffer while
// they fit, into a new one otherwise. A released target takes a new buffer.
void assignBytes(RtString& target, const char* text, std::size_t length) {
  if (target.text == nullptr) {  // alive again, with a buffer of its own
    detail::construct(target, text, length);
    return;
  }
  if (static_cast<std::size_t>(target.capacity) >= length) {
    if (heldInside(target)) UNPOISON(target.local, length + 1);
    std::memmove(target.text, text, length);
    target.text[length] = '\0';
    if (heldInside(target)) detail::poisonLocal(target, length + 1);
    target.length = static_cast<uint32_t>(length);
    return;
  }
  replaceBuffer(target, text, length);
}

int16_t orderOf(const char* left, const char* right, bool foldCase) {
  auto fold = [foldCase](unsigned char c) -> int {
    return foldCase && c >= 'a' && c <= 'z' ? c - 32 : c;
  };
  for (std::size_t i = 0;; ++i) {
    const int a = fold(static_cast<unsigned char>(left[i]));
    const int b = fold(static_cast<unsigned char>(right[i]));
    if (a != b || a == 0) return static_cast<int16_t>(a - b);
  }
}

// memcpy itself, where the compiler can bound the size: it would expand
// such a copy into a "rep movs", which is slow to start for a line's bytes.
[[gnu::noinline]] void copyBytes(char* to, const char* from, std::size_t n) {
  std::memcpy(to, from, n);
}

// Both concatenations: left, then as much of right as keeps the join at
// 256 characters, built straight into the result.
RtString join(const RtString& left, const char* right, std::size_t rightLength) {
  std::size_t leftLength = left.length;
  if (leftLength > joinLimit) leftLength = joinLimit;
  if (leftLength + rightLength > joinLimit) rightLength = joinLimit - leftLength;
  RtString result(detail::unfilled, leftLength + rightLength);
  copyBytes(result.text, cStr(left), leftLength);
  copyBytes(result.text + leftLength, right, rightLength);
  return result;
}

}  // namespace

namespace detail {

char* takeHeapBuffer(std::size_t bytes) {
  ++heapBuffersTaken;
  const int c = classOf(bytes);
  if (c >= 0 && state.classes[c].count > 0) {
    char* buffer = state.classes[c].kept[--state.classes[c].count];
    UNPOISON(buffer, bytes);
    return buffer;
  }
  const std::size_t size = c < 0 ? bytes : static_cast<std::size_t>(c + 1) * classBytes;
  char* buffer = static_cast<char*>(std::malloc(size));
  if (buffer == nullptr) std::abort();  // no recovery of its own for an empty heap
  POISON(buffer + bytes, size - bytes);
  return buffer;
}

void giveHeapBuffer(char* buffer, int16_t capacity) {
  const int c = classOf(static_cast<std::size_t>(capacity) + 1);
  if (c < 0 || state.classes[c].count == keptPerClass) {
    std::free(buffer);
    return;
  }
  POISON(buffer, static_cast<std::size_t>(c + 1) * classBytes);
  state.classes[c].kept[state.classes[c].count++] = buffer;
}

// Out of a kept buffer, a text of up to a line's length and its
// terminator go over in 16-byte blocks, which lie within the source's size
// class and the new buffer's: quicker than memcpy for so few bytes (the
// sanitizer build copies only the text and terminator).
void copyLong(RtString& s, const RtString& source) {
  makeBuffer(s, source.length);
#ifndef TOVRIN_STRING_ASAN
  if (source.length < 128 && classOf(static_cast<std::size_t>(source.capacity) + 1) >= 0) {
    for (std::size_t i = 0; i <= source.length; i += classBytes)
      std::memcpy(s.text + i, source.text + i, classBytes);
    return;
  }
#endif
  std::memcpy(s.text, source.text, source.length + 1);
}

void tooLong() { std::abort(); }

}  // namespace detail

RtString& RtString::operator=(const RtString& source) {
  if (this != &source) assignBytes(*this, cStr(source), source.length);
  return *this;
}

void assignText(RtString& target, const char* text) {
  const char* source = text != nullptr ? text : "";
  assignBytes(target, source, std::strlen(source));
}

// A longer text than the target holds takes the argument's own buffer when
// that is the buffer a new one would be: it has the text, and exactly the
// capacity of its length.
void assign(RtString& target, RtString value) {
  const bool takeOver = target.text != nullptr && target.text != value.text &&
                        static_cast<std::size_t>(target.capacity) < value.length &&
                        !heldInside(value) &&
                        static_cast<std::size_t>(value.capacity) == value.length;
  if (!takeOver) {
    assignBytes(target, cStr(value), value.length);
    release(value);
    return;
  }
  if (!heldInside(target)) detail::giveHeapBuffer(target.text, target.capacity);
  detail::poisonLocal(target, 0);
  target.text = value.text;
  target.capacity = value.capacity;
  target.length = value.length;
  value.text = nullptr;
  value.length = 0;
  ++detail::valuesReleased;  // the argument is released
}

RtString concatText(const RtString& left, const char* right) {
  const char* r = right != nullptr ? right : "";
  return join(left, r, strnlen(r, joinLimit));
}

RtString concat(const RtString& left, RtString right) {
  RtString result = join(left, cStr(right), right.length);
  release(right);
  return result;
}

int16_t equals(const RtString& left, RtString right) {
  const int16_t result =
      left.length == right.length && std::memcmp(cStr(left), cStr(right), left.length) == 0 ? 1 : 0;
  release(right);
  return result;
}

int16_t compareText(const RtString& left, const char* right) {
  return orderOf(cStr(left), right != nullptr ? right : "", false);
}

int16_t compare(const RtString& left, RtString right) {
  const int16_t result = compareText(left, cStr(right));
  release(right);
  return result;
}

int16_t equalsTextNoCase(const RtString& left, const char* right) {
  return orderOf(cStr(left), right != nullptr ? right : "", true) == 0 ? 1 : 0;
}

int16_t equalsNoCase(const RtString& left, RtString right) {
  const int16_t result = left.length == right.length ? equalsTextNoCase(left, cStr(right)) : 0;
  release(right);
  return result;
}

int16_t compareTextNoCase(const RtString& left, const char* right) {
  return orderOf(cStr(left), right != nullptr ? right : "", true);
}

int16_t compareNoCase(const RtString& left, RtString right) {
  const int16_t result = compareTextNoCase(left, cStr(right));
  release(right);
  return result;
}

// The count places are filled from the text and then with zero bytes, so a
// slice reaching past the end stops at the end. A call outside the stated
// requirements gives the empty text rather than touching memory it must not.
const char* scratchSlice(const RtString& s, int16_t first, int16_t last) {
  if (first < 0 || last < first - 1 || static_cast<uint32_t>(first) > s.length) {
    state.scratch[0] = '\0';
    return state.scratch;
  }
  const std::size_t count = detail::sliceCount(first, last);
  const std::size_t rest = s.length - static_cast<std::size_t>(first);
  const std::size_t copied = rest < count ? rest : count;
  std::memcpy(state.scratch, cStr(s) + first, copied);
  std::memset(state.scratch + copied, 0, count - copied + 1);
  return state.scratch;
}

std::size_t liveStringBuffers() { return detail::valuesMade - detail::valuesReleased; }
std::size_t stringAllocations() { return detail::valuesMade + detail::buffersReplaced; }
std::size_t heapStringAllocations() { return detail::heapBuffersTaken; }

}  // namespace rt
