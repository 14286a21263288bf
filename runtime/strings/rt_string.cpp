// RtString: construction, assignment, concatenation, comparison and the
// scratch buffer. Every buffer is taken from and given back to the two
// functions below, which count them, so tests can see that a by-value
// argument was released and that an assignment that fits allocates nothing.
//
// The passing convention makes a buffer for every by-value argument and every
// result, most of them a screen line or shorter and gone again at once. Those
// small buffers are kept for reuse in a few size classes instead of going
// back to the heap each time: the heap's own bookkeeping would otherwise cost
// more than the copying. A kept buffer is poisoned for AddressSanitizer, and
// only the bytes asked for are unpoisoned when it is handed out again, so the
// sanitizer build still sees every stray access.
#include "runtime/strings/rt_string.h"

#include <cstdlib>
#include <cstring>
#include <ostream>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVRIN_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TOVRIN_ASAN 1
#endif
#ifdef TOVRIN_ASAN
#include <sanitizer/asan_interface.h>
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
  std::size_t liveBuffers = 0;
  std::size_t allocations = 0;
  BufferClass classes[classCount] = {};
};
StringState state;

// The size class of a buffer of bytes, or -1 for one the heap handles alone.
int classOf(std::size_t bytes) {
  return bytes <= keptLimitBytes ? static_cast<int>((bytes - 1) / classBytes) : -1;
}

[[gnu::always_inline]] inline char* allocateBuffer(std::size_t bytes) {
  const int c = classOf(bytes);
  char* buffer = nullptr;
  if (c < 0) {
    buffer = static_cast<char*>(std::malloc(bytes));
  } else if (state.classes[c].count > 0) {
    buffer = state.classes[c].kept[--state.classes[c].count];
    UNPOISON(buffer, bytes);
  } else {
    const std::size_t classSize = static_cast<std::size_t>(c + 1) * classBytes;
    buffer = static_cast<char*>(std::malloc(classSize));
    if (buffer != nullptr) POISON(buffer + bytes, classSize - bytes);
  }
  if (buffer == nullptr) std::abort();  // no recovery of its own for an empty heap
  ++state.liveBuffers;
  ++state.allocations;
  return buffer;
}

// capacity is the one the buffer was made for: it was made with capacity + 1
// bytes (2 for the empty value, whose class is the same), or it is above the
// kept sizes either way.
[[gnu::always_inline]] inline void freeBuffer(char* buffer, int16_t capacity) {
  --state.liveBuffers;
  const int c = classOf(static_cast<std::size_t>(capacity) + 1);
  if (c >= 0 && state.classes[c].count < keptPerClass) {
    POISON(buffer, static_cast<std::size_t>(c + 1) * classBytes);
    state.classes[c].kept[state.classes[c].count++] = buffer;
    return;
  }
  std::free(buffer);
}

// Capacities are 16-bit; a longer text (a long command-line word, say) keeps
// its whole buffer and records the largest capacity the field can hold, so
// that length <= capacity fails only in the safe direction: the next
// assignment of a text longer than 32767 bytes takes a new buffer.
int16_t capacityFor(std::size_t length) {
  return length > INT16_MAX ? INT16_MAX : static_cast<int16_t>(length);
}

void construct(RtString& s, const char* text, std::size_t length) {
  s.text = allocateBuffer(length + 1);
  std::memcpy(s.text, text, length);
  s.text[length] = '\0';
  s.capacity = capacityFor(length);
}

const char* bufferText(const RtString& s) { return s.text != nullptr ? s.text : ""; }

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

// Both concatenations: left into the scratch buffer, then as much of right
// as keeps the join at 256 characters.
RtString join(const RtString& left, const char* right) {
  const char* l = bufferText(left);
  std::size_t leftLength = std::strlen(l);
  if (leftLength > joinLimit) leftLength = joinLimit;
  std::memcpy(state.scratch, l, leftLength);
  std::size_t rightLength = std::strlen(right);
  if (leftLength + rightLength > joinLimit) rightLength = joinLimit - leftLength;
  std::memcpy(state.scratch + leftLength, right, rightLength);
  state.scratch[leftLength + rightLength] = '\0';
  return RtString(state.scratch, leftLength + rightLength);
}

// The length of text when it ends before reach, else reach: memchr stops at
// the terminator, so the text is read no further than a slice reaches.
std::size_t lengthWithin(const char* text, std::size_t reach) {
  const void* end = std::memchr(text, '\0', reach);
  return end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : reach;
}

// Fills the scratch buffer with the count characters from first (first
// within the known length, count <= 257): the text's, then zero bytes, then
// the terminator. Returns the number of the text's characters.
std::size_t fillSlice(const char* text, std::size_t known, std::size_t first, std::size_t count) {
  const std::size_t copied = known - first;
  std::memcpy(state.scratch, text + first, copied);
  if (copied == count) {  // the usual slice, all within the text: the terminator alone
    state.scratch[copied] = '\0';
  } else {
    std::memset(state.scratch + copied, 0, count - copied + 1);
  }
  return copied;
}

// The character count of a slice from first to last, at most 257.
std::size_t sliceCount(int16_t first, int16_t last) {
  const int count = last - first + 1;
  return static_cast<std::size_t>(count > sliceLimit ? sliceLimit : count);
}

}  // namespace

RtString::RtString() : text(allocateBuffer(2)), capacity(0) { text[0] = '\0'; }

RtString::RtString(const char* terminated) {
  const char* source = terminated != nullptr ? terminated : "";
  construct(*this, source, std::strlen(source));
}

RtString::RtString(const char* source, std::size_t length) { construct(*this, source, length); }

RtString::RtString(const RtString& source) {
  const char* t = bufferText(source);
  construct(*this, t, std::strlen(t));
}

RtString::RtString(RtString&& source) noexcept : text(source.text), capacity(source.capacity) {
  source.text = nullptr;
  source.capacity = 0;
}

RtString& RtString::operator=(const RtString& source) {
  if (this != &source) assignText(*this, bufferText(source));
  return *this;
}

RtString& RtString::operator=(RtString&& source) noexcept {
  if (this != &source) {
    release(*this);
    text = source.text;
    capacity = source.capacity;
    source.text = nullptr;
    source.capacity = 0;
  }
  return *this;
}

RtString::~RtString() { release(*this); }

void release(RtString& s) {
  if (s.text != nullptr) freeBuffer(s.text, s.capacity);
  s.text = nullptr;
}

const char* cStr(const RtString& s) { return bufferText(s); }

void assignText(RtString& target, const char* text) {
  const char* source = text != nullptr ? text : "";
  const std::size_t length = std::strlen(source);
  if (target.text != nullptr && static_cast<std::size_t>(target.capacity) >= length) {
    std::memmove(target.text, source, length + 1);
    return;
  }
  char* old = target.text;
  const int16_t oldCapacity = target.capacity;
  construct(target, source, length);
  if (old != nullptr) freeBuffer(old, oldCapacity);
}

void assign(RtString& target, RtString value) {
  assignText(target, bufferText(value));
  release(value);
}

RtString concatText(const RtString& left, const char* right) {
  return join(left, right != nullptr ? right : "");
}

RtString concat(const RtString& left, RtString right) {
  RtString result = join(left, bufferText(right));
  release(right);
  return result;
}

int16_t equalsText(const RtString& left, const char* right) {
  return orderOf(bufferText(left), right != nullptr ? right : "", false) == 0 ? 1 : 0;
}

int16_t equals(const RtString& left, RtString right) {
  const int16_t result = equalsText(left, bufferText(right));
  release(right);
  return result;
}

int16_t compareText(const RtString& left, const char* right) {
  return orderOf(bufferText(left), right != nullptr ? right : "", false);
}

int16_t compare(const RtString& left, RtString right) {
  const int16_t result = compareText(left, bufferText(right));
  release(right);
  return result;
}

int16_t equalsTextNoCase(const RtString& left, const char* right) {
  return orderOf(bufferText(left), right != nullptr ? right : "", true) == 0 ? 1 : 0;
}

int16_t equalsNoCase(const RtString& left, RtString right) {
  const int16_t result = equalsTextNoCase(left, bufferText(right));
  release(right);
  return result;
}

int16_t compareTextNoCase(const RtString& left, const char* right) {
  return orderOf(bufferText(left), right != nullptr ? right : "", true);
}

int16_t compareNoCase(const RtString& left, RtString right) {
  const int16_t result = compareTextNoCase(left, bufferText(right));
  release(right);
  return result;
}

// The count places are filled from the text and then with zero bytes, so a
// slice reaching past the end stops at the end. The text is measured only as
// far as the slice reaches, so walking a long text one character at a time
// does not measure it whole every time. A call outside the stated
// requirements gives the empty text rather than touching memory it must not.
const char* scratchSlice(const RtString& s, int16_t first, int16_t last) {
  const char* t = bufferText(s);
  if (first < 0 || last < first - 1) {
    state.scratch[0] = '\0';
    return state.scratch;
  }
  const std::size_t count = sliceCount(first, last);
  const std::size_t known = lengthWithin(t, static_cast<std::size_t>(first) + count);
  if (known < static_cast<std::size_t>(first)) {  // first beyond the length
    state.scratch[0] = '\0';
    return state.scratch;
  }
  fillSlice(t, known, static_cast<std::size_t>(first), count);
  return state.scratch;
}

RtString slice(const RtString& s, int16_t first, int16_t last) {
  if (first < 0 || last < first) return RtString();
  const char* t = bufferText(s);
  const std::size_t count = sliceCount(first, last);
  const std::size_t known = lengthWithin(t, static_cast<std::size_t>(first) + count);
  if (known <= static_cast<std::size_t>(first)) return RtString();
  return RtString(state.scratch, fillSlice(t, known, static_cast<std::size_t>(first), count));
}

RtString charAt(const RtString& s, int16_t position) {
  const char* t = bufferText(s);
  if (position < 0 || lengthWithin(t, static_cast<std::size_t>(position) + 1) <=
                          static_cast<std::size_t>(position)) {
    return RtString();
  }
  const char one[2] = {t[position], '\0'};
  return RtString(one);
}

std::ostream& operator<<(std::ostream& out, const RtString& s) { return out << bufferText(s); }

std::size_t liveStringBuffers() { return state.liveBuffers; }
std::size_t stringAllocations() { return state.allocations; }

}  // namespace rt
