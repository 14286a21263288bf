// The runtime's one text type, RtString, with its assignment, concatenation
// and comparison operators, and the scratch buffer of scratchSlice.
//
// A value owns its text alone: a zero-terminated run of the bytes 1-255
// with its length beside it, so nothing needs a walk to measure it. A text
// of up to 15 characters is held inside the value itself; a longer one has
// a heap buffer of its own. `capacity` is the longest text the value can
// take without being given a new buffer: every constructor sets it to the
// text's length, and an assignment keeps it unless the new text is longer.
// Whether the buffer is the value's own 16 bytes or the heap's follows from
// it (a capacity of 15 or less is held inside), and is seen nowhere else.
//
// Operations take the string they inspect or change by reference; a
// further string taken by value is the operation's own copy and is released
// before the operation returns. A string result is a new value owned by the
// caller. The small operations are defined here, inline, so that a copy
// made for one call and released in it costs what its bytes cost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVRIN_STRING_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TOVRIN_STRING_ASAN 1
#endif
#ifdef TOVRIN_STRING_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace rt {

// The longest text held inside the value.
inline constexpr int localCapacity = 15;

namespace detail {
// The tag of the constructor for the runtime's own builders.
struct Unfilled {};
inline constexpr Unfilled unfilled{};
}  // namespace detail

struct RtString {
  char* text;        // the text and its terminator: `local`, or a heap buffer; null once released
  int16_t capacity;  // longest text held without a new buffer; the buffer has at least capacity + 1
                     // bytes
  uint32_t length;   // characters before the terminator (0 once released)
  char local[localCapacity + 1];  // the buffer of a value whose capacity is 15 or less

  RtString();                        // empty: capacity 0
  RtString(const char* terminated);  // NOLINT: the text constructor, as literals convert
  RtString(const char* text,
           std::size_t length);  // length bytes, none of them 0: the text constructor, measured
  RtString(detail::Unfilled,
           std::size_t length);                 // length bytes, terminated, for the caller to write
  RtString(const RtString& source);             // capacity = the source's current length
  RtString(RtString&& source) noexcept;         // takes the text; the source is left released
  RtString& operator=(const RtString& source);  // same as assignText
  RtString& operator=(RtString&& source) noexcept;
  ~RtString();
};

// Frees the value's buffer now; the record stays and its destructor then does
// nothing. This is how operations release their by-value arguments.
inline void release(RtString& s);

// The text itself, no copy; valid until the value is next assigned or destroyed.
inline const char* cStr(const RtString& s);

void assignText(RtString& target, const char* text);
void assign(RtString& target, RtString value);

RtString concatText(const RtString& left, const char* right);
RtString concat(const RtString& left, RtString right);

inline int16_t equalsText(const RtString& left, const char* right);
int16_t equals(const RtString& left, RtString right);
int16_t compareText(const RtString& left, const char* right);
int16_t compare(const RtString& left, RtString right);
int16_t equalsTextNoCase(const RtString& left, const char* right);
int16_t equalsNoCase(const RtString& left, RtString right);
int16_t compareTextNoCase(const RtString& left, const char* right);
int16_t compareNoCase(const RtString& left, RtString right);

// Characters first..last (inclusive, at most 257) of s in the scratch buffer.
// Requires 0 <= first <= length and last >= first - 1. The result is valid
// until the next slice.
const char* scratchSlice(const RtString& s, int16_t first, int16_t last);
// The text constructor of that slice, except that a first below 0 or at or
// beyond the length, or a last before first, gives the empty value. Built
// straight from the text, without the scratch buffer.
inline RtString slice(const RtString& s, int16_t first, int16_t last);

inline RtString charAt(const RtString& s, int16_t position);

std::ostream& operator<<(std::ostream& out, const RtString& s);

// The join limit and the slice limit of the scratch buffer.
inline constexpr int joinLimit = 256;
inline constexpr int sliceLimit = 257;

// Counts for tests and benchmarks that check the passing convention and the
// reuse of buffers. A buffer here is what a value holds its text in, inside
// the value or on the heap: the values alive (constructed and not released),
// the buffers taken so far (one for every construction, and one for every
// assignment that made a new one rather than take over its argument's), and
// the heap buffers taken so far.
std::size_t liveStringBuffers();
std::size_t stringAllocations();
std::size_t heapStringAllocations();

// ---- The inline part: construction, copying, release and access ----

namespace detail {

// Values made (constructed, or given a buffer again after their release)
// and released; buffers given to values that had one; heap buffers taken.
// Separate words, each changed by one instruction, so that the compiler
// never merges two of them into one wider access.
inline std::size_t valuesMade = 0;
inline std::size_t valuesReleased = 0;
inline std::size_t buffersReplaced = 0;
inline std::size_t heapBuffersTaken = 0;

// A heap buffer of at least bytes bytes (bytes > 16), and its return; the
// capacity given back is the one it was taken for, so the buffer has at
// least capacity + 1 bytes. Buffers of texts of up to 271 characters are
// kept for reuse in size classes of 16 bytes: a value made and released
// again, as every by-value argument is, then costs no trip to the heap.
char* takeHeapBuffer(std::size_t bytes);
void giveHeapBuffer(char* buffer, int16_t capacity);

// A copy of a text of 16 or more characters (source has a heap buffer).
void copyLong(RtString& s, const RtString& source);

// Capacities are 16-bit; a longer text (a long command-line word, say) keeps
// its whole buffer and records the largest capacity the field can hold, so
// that length <= capacity fails only in the safe direction: the next
// assignment of a text longer than 32767 bytes takes a new buffer.
constexpr int16_t capacityFor(std::size_t length) {
  return length > INT16_MAX ? INT16_MAX : static_cast<int16_t>(length);
}

// Lengths are 32-bit: no text of the runtime comes near 4 GiB, and one that
// did would end the program as an empty heap does.
void tooLong();

// The sanitizer build sees the unused bytes of the value's own buffer, and
// all of them once it is released, as out of bounds.
inline void poisonLocal(RtString& s, std::size_t from) {
#ifdef TOVRIN_STRING_ASAN
  ASAN_POISON_MEMORY_REGION(s.local + from, sizeof s.local - from);
#else
  (void)s;
  (void)from;
#endif
}
inline void unpoisonLocal(RtString& s) {
#ifdef TOVRIN_STRING_ASAN
  ASAN_UNPOISON_MEMORY_REGION(s.local, sizeof s.local);
#else
  (void)s;
#endif
}

// Gives s the buffer for length characters, the one of the capacity for
// length, with the terminator after them; the caller writes the characters.
inline void placeBuffer(RtString& s, std::size_t length) {
  if (length > UINT32_MAX) tooLong();
  s.length = static_cast<uint32_t>(length);
  s.capacity = capacityFor(length);
  if (length <= static_cast<std::size_t>(localCapacity)) {
    s.text = s.local;
    unpoisonLocal(s);
    s.local[length] = '\0';
    poisonLocal(s, length + 1);
    return;
  }
  poisonLocal(s, 0);
  s.text = takeHeapBuffer(length + 1);
  s.text[length] = '\0';
}

// A new value's buffer for length characters.
inline void makeBuffer(RtString& s, std::size_t length) {
  ++valuesMade;
  placeBuffer(s, length);
}

// Makes s hold length bytes of text (none of them 0): a new value's
// construction.
inline void construct(RtString& s, const char* text, std::size_t length) {
  makeBuffer(s, length);
  std::memcpy(s.text, text, length);
}

// A copy of a short text: its 16 bytes at once, which every buffer that can
// hold it has (the sanitizer build copies only the text and terminator).
inline void constructShort(RtString& s, const RtString& source) {
  ++valuesMade;
  s.length = source.length;
  s.capacity = static_cast<int16_t>(source.length);
  s.text = s.local;
#ifdef TOVRIN_STRING_ASAN
  unpoisonLocal(s);
  std::memcpy(s.local, source.text, source.length + 1);
  poisonLocal(s, source.length + 1);
#else
  std::memcpy(s.local, source.text, sizeof s.local);
#endif
}

}  // namespace detail

inline RtString::RtString() : text(local), capacity(0), length(0) {
  ++detail::valuesMade;
  detail::unpoisonLocal(*this);
  local[0] = '\0';
  detail::poisonLocal(*this, 1);
}

inline RtString::RtString(const char* terminated) {
  const char* source = terminated != nullptr ? terminated : "";
  detail::construct(*this, source, std::strlen(source));
}

inline RtString::RtString(const char* source, std::size_t count) {
  detail::construct(*this, source, count);
}

inline RtString::RtString(detail::Unfilled, std::size_t count) { detail::makeBuffer(*this, count); }

inline RtString::RtString(const RtString& source) {
  if (source.length <= static_cast<uint32_t>(localCapacity) && source.text != nullptr) {
    detail::constructShort(*this, source);
  } else if (source.text != nullptr) {
    detail::copyLong(*this, source);
  } else {
    detail::construct(*this, "", 0);
  }
}

inline RtString::RtString(RtString&& source) noexcept
    : text(source.text), capacity(source.capacity), length(source.length) {
  if (source.text == source.local) {
    text = local;
#ifdef TOVRIN_STRING_ASAN
    detail::unpoisonLocal(*this);
    std::memcpy(local, source.local, length + 1);
    detail::poisonLocal(*this, length + 1);
#else
    std::memcpy(local, source.local, sizeof local);
#endif
  } else {
    detail::poisonLocal(*this, 0);
  }
  source.text = nullptr;
  source.capacity = 0;
  source.length = 0;
  detail::poisonLocal(source, 0);
}

inline RtString& RtString::operator=(RtString&& source) noexcept {
  if (this != &source) {
    release(*this);
    detail::unpoisonLocal(*this);
    new (this) RtString(static_cast<RtString&&>(source));  // a released value's storage, made anew
  }
  return *this;
}

inline void release(RtString& s) {
  if (s.text == nullptr) return;
  if (s.text != s.local) detail::giveHeapBuffer(s.text, s.capacity);
  s.text = nullptr;
  s.length = 0;
  ++detail::valuesReleased;
  detail::poisonLocal(s, 0);
}

inline RtString::~RtString() {
  release(*this);
  detail::unpoisonLocal(*this);
}

inline const char* cStr(const RtString& s) { return s.text != nullptr ? s.text : ""; }

namespace detail {
// The character count of a slice from first to last (last >= first - 1), at most 257.
inline std::size_t sliceCount(int16_t first, int16_t last) {
  const int count = last - first + 1;
  return static_cast<std::size_t>(count > sliceLimit ? sliceLimit : count);
}
}  // namespace detail

inline RtString slice(const RtString& s, int16_t first, int16_t last) {
  if (first < 0 || last < first || static_cast<uint32_t>(first) >= s.length) return RtString();
  const std::size_t count = detail::sliceCount(first, last);
  const std::size_t rest = s.length - static_cast<std::size_t>(first);
  return RtString(s.text + first, rest < count ? rest : count);
}

// The right text's length first (a literal's is known at once), then the
// bytes, both texts having as many.
inline int16_t equalsText(const RtString& left, const char* right) {
  const char* r = right != nullptr ? right : "";
  const std::size_t n = std::strlen(r);
  return n == left.length && std::memcmp(cStr(left), r, n) == 0 ? 1 : 0;
}

inline RtString charAt(const RtString& s, int16_t position) {
  if (position < 0 || static_cast<uint32_t>(position) >= s.length) return RtString();
  return RtString(s.text + position, 1);
}

}  // namespace rt
