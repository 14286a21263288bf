// RtString: the heap buffers of long texts, assignment, concatenation,
// comparison and the scratch buffer.
//
// The passing convention makes a copy for every by-value argument and a
// value for every result, most of them a screen line or shorter and gone
// again at once. A text of up to 15 characters is held inside the value and
// costs no buffer at all; a copy of a longer one shares its buffer. The
// heap buffers are kept for reuse instead of going back to the heap each
// time, since the heap's own bookkeeping would otherwise cost more than the
// copying. The sanitizer build still sees every stray access: the unused
// bytes of a buffer, kept or in use, are poisoned.
//
// Holds on a buffer are counted without atomic instructions: strings belong
// to the program's own thread. The one other thread, SDL's audio thread,
// reads a frequency and writes samples, and signal handlers touch no string.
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

using detail::HeapBuffer;
using detail::heldInside;

struct StringState {
  char scratch[sliceLimit + 1] = {};
};
StringState state;

// A new heap buffer for length characters in place of s's, which it lets
// go of: the capacity for length, and text copied in (text may lie in the
// buffer let go of).
void replaceBuffer(RtString& s, const char* text, std::size_t length, std::size_t capacity) {
  char* const old = s.text.heap;
  if (length > UINT32_MAX) detail::tooLong();
  detail::poisonLocal(s, 0);
  s.text.heap = detail::takeHeapBuffer(capacity + 1);
  std::memcpy(s.text.heap, text, length);
  s.text.heap[length] = '\0';
  s.length = static_cast<uint32_t>(length);
  s.capacity = detail::capacityFor(capacity);
  detail::letGo(old);
}

// The target's text becomes length bytes of text: into its own buffer while
// they fit, into a new one otherwise, and into a new one of the same
// capacity when it shares its buffer. A released target takes a new buffer.
void assignBytes(RtString& target, const char* text, std::size_t length) {
  if (detail::isReleased(target)) {  // alive again, with a buffer of its own
    detail::construct(target, text, length);
    return;
  }
  const auto capacity = static_cast<std::size_t>(target.capacity);
  if (capacity < length) {
    if (length <= static_cast<std::size_t>(localCapacity)) {  // from inside the value, to inside
      char* const held = target.text.heap;  // a buffer the value was copied from, or noText
      detail::placeBuffer(target, length);
      std::memmove(detail::ownText(target), text, length);
      detail::letGo(held);
      return;
    }
    replaceBuffer(target, text, length, length);
    return;
  }
  if (detail::shared(target)) {
    replaceBuffer(target, text, length, capacity);
    return;
  }
  char* const into = detail::ownText(target);
  if (heldInside(target)) UNPOISON(target.local, length + 1);
  std::memmove(into, text, length);
  into[length] = '\0';
  if (heldInside(target))
    detail::poisonLocal(target, length + 1);
  else  // the buffer is the target's alone: an address handed out was for the text replaced
    detail::clearHandedOut(detail::bufferOf(into));
  target.length = static_cast<uint32_t>(length);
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

}  // namespace

namespace detail {

// The empty asm hides the bound (the join's 256, the slice's 257) that the
// compiler would otherwise carry in from the callers.
void copyBytes(char* to, const char* from, std::size_t n) noexcept {
  asm("" : "+r"(n));
  std::memcpy(to, from, n);
}

// left, then as much of right as keeps the join at 256 characters, built
// straight into a new value.
RtString joinCopied(const RtString& left, const char* right, std::size_t rightLength) {
  std::size_t leftLength = left.length;
  if (leftLength > joinLimit) leftLength = joinLimit;
  if (leftLength + rightLength > joinLimit) rightLength = joinLimit - leftLength;
  const std::size_t length = leftLength + rightLength;
  RtString result(unfilled, length <= static_cast<std::size_t>(localCapacity) ? length : 0);
  if (length > static_cast<std::size_t>(localCapacity)) {
    // Room for twice the text, and for the left text's capacity: the join
    // is mostly assigned to a variable, often the one it starts with, and
    // then replaces that variable's buffer without a copy (see assign), the
    // next join into the same variable included.
    std::size_t room = length < joinLimit / 2 ? 2 * length : joinLimit;
    const auto leftCapacity = static_cast<std::size_t>(left.capacity);
    if (!heldInside(left) && leftCapacity > room && leftCapacity <= joinLimit) room = leftCapacity;
    poisonLocal(result, 0);
    result.text.heap = takeHeapBuffer(room + 1);
    poisonBytes(result.text.heap + length + 1, room - length);
    result.text.heap[length] = '\0';
    result.length = static_cast<uint32_t>(length);
    result.capacity = capacityFor(length);
  }
  char* const text = ownText(result);
  if (leftLength <= fewBytes)
    copyFew(text, textOf(left), leftLength);
  else
    copyBytes(text, textOf(left), leftLength);
  if (rightLength <= fewBytes)
    copyFew(text + leftLength, right, rightLength);  // a word: no call
  else
    copyBytes(text + leftLength, right, rightLength);
  return result;
}

// A buffer of the whole size class, so that it can be kept for any text
// of the class later.
char* newHeapBuffer(std::size_t bytes) noexcept {
  const std::size_t wanted = sizeof(HeapBuffer) + bytes;
  const int c = classOf(wanted);
  const std::size_t size = c < 0 ? wanted : static_cast<std::size_t>(c + 1) * classBytes;
  auto* buffer = static_cast<HeapBuffer*>(std::malloc(size));
  if (buffer == nullptr) std::abort();  // no recovery of its own for an empty heap
  POISON(reinterpret_cast<char*>(buffer) + wanted, size - wanted);
  buffer->holders = 1;
  buffer->room = size - sizeof(HeapBuffer);
  return reinterpret_cast<char*>(buffer + 1);
}

void freeHeapBuffer(HeapBuffer* buffer) noexcept { std::free(buffer); }

void tooLong() noexcept { std::abort(); }

void restoreTerminator(const RtString& s) noexcept {
  HeapBuffer* const buffer = bufferOf(s.text.heap);
  if (buffer->holders == 1) {
    UNPOISON(s.text.heap + s.length, 1);
    s.text.heap[s.length] = '\0';
    return;
  }
  const std::size_t capacity = static_cast<std::size_t>(s.capacity);
  char* const own = takeHeapBuffer((capacity > s.length ? capacity : s.length) + 1);
  std::memcpy(own, s.text.heap, s.length);
  own[s.length] = '\0';
  letGo(s.text.heap);
  s.text.heap = own;
}

}  // namespace detail

RtString& RtString::operator=(const RtString& source) {
  if (this != &source) assign(*this, source);
  return *this;
}

void detail::assignTextOther(RtString& target, const char* text) {
  const char* source = text != nullptr ? text : "";
  assignBytes(target, source, std::strlen(source));
}

// The assignment's cases that are not in place (see assign). The
// argument's heap buffer becomes the target's, without a copy, where a
// buffer of the target's own would have the same text and capacity: for a
// longer text than the target holds (shared or not: the target's capacity
// becomes the text's length, as a new buffer's would), and for one that
// fits when the buffer is the argument's alone and has room for the
// target's capacity, which the target keeps. A value sharing the target's
// buffer with a shorter text than the target's is copied like any other.
void detail::assignValue(RtString& target, RtString& value) {
  if (detail::isReleased(target) || heldInside(value)) {
    assignBytes(target, detail::textOf(value), value.length);
    release(value);
    return;
  }
  const auto capacity = static_cast<std::size_t>(target.capacity);
  const bool longer =
      capacity < value.length && value.length > static_cast<uint32_t>(localCapacity);
  const HeapBuffer* const buffer = detail::bufferOf(value.text.heap);
  const bool roomy =
      !heldInside(target) && buffer->holders == 1 && detail::roomOf(buffer) > capacity;
  if (!longer && !roomy) {
    assignBytes(target, detail::textOf(value), value.length);
    release(value);
    return;
  }
  detail::letGo(target.text.heap);
  detail::poisonLocal(target, 0);
  target.text.heap = value.text.heap;
  if (longer) {
    target.capacity = detail::capacityFor(value.length);
  } else {
    UNPOISON(target.text.heap, capacity + 1);  // the target's capacity, within the buffer's room
  }
  target.length = value.length;
  detail::markReleased(value);
  detail::countGone();  // the argument is released
}

RtString detail::joinOther(const RtString& left, const char* right, std::size_t rightLength) {
  return join(left, right, rightLength);
}

RtString detail::joinWord(const RtString& left, uint64_t low, uint64_t high,
                          std::size_t wordLength) {
  char word[fewBytes];
  wordBytes(word, low, high);
  return join(left, word, wordLength);
}

RtString concatText(const RtString& left, const char* right) {
  const char* r = right != nullptr ? right : "";
  return detail::join(left, r, strnlen(r, joinLimit));
}

int16_t equals(const RtString& left, RtString right) {
  const int16_t result =
      left.length == right.length &&
              std::memcmp(detail::textOf(left), detail::textOf(right), left.length) == 0
          ? 1
          : 0;
  release(right);
  return result;
}

int16_t compareText(const RtString& left, const char* right) {
  return orderOf(detail::terminatedText(left), right != nullptr ? right : "", false);
}

int16_t compare(const RtString& left, RtString right) {
  const int16_t result = compareText(left, detail::terminatedText(right));
  release(right);
  return result;
}

int16_t equalsTextNoCase(const RtString& left, const char* right) {
  return orderOf(detail::terminatedText(left), right != nullptr ? right : "", true) == 0 ? 1 : 0;
}

int16_t equalsNoCase(const RtString& left, RtString right) {
  const int16_t result =
      left.length == right.length ? equalsTextNoCase(left, detail::terminatedText(right)) : 0;
  release(right);
  return result;
}

int16_t compareTextNoCase(const RtString& left, const char* right) {
  return orderOf(detail::terminatedText(left), right != nullptr ? right : "", true);
}

int16_t compareNoCase(const RtString& left, RtString right) {
  const int16_t result = compareTextNoCase(left, detail::terminatedText(right));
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
  std::memcpy(state.scratch, detail::textOf(s) + first, copied);
  std::memset(state.scratch + copied, 0, count - copied + 1);
  return state.scratch;
}

#ifdef TOVRIN_STRING_COUNTS
std::size_t liveStringBuffers() { return detail::valuesAlive; }
#else
std::size_t liveStringBuffers() { return 0; }
#endif
std::size_t heapStringAllocations() { return detail::heapBuffersTaken; }

}  // namespace rt
