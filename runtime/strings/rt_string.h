// The runtime's one text type, RtString, with its assignment, concatenation
// and comparison operators, and the scratch buffer of scratchSlice.
//
// A value holds a zero-terminated run of the bytes 1-255 with its length
// beside it, so nothing needs a walk to measure it. A text of up to 15
// characters is held inside the value itself; a longer one lives in a heap
// buffer that copies share: a copy of a long text takes one more hold on
// its buffer instead of copying the bytes, and a value that changes its text
// while it shares the buffer first takes one of its own. So a by-value
// argument costs what a reference does, whatever its length, and a copy
// can never show another copy's change.
//
// `capacity` is the longest text the value can take without being given a
// new buffer: every constructor and copy sets it to the text's length, and
// an assignment keeps it unless the new text is longer. Whether the text is
// held inside the value or on the heap follows from it (a capacity of 15 or
// less is held inside), and is seen nowhere else.
//
// Operations take the string they inspect or change by reference; a
// further string taken by value is the operation's own copy and is released
// before the operation returns. A string result is a new value owned by the
// caller. The small operations are defined here, inline, so that the
// compiler sees a call's copy made and released again and keeps neither.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <new>
#include <type_traits>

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

// The release and the destructor are always inline with g++: it would
// keep them a call on the paths that unwind an exception, and that call
// takes the value's address, so that every string of the function, a
// call's copy included, would stay in memory. Clang inlines them where it
// pays, and made a long slice slower with them forced inline.
#if defined(__clang__)
#define TOVRIN_STRING_RELEASE inline
#else
#define TOVRIN_STRING_RELEASE [[gnu::always_inline]] inline
#endif

// G++ keeps a value in registers only while its bytes are read and
// written at fixed places in it. One address of `local` used as a value
// (the text's start, chosen between it and the heap buffer's), or one byte
// written at a place that varies, keeps the value in memory. A walk over a
// line then reads the line's length and buffer again for every character.
// So with g++ the text inside a value is built, copied and read as its two
// 8-byte halves, and a walk over a line of 78 characters takes about half
// the time. Clang's walks were slower with the halves (by strMid 116 ns
// against 61, by charAt 62 against 55), and it keeps the forms below
// them. The sanitizer build touches only the text's own bytes, the others
// being out of bounds to it.
#if !defined(__clang__) && !defined(TOVRIN_STRING_ASAN)
#define TOVRIN_STRING_HALVES 1
#endif

namespace rt {

// The longest text held inside the value.
inline constexpr int localCapacity = 15;

namespace detail {
// The tag of the constructor for the runtime's own builders.
struct Unfilled {};
inline constexpr Unfilled unfilled{};
}  // namespace detail

namespace detail {
// What `text` is: the address of the value's text, read as a char*. Only a
// heap buffer's address is stored: that of the value's text, or, for a text
// inside the value, noText() or the buffer of the value it was copied from,
// which it holds until it is released. The text inside is found from the
// value itself. Were the value's own address stored in it, the compiler
// would take every value for one whose address has gone elsewhere, and
// keep all of a call's copy and release in memory.
struct TextAddress {
  // A heap buffer's text, or noText(). Mutable: a value whose terminator a
  // longer holder's text has overwritten takes a copy of its own when its
  // text is read as a terminated one (see terminated).
  mutable char* heap;
  operator char*() const noexcept;  // NOLINT: it reads as the pointer it stands for
};
}  // namespace detail

struct RtString {
  detail::TextAddress text;  // the text and its terminator: `local`, or a heap buffer's; null once
                             // released
  int16_t capacity;  // longest text held without a new buffer; the buffer has at least capacity + 1
                     // bytes (-1 once released)
  uint32_t length;   // characters before the terminator (0 once released)
  // The buffer of a value whose capacity is 15 or less. Its characters are
  // char8_t, a type of their own: the compiler knows that reading one
  // leaves the counts alone, where a char could be any object's byte.
  char8_t local[localCapacity + 1];

  RtString();                        // empty: capacity 0
  RtString(const char* terminated);  // NOLINT: the text constructor, as literals convert
  RtString(const char* text,
           std::size_t length);  // length bytes, none of them 0: the text constructor, measured
  RtString(detail::Unfilled,
           std::size_t length);      // length bytes, terminated, for the caller to write
  RtString(const RtString& source);  // capacity = the source's current length; a long text shared
  RtString(RtString&& source) noexcept;         // takes the text; the source is left released
  RtString& operator=(const RtString& source);  // same as assign
  RtString& operator=(RtString&& source) noexcept;
  ~RtString();
};
static_assert(std::is_standard_layout_v<RtString>);  // text, the first member, finds its value

// Frees the value's buffer now (lets go of it, when it is shared); the
// record stays and its destructor then does nothing. This is how operations
// release their by-value arguments.
inline void release(RtString& s);

// The text itself, no copy; valid until the value is next assigned or destroyed.
inline const char* cStr(const RtString& s);

// Assignments write into the target's buffer while the text fits and the
// buffer is the target's alone; a shared one is first replaced by one of
// the target's own. After assignText the buffer is the target's own, for a
// reader of the runtime to fill in place up to its capacity.
inline void assignText(RtString& target, const char* text);
inline void assign(RtString& target, RtString value);

RtString concatText(const RtString& left, const char* right);
inline RtString concat(const RtString& left, RtString right);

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
// reuse of buffers: the values alive (made and not yet released, whether
// their text is inside them, in a heap buffer of their own or in one they
// share), and the heap buffers taken so far (new or kept ones). A copy that
// shares its source's buffer takes none. The values alive are counted only
// in a build with TOVRIN_STRING_COUNTS defined (the sanitizer build, or
// -DTOVRIN_STRING_COUNTS=ON); elsewhere stringCountsKept is false and
// liveStringBuffers gives 0.
#ifdef TOVRIN_STRING_COUNTS
inline constexpr bool stringCountsKept = true;
#else
inline constexpr bool stringCountsKept = false;
#endif
std::size_t liveStringBuffers();
std::size_t heapStringAllocations();

// ---- The inline part: construction, copying, release and access ----

namespace detail {

// Values made and not released (in a build that counts them), and heap
// buffers taken. A value made and released within one stretch of inline
// code (a call's copy, a character taken and read) leaves valuesAlive as
// it was, and the compiler keeps neither change. A value kept in memory
// between the two, as a result handed to other code is, takes a read and
// a write of the count at each, and each waits for the last: a
// one-character slice took 2.3 ns with the count against 1.6 without (g++;
// clang 3.0 against 1.9). So only the checking build counts them (see
// liveStringBuffers).
#ifdef TOVRIN_STRING_COUNTS
inline std::size_t valuesAlive = 0;
inline void countMade() { ++valuesAlive; }
inline void countGone() { --valuesAlive; }
#else
inline void countMade() {}
inline void countGone() {}
#endif
inline std::size_t heapBuffersTaken = 0;

// The record in front of a heap buffer's text: the values holding the text,
// and the bytes the buffer has for it (at least their capacities + 1). The
// count is of a type no field of a value and no count here has, so the
// compiler knows that writing one leaves the other alone, and drops a hold
// taken and let go of again.
using Holds = unsigned long long;
struct HeapBuffer {
  Holds holders;
  Holds room;  // and handedOut
};
static_assert(sizeof(HeapBuffer) == 16);

// The top bit of room: the text's address has been handed out (by cStr, or
// `text` read as a pointer), so the bytes after the text stay as they are
// while the buffer lives, and no join writes its text there.
inline constexpr Holds handedOut = Holds{1} << 63;
inline std::size_t roomOf(const HeapBuffer* buffer) {
  return static_cast<std::size_t>(buffer->room & ~handedOut);
}
// Written only when set: most buffers never hand their address out.
inline void clearHandedOut(HeapBuffer* buffer) {
  if ((buffer->room & handedOut) != 0) buffer->room &= ~handedOut;
}
inline HeapBuffer* bufferOf(const char* text) {
  return reinterpret_cast<HeapBuffer*>(const_cast<char*>(text) - sizeof(HeapBuffer));
}

// The record of the values that hold no heap buffer: their stored address
// is the text after it, so that a copy takes a hold and a release lets one
// go whatever the value holds, with no branch between a short text and a
// long one; the compiler then sees the two undo each other and keeps
// neither. A hold on it counts nothing and it is never given back.
inline HeapBuffer noBuffer = {1, 0};
inline char* noText() { return reinterpret_cast<char*>(&noBuffer + 1); }
// Compared as numbers: told that a value's address is noText's, the
// compiler would take its count for noBuffer's, a different object, and
// keep a count read and written back unchanged.
inline Holds holdsOn(const char* text) {
  return reinterpret_cast<std::uintptr_t>(text) != reinterpret_cast<std::uintptr_t>(noText()) ? 1
                                                                                              : 0;
}

// Buffers of up to 288 bytes (the record, a slice of 257 and its
// terminator, rounded up) come in classes of 16 bytes; each class keeps at
// most 16 free buffers. A value made and released again, as every
// by-value argument and most results are, then costs no trip to the heap.
inline constexpr std::size_t classBytes = 16;
inline constexpr std::size_t keptLimitBytes = 288;
inline constexpr int classCount = keptLimitBytes / classBytes;
inline constexpr int keptPerClass = 16;
static_assert(sizeof(HeapBuffer) + sliceLimit + 1 <= keptLimitBytes);

struct BufferClass {
  HeapBuffer* kept[keptPerClass];
  int count;
};
inline BufferClass bufferClasses[classCount] = {};

// The size class of a buffer of size bytes, its record included, or -1 for
// one the heap handles alone.
constexpr int classOf(std::size_t size) {
  return size <= keptLimitBytes ? static_cast<int>((size - 1) / classBytes) : -1;
}

// A buffer from the heap itself, and one given back to it.
char* newHeapBuffer(std::size_t bytes) noexcept;
void freeHeapBuffer(HeapBuffer* buffer) noexcept;

inline void poisonBytes(const void* address, std::size_t size) {
#ifdef TOVRIN_STRING_ASAN
  ASAN_POISON_MEMORY_REGION(address, size);
#else
  (void)address;
  (void)size;
#endif
}
inline void unpoisonBytes(const void* address, std::size_t size) {
#ifdef TOVRIN_STRING_ASAN
  ASAN_UNPOISON_MEMORY_REGION(address, size);
#else
  (void)address;
  (void)size;
#endif
}

// The text of a heap buffer of at least bytes bytes (bytes > 16), held by
// one value: a kept one of its class when there is one. A kept buffer keeps
// its room; the bytes past the ones asked for stay poisoned.
inline char* takeHeapBuffer(std::size_t bytes) noexcept {
  ++heapBuffersTaken;
  const std::size_t wanted = sizeof(HeapBuffer) + bytes;
  const int c = classOf(wanted);
  if (c < 0 || bufferClasses[c].count == 0) return newHeapBuffer(bytes);
  HeapBuffer* const buffer = bufferClasses[c].kept[--bufferClasses[c].count];
  unpoisonBytes(buffer, wanted);
  buffer->holders = 1;
  return reinterpret_cast<char*>(buffer + 1);
}

// The return of a buffer no value holds any more.
inline void giveHeapBuffer(char* text) noexcept {
  HeapBuffer* const buffer = bufferOf(text);
  const std::size_t room = roomOf(buffer);
  const std::size_t size = sizeof(HeapBuffer) + room;
  const int c = classOf(size);
  if (c < 0 || bufferClasses[c].count == keptPerClass) {
    freeHeapBuffer(buffer);
    return;
  }
  buffer->room = room;  // no address of its next text handed out yet
  poisonBytes(buffer, size);
  bufferClasses[c].kept[bufferClasses[c].count++] = buffer;
}

// Capacities are 16-bit; a longer text (a long command-line word, say) keeps
// its whole buffer and records the largest capacity the field can hold, so
// that length <= capacity fails only in the safe direction: the next
// assignment of a text longer than 32767 bytes takes a new buffer.
constexpr int16_t capacityFor(std::size_t length) {
  return length > INT16_MAX ? INT16_MAX : static_cast<int16_t>(length);
}

// Lengths are 32-bit: no text of the runtime comes near 4 GiB, and one that
// did would end the program as an empty heap does.
[[noreturn]] void tooLong() noexcept;

// The sanitizer build sees the unused bytes of the value's own buffer (all
// of them for a value with a heap buffer or once it is released) as out of
// bounds.
inline void poisonLocal(RtString& s, std::size_t from) {
  poisonBytes(s.local + from, sizeof s.local - from);
}
inline void unpoisonLocal(RtString& s) { unpoisonBytes(s.local, sizeof s.local); }
// The bytes of a value whose text is in a heap buffer: out of bounds to the
// sanitizer build. With the halves they are cleared instead. charAt hides
// the kind of text from the compiler, which then sees them read on a path
// that a heap text never takes, and would warn of bytes never written.
inline void leaveLocal(RtString& s) {
#ifdef TOVRIN_STRING_HALVES
  const uint64_t none = 0;  // the halves' own type: a store of another leaves the value in memory
  std::memcpy(s.local, &none, 8);
  std::memcpy(s.local + 8, &none, 8);
#else
  poisonLocal(s, 0);
#endif
}

// Told by the capacity, which the compiler knows after a copy or a slice.
inline bool isReleased(const RtString& s) { return s.capacity < 0; }
inline bool heldInside(const RtString& s) { return s.capacity <= localCapacity; }  // or released
inline char* localText(RtString& s) { return reinterpret_cast<char*>(s.local); }
// The text's bytes, valid up to its length. A heap text's terminator may
// have been overwritten by a longer holder's text (see join); readers that
// need it use terminated.
inline const char* textOf(const RtString& s) {
  return heldInside(s) ? reinterpret_cast<const char*>(s.local) : s.text.heap;
}
// Where the code of the character at i of s's text is (i at most the
// length: the terminator's), to be read as a char8_t (see `local`), so that
// a read leaves a call's copy and release free to undo each other. The
// index into `local` is masked to its 16 bytes, which it is within
// already, so that the compiler knows that the read leaves the value's
// other fields alone too.
inline const char8_t* codeAddress(const RtString& s, std::size_t i) {
  if (heldInside(s)) return &s.local[i & localCapacity];
  return reinterpret_cast<const char8_t*>(s.text.heap) + i;
}

// The most bytes that two overlapping moves of 8 bytes cover: a word's or a
// character's, which copyFew copies and a search compares without a call.
inline constexpr std::size_t fewBytes = 16;

// n bytes (at most fewBytes) from `from` to `to`, in at most two
// overlapping moves of a fixed size.
inline void copyFew(char* to, const char* from, std::size_t n) {
  if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + n - 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + n - 4, 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + n - 4, &b, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// n bytes from `from` to `to` by a call to memcpy, whatever bound the
// compiler knows for n: a copy it expands itself becomes a "rep movs",
// slow to start for a line's bytes.
void copyBytes(char* to, const char* from, std::size_t n) noexcept;

// Gives s the buffer for length characters, the one of the capacity for
// length, with the terminator after them; the caller writes the characters.
inline void placeBuffer(RtString& s, std::size_t length) {
  if (length > UINT32_MAX) tooLong();
  s.length = static_cast<uint32_t>(length);
  s.capacity = capacityFor(length);
  if (length <= static_cast<std::size_t>(localCapacity)) {
    s.text.heap = noText();
    unpoisonLocal(s);
    s.local[length] = '\0';
    poisonLocal(s, length + 1);
    return;
  }
  leaveLocal(s);
  s.text.heap = takeHeapBuffer(length + 1);
  s.text.heap[length] = '\0';
}

// A new value's buffer for length characters.
inline void makeBuffer(RtString& s, std::size_t length) {
  countMade();
  placeBuffer(s, length);
}

// The code at p (0-15) of the text inside s, from the half it is in.
inline char8_t codeInside(const RtString& s, unsigned p) {
  uint64_t low, high;
  std::memcpy(&low, s.local, 8);
  std::memcpy(&high, s.local + 8, 8);
  return static_cast<char8_t>((p < 8 ? low : high) >> (8 * (p & 7)));
}

#ifdef TOVRIN_STRING_HALVES

// The n bytes (at most 15) at from, and 0 bytes after them, as two halves
// built in registers: two overlapping reads of 8 or 4 bytes, or three of
// one, as copyFew makes.
inline void halvesFrom(const char* from, std::size_t n, uint64_t& low, uint64_t& high) {
  low = 0;
  high = 0;
  if (n >= 8) {
    uint64_t last;
    std::memcpy(&low, from, 8);
    std::memcpy(&last, from + n - 8, 8);
    high = (last >> (8 * (15 - n))) >> 8;  // bytes 8 to n - 1; none for n = 8
  } else if (n >= 4) {
    uint32_t first, last;
    std::memcpy(&first, from, 4);
    std::memcpy(&last, from + n - 4, 4);
    low = first | uint64_t{last} << (8 * (n - 4));
  } else if (n > 0) {
    const auto byte = [from](std::size_t i) {
      return uint64_t{static_cast<unsigned char>(from[i])};
    };
    low = byte(0) | byte(n / 2) << (8 * (n / 2)) | byte(n - 1) << (8 * (n - 1));
  }
}
#endif

// Makes s hold length bytes of text (none of them 0): a new value's
// construction. Always inline, as the constructor from a measured text
// is: clang had kept both as calls in a slice, and with them the copy of
// the sliced text and its hold in memory.
[[gnu::always_inline]] inline void construct(RtString& s, const char* text, std::size_t length) {
#ifdef TOVRIN_STRING_HALVES
  // The fields first, then the text read: read before them, the text kept
  // a walked line in memory again, as a char may be any object's byte.
  if (length <= static_cast<std::size_t>(localCapacity)) {
    s.length = static_cast<uint32_t>(length);
    s.capacity = static_cast<int16_t>(length);
    s.text.heap = noText();
    uint64_t low, high;
    halvesFrom(text, length, low, high);
    std::memcpy(s.local, &low, 8);
    std::memcpy(s.local + 8, &high, 8);
    countMade();
    return;
  }
#endif
  placeBuffer(s, length);
  if (length <= static_cast<std::size_t>(localCapacity))
    copyFew(localText(s), text, length);
  else
    copyBytes(s.text.heap, text, length);
  countMade();  // after the bytes: a read of them cannot see the count, so the compiler knows
}

// A copy of a short text: its 16 bytes at once, which every buffer that can
// hold it has, with the ones from its length on cleared (the sanitizer
// build copies only the text and writes the terminator). A released
// source's copy is empty.
inline void copyShort(RtString& s, const RtString& source) {
  unpoisonLocal(s);
#ifdef TOVRIN_STRING_ASAN
  if (isReleased(source)) {
    s.local[0] = '\0';
  } else {
    std::memcpy(s.local, textOf(source), source.length);
    s.local[source.length] = u8'\0';
  }
#else
  // The bytes from the length on are cleared in a register: a heap
  // text's terminator may have been written over (see join), and a store
  // of its own would keep every copy in memory. The 16 bytes are stored
  // once whatever the source, a released one's being 0: with the
  // terminator written alone for a released source, g++ handed the bytes
  // to a reader of the copy (a call reading a number) through memory.
  using Bytes = unsigned char __attribute__((vector_size(16)));
  static constexpr Bytes positions = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  Bytes bytes = {};
  if (!isReleased(source)) {
#ifdef TOVRIN_STRING_HALVES
    if (heldInside(source))
      std::memcpy(&bytes, source.local, sizeof bytes);
    else
      std::memcpy(&bytes, source.text.heap, sizeof bytes);
#else
    std::memcpy(&bytes, textOf(source), sizeof bytes);
#endif
    bytes &= reinterpret_cast<Bytes>(positions < static_cast<unsigned char>(s.length));
  }
  std::memcpy(s.local, &bytes, sizeof s.local);
#endif
  poisonLocal(s, s.length + 1);
}

// The released state, in which a value holds nothing and its destructor
// does nothing: no buffer, capacity -1, length 0, and every byte of `local`
// out of bounds to the sanitizer build.
inline void markReleased(RtString& s) {
  s.text.heap = noText();
  s.capacity = -1;
  s.length = 0;
  poisonLocal(s, 0);
}

// One more hold on a stored address: a heap buffer held by a value alive
// (so by one at least), or noBuffer, which counts none.
inline void hold(const char* text) {
  HeapBuffer* const buffer = bufferOf(text);
  const Holds holders = buffer->holders;
  if (holders == 0) __builtin_unreachable();
  buffer->holders = holders + holdsOn(text);
}

// One hold less; the last one gives the buffer back. The count is taken
// down with the overflow builtin: clang rewrites a plain `- counted` into
// an addition that it can no longer see undoing the hold's, and would keep
// a count written back unchanged.
inline void letGo(char* text) {
  HeapBuffer* const buffer = bufferOf(text);
  const Holds counted = holdsOn(text);
  const Holds holders = buffer->holders;
  if (counted != 0 && holders == counted) {
    giveHeapBuffer(text);
    return;
  }
  Holds left;
  __builtin_sub_overflow(holders, counted, &left);
  buffer->holders = left;
}

// One hold less on a heap buffer's text (not noBuffer's, which a hold
// leaves as it is), for a release that has told the two apart already.
// letGo would test the address again, and clang makes that test ahead of
// the caller's branch: a one-character slice handed to other code took
// 1.9 ns that way against 1.8.
inline void letGoHeap(char* text) {
  HeapBuffer* const buffer = bufferOf(text);
  const Holds holders = buffer->holders;
  if (holders == 1) {
    giveHeapBuffer(text);
    return;
  }
  buffer->holders = holders - 1;
}

inline bool shared(const RtString& s) {
  return !heldInside(s) && bufferOf(s.text.heap)->holders > 1;
}

// A heap text whose terminator a join wrote over gets it back: written
// again when the buffer is the value's alone, else in a copy of the text
// that becomes the value's own buffer (the join's longer text keeps the
// shared one).
void restoreTerminator(const RtString& s) noexcept;

// The text of a value that is not released, with its terminator.
inline const char* terminated(const RtString& s) {
  if (heldInside(s)) return reinterpret_cast<const char*>(s.local);
  if (s.text.heap[s.length] != '\0') restoreTerminator(s);
  return s.text.heap;
}

// The same, for an address handed out: the text stays as it is until the
// value is next assigned or released (see handedOut).
inline char* handOut(const RtString& s) {
  char* const text = const_cast<char*>(terminated(s));
  if (!heldInside(s)) bufferOf(text)->room |= handedOut;
  return text;
}

// The text with its terminator for the runtime's own readers, which keep
// no address of it after the call: "" for a released value, as from cStr,
// and no mark on the buffer.
inline const char* terminatedText(const RtString& s) { return isReleased(s) ? "" : terminated(s); }

// The bytes that the runtime's own builders write: a new value's, or one
// whose buffer is its own.
inline char* ownText(RtString& s) { return heldInside(s) ? localText(s) : s.text.heap; }

// text is the value's first member, so its address is the value's.
inline TextAddress::operator char*() const noexcept {
  const auto* s = reinterpret_cast<const RtString*>(this);
  return isReleased(*s) ? nullptr : handOut(*s);
}

}  // namespace detail

inline RtString::RtString() : text{detail::noText()}, capacity(0), length(0) {
  detail::countMade();
  detail::unpoisonLocal(*this);
  local[0] = '\0';
  detail::poisonLocal(*this, 1);
}

// Always inline, as the one from a measured text is: a literal's length
// is then known where it is built, and clang, which had kept this one a
// call, no longer gives the new value's address away, so that it can keep
// a variable made from a text in registers across a loop.
[[gnu::always_inline]] inline RtString::RtString(const char* terminated) {
  const char* source = terminated != nullptr ? terminated : "";
  detail::construct(*this, source, std::strlen(source));
}

[[gnu::always_inline]] inline RtString::RtString(const char* source, std::size_t count) {
  detail::construct(*this, source, count);
}

inline RtString::RtString(detail::Unfilled, std::size_t count) { detail::makeBuffer(*this, count); }

// The copy takes a hold on the source's stored address, a heap buffer or
// noBuffer alike, and its release lets it go, so that the compiler sees a
// call's copy and its release undo each other and keeps neither. A short
// copy of a heap buffer's text (one grown shorter) holds the buffer too.
// The bytes are copied first: a read of them could otherwise be a read of a
// count.
inline RtString::RtString(const RtString& source)
    : text{source.text.heap}, capacity(detail::capacityFor(source.length)), length(source.length) {
  if (detail::heldInside(*this))
    detail::copyShort(*this, source);
  else
    detail::poisonLocal(*this, 0);
  detail::countMade();
  detail::hold(text.heap);
}

inline RtString::RtString(RtString&& source) noexcept
    : text{source.text.heap}, capacity(source.capacity), length(source.length) {
  if (!detail::isReleased(source) && detail::heldInside(source)) {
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
  detail::markReleased(source);
}

inline RtString& RtString::operator=(RtString&& source) noexcept {
  if (this != &source) {
    release(*this);
    detail::unpoisonLocal(*this);
    new (this) RtString(static_cast<RtString&&>(source));  // a released value's storage, made anew
  }
  return *this;
}

TOVRIN_STRING_RELEASE void release(RtString& s) {
  if (detail::isReleased(s)) return;
  detail::letGo(s.text.heap);
  detail::markReleased(s);
  detail::countGone();
}

namespace detail {
// A by-value argument's hold let go of before the operation reads its
// text, when another value still holds the text, as the variable a copy
// was made of does until the call returns. The copy's hold and this
// release are then side by side, and the compiler keeps neither, even
// where the operation then makes a call (the heap buffer of a long slice).
// The last hold, a temporary's handed over, is kept until endArgument,
// after the text is read. The argument counts as released from here on.
// True when the hold is let go of.
inline bool letGoEarly(RtString& s) {
  if (isReleased(s)) return false;
  countGone();
  HeapBuffer* const buffer = bufferOf(s.text.heap);
  const Holds counted = holdsOn(s.text.heap);
  const Holds holders = buffer->holders;
  if (counted != 0 && holders == counted) return false;
  Holds left;
  __builtin_sub_overflow(holders, counted, &left);
  buffer->holders = left;
  return true;
}

// The release of an argument given to letGoEarly: its hold let go of now
// unless it was then, and the record marked released.
inline void endArgument(RtString& s, bool letGone) {
  if (isReleased(s)) return;
  if (!letGone) letGo(s.text.heap);
  markReleased(s);
}
}  // namespace detail

// With no count to take down, a value that holds no heap buffer, a
// released one among them, has nothing to let go of: one test, where
// letGo would write noBuffer's count back unchanged, a write that the
// next value's release waits for when the values are kept in memory.
TOVRIN_STRING_RELEASE RtString::~RtString() {
#ifdef TOVRIN_STRING_COUNTS
  release(*this);
#else
  if (detail::holdsOn(text.heap) != 0) detail::letGoHeap(text.heap);
#endif
  detail::unpoisonLocal(*this);
}

inline const char* cStr(const RtString& s) {
  return detail::isReleased(s) ? "" : detail::handOut(s);
}

namespace detail {
// The character count of a slice from first to last (last >= first - 1), at most 257.
inline std::size_t sliceCount(int16_t first, int16_t last) {
  const int count = last - first + 1;
  return static_cast<std::size_t>(count > sliceLimit ? sliceLimit : count);
}

// The one-character string of c, or the empty one for 0: a text has no 0
// byte, so the character read (0 outside the text) tells the length.
inline RtString characterString(char8_t c) {
  RtString result(unfilled, c != u8'\0' ? 1 : 0);
  result.local[0] = c;  // the character, or the empty text's terminator again
  return result;
}
#ifndef TOVRIN_STRING_ASAN
// A value of length characters (at most 15) whose 16 bytes, the terminator
// and the zero bytes after the text among them, are given in bytes.
inline RtString insideValue(unsigned __int128 bytes, std::size_t length) {
  RtString result(unfilled, 0);
  result.length = static_cast<uint32_t>(length);
  result.capacity = static_cast<int16_t>(length);
  std::memcpy(result.local, &bytes, sizeof bytes);
  return result;
}

// characterString with all 16 bytes written at fixed places (the sanitizer
// build, which writes only the text's own, keeps characterString): the
// terminator stored at the place that the character decides kept a
// one-character slice 0.6 ns slower, its next read waiting for that store.
inline RtString characterInPlace(char8_t c) { return insideValue(c, c != u8'\0' ? 1 : 0); }

// The n characters from `from` of a text held inside s (from + n at most
// its length), cut from its 16 bytes in registers. Built from the address
// of those bytes, as a heap text's slice is, the slice kept a call's copy
// in memory, fields and all, and with clang the sliced variable too.
inline RtString sliceInside(const RtString& s, std::size_t from, std::size_t n) {
  using Bytes = unsigned __int128;
  uint64_t low, high;
  std::memcpy(&low, s.local, 8);
  std::memcpy(&high, s.local + 8, 8);
  Bytes v = ((Bytes{high} << 64) | low) >> ((8 * from) & 127);
  v &= (Bytes{1} << ((8 * n) & 127)) - 1;
  return insideValue(v, n);
}
#endif

inline bool within(const RtString& s, int16_t position) {
  return position >= 0 && static_cast<uint32_t>(position) < s.length;
}

// The one-character string of s's character at position, or the empty one
// outside its text. A scanner's walk takes one of these for every
// character, through a slice of the scanner's copy of its line.
inline RtString character(const RtString& s, int16_t position) {
  const bool inside = within(s, position);
#ifndef TOVRIN_STRING_ASAN
  // A text inside the value is read from its halves, not through the
  // address of its bytes, which would keep a call's copy in memory. With
  // g++ the text inside is tested first: it then sees the copy's own test
  // for a short text in this one, and a walk over a long line makes neither.
  char8_t c;
  if (heldInside(s)) {
    c = inside ? codeInside(s, static_cast<unsigned>(position) & 15) : u8'\0';
  } else {
    const auto* const heap = reinterpret_cast<const char8_t*>(s.text.heap);
#ifdef TOVRIN_STRING_HALVES
    // The first byte read outside the text, then let go: read or not by a
    // branch, it made g++ lay a walk's loop out around a join of the two.
    const char8_t read = heap[inside ? position : 0];
    c = inside ? read : u8'\0';
#else
    c = inside ? heap[position] : u8'\0';
#endif
  }
  return characterInPlace(c);
#else
  // One read whichever it is, of the text or of a 0 byte of its own: read
  // only on the path inside, the character would keep clang from seeing a
  // call's copy and release undo each other, and the counts would be
  // written for every character. The text's start is chosen before the
  // position is added, unlike codeAddress: clang then makes the choice
  // without a branch.
  static constexpr char8_t outside = u8'\0';
  const char8_t* const start =
      heldInside(s) ? s.local : reinterpret_cast<const char8_t*>(s.text.heap);
  return characterString(*(inside ? start + position : &outside));
#endif
}
}  // namespace detail

// One construction for the empty slice and the others of a heap text, and
// one for those of a text inside the value, so that the compiler sees a
// single value made whichever it is. The one-character slice, a
// scanner's, is laid out first. Always inline, as the slicing operations
// over it are: clang would otherwise keep it a call, and the caller's
// copy and release of the text around it.
[[gnu::always_inline]] inline RtString slice(const RtString& s, int16_t first, int16_t last) {
  if (first == last) [[likely]]
    return detail::character(s, first);
  const bool none = first < 0 || last < first || static_cast<uint32_t>(first) >= s.length;
  const std::size_t count = none ? 0 : detail::sliceCount(first, last);
  const std::size_t rest = none ? 0 : s.length - static_cast<std::size_t>(first);
#ifndef TOVRIN_STRING_ASAN
  if (detail::heldInside(s))
    return detail::sliceInside(s, none ? 0 : static_cast<std::size_t>(first),
                               rest < count ? rest : count);
#endif
  return RtString(detail::textOf(s) + (none ? 0 : first), rest < count ? rest : count);
}

// The right text's length first (a literal's is known at once), then the
// bytes, both texts having as many.
inline int16_t equalsText(const RtString& left, const char* right) {
  const char* r = right != nullptr ? right : "";
  const std::size_t n = std::strlen(r);
  return n == left.length && std::memcmp(detail::textOf(left), r, n) == 0 ? 1 : 0;
}

// The same character for charAt, which takes the line itself: with g++ a
// position within a heap text is told by one test, against a length that
// is 0 for a text inside the value. Hidden from g++ by the empty asm, the
// length is not split back into the two tests it stands for, and a walk
// makes one test for each character besides its loop's.
inline RtString charAt(const RtString& s, int16_t position) {
#ifdef TOVRIN_STRING_HALVES
  uint32_t heapLength = detail::heldInside(s) ? 0 : s.length;
  asm("" : "+r"(heapLength));
  char8_t c;
  // For a text inside the value, g++ no longer sees that this read is never
  // made, and would warn of one past noBuffer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
  if (static_cast<uint32_t>(position) < heapLength)
    c = reinterpret_cast<const char8_t*>(s.text.heap)[position];
  else if (detail::within(s, position))
    c = detail::codeInside(s, static_cast<unsigned>(position) & 15);
  else
    c = u8'\0';
#pragma GCC diagnostic pop
  // Its terminator written after the character, not its 16 bytes at fixed
  // places as a slice's: with those, g++'s walk by charAt took 41 ns
  // against 29.
  return detail::characterString(c);
#else
  return detail::character(s, position);
#endif
}

namespace detail {

// The cases of the inline joins and assignments below that are calls.
RtString joinCopied(const RtString& left, const char* right, std::size_t rightLength);
void assignValue(RtString& target, RtString& value);
void assignTextOther(RtString& target, const char* text);
// join as a call, and the same with a word's 16 bytes, its terminator
// among them, in two registers.
RtString joinOther(const RtString& left, const char* right, std::size_t rightLength);
RtString joinWord(const RtString& left, uint64_t low, uint64_t high, std::size_t wordLength);

// Whether a join of length characters, a long text (a short one is held
// inside its value), can be written after left's text in left's own heap
// buffer: one no other value holds and whose address was not handed out,
// with room for the join. Not after an empty text, whose first byte, its
// terminator, is read as its first code. A copy held inside its value
// clears the bytes from its length on (copyShort).
inline bool writableAfter(const RtString& left, std::size_t length) {
  if (heldInside(left) || left.length == 0 || length <= static_cast<std::size_t>(localCapacity))
    return false;
  const HeapBuffer* const buffer = bufferOf(left.text.heap);
  const Holds room = buffer->room;
  return buffer->holders == 1 && room > length && (room & handedOut) == 0;
}

// The join of length characters written after left's text in its buffer,
// which the two then share, left's text the first part of the join's.
inline RtString sharedJoin(const RtString& left, std::size_t length) {
  RtString result(unfilled, 0);
  bufferOf(left.text.heap)->holders = 2;
  poisonLocal(result, 0);
  result.text.heap = left.text.heap;
  result.length = static_cast<uint32_t>(length);
  result.capacity = capacityFor(length);
  return result;
}

inline RtString appendAfter(const RtString& left, const char* right, std::size_t rightLength) {
  char* const text = left.text.heap;
  const std::size_t length = left.length + rightLength;
  unpoisonBytes(text + left.length, rightLength + 1);
  if (rightLength <= fewBytes)
    copyFew(text + left.length, right, rightLength);
  else
    copyBytes(text + left.length, right, rightLength);
  text[length] = '\0';
  return sharedJoin(left, length);
}

// A text held inside value, with its terminator, written in place of the
// text of a heap buffer that is the writer's alone and has room for 16
// bytes: an address handed out was for the text it replaces.
inline void placeShort(char* text, const RtString& value) {
#ifdef TOVRIN_STRING_ASAN
  unpoisonBytes(text, value.length + 1);
  std::memcpy(text, value.local, value.length + 1);
#else
  std::memcpy(text, value.local, sizeof value.local);
#endif
  clearHandedOut(bufferOf(text));
}

// Both concatenations: left, then as much of right as keeps the join at
// 256 characters. A line grown word by word takes no copy of itself: the
// word is written after the line's text in the line's own buffer, and the
// assignment of the join to the line takes the longer text over in place.
inline RtString join(const RtString& left, const char* right, std::size_t rightLength) {
  const std::size_t length = left.length + rightLength;
  if (length <= static_cast<std::size_t>(joinLimit) && writableAfter(left, length))
    return appendAfter(left, right, rightLength);
  return joinCopied(left, right, rightLength);
}

// A word's 16 bytes, its terminator among them, from the two halves
// that concat takes them in.
inline void wordBytes(char (&word)[fewBytes], uint64_t low, uint64_t high) {
  std::memcpy(word, &low, 8);
  std::memcpy(word + 8, &high, 8);
}

// The join of two texts of 15 characters or fewer in all, built in
// registers from the 16 bytes of each (left's are inside its value or in a
// heap buffer of more than 16 bytes): the word's bytes, its terminator
// among them, go after left's first length bytes.
[[gnu::always_inline]] inline RtString shortJoin(const RtString& left, uint64_t low, uint64_t high,
                                                 std::size_t wordLength) {
  const std::size_t leftLength = left.length, length = leftLength + wordLength;
#ifdef TOVRIN_STRING_ASAN
  char word[fewBytes];
  wordBytes(word, low, high);
  RtString result(unfilled, length);
  copyFew(localText(result), textOf(left), leftLength);
  copyFew(localText(result) + leftLength, word, wordLength);
#else
  using Bytes = unsigned __int128;
  Bytes l;
  std::memcpy(&l, textOf(left), sizeof l);
  const Bytes r = (Bytes{high} << 64) | low;
  const Bytes kept = leftLength == 0 ? 0 : l & ((Bytes{1} << (8 * leftLength)) - 1);
  const Bytes joined = kept | (r << (8 * leftLength));
  RtString result(unfilled, length);
  std::memcpy(result.local, &joined, sizeof result.local);
#endif
  return result;
}
}  // namespace detail

// The argument lets go of its hold first, before the test of what it
// holds (see letGoEarly): clang, which kept the copy's hold before that
// test and the release after it, wrote the count twice for every word. A
// word held inside its value has its 16 bytes, its terminator among them,
// taken into two registers and the argument released before anything
// else is read or written, and no path takes the argument's address: the
// compiler then keeps the argument out of memory and sees its copy and
// release undo each other. The word goes after the line in one move of
// the 16 bytes, or, for a join of 15 characters or fewer, is joined in
// registers. Always inline, with the other cases a call, so that a
// program's line grown by joins is.
[[gnu::always_inline]] inline RtString concat(const RtString& left, RtString right) {
  const bool letGone = detail::letGoEarly(right);
  if (!detail::heldInside(right) || detail::isReleased(right)) {
    // A text in a heap buffer, or a released one, of no characters.
    RtString result = detail::joinOther(left, right.text.heap, right.length);
    detail::endArgument(right, letGone);
    return result;
  }
#ifdef TOVRIN_STRING_ASAN
  char word[detail::fewBytes] = {};
  std::memcpy(word, right.local, right.length + 1);
  const char* const bytes = word;
#else
  const char8_t* const bytes = right.local;
#endif
  uint64_t low, high;
  std::memcpy(&low, bytes, 8);
  std::memcpy(&high, bytes + 8, 8);
  const std::size_t wordLength = right.length, length = left.length + wordLength;
  detail::endArgument(right, letGone);
  if (detail::isReleased(left)) return detail::joinWord(left, low, high, wordLength);
  if (length <= static_cast<std::size_t>(localCapacity))
    return detail::shortJoin(left, low, high, wordLength);
  if (length > joinLimit || !detail::writableAfter(left, left.length + detail::fewBytes - 1))
    return detail::joinWord(left, low, high, wordLength);
  char* const after = left.text.heap + left.length;
#ifdef TOVRIN_STRING_ASAN
  detail::unpoisonBytes(after, wordLength + 1);
  std::memcpy(after, word, wordLength + 1);
#else
  std::memcpy(after, &low, 8);
  std::memcpy(after + 8, &high, 8);
#endif
  return detail::sharedJoin(left, length);
}

// A line emptied in a heap buffer of its own, as a loop that builds a line
// does before each one, takes two stores; the other cases are a call.
inline void assignText(RtString& target, const char* text) {
  if (text != nullptr && text[0] == '\0' && !detail::heldInside(target) &&
      !detail::shared(target)) {
    target.text.heap[0] = '\0';
    target.length = 0;
    detail::clearHandedOut(detail::bufferOf(target.text.heap));
    return;
  }
  detail::assignTextOther(target, text);
}

// A join assigned to the variable it starts with, written in the
// variable's buffer after its text, becomes the variable's text there; a
// short text goes into a heap buffer of the variable's own in one move of
// 16 bytes; the other cases are assignValue's.
[[gnu::always_inline]] inline void assign(RtString& target, RtString value) {
  if (!detail::heldInside(target) && !detail::heldInside(value) &&
      value.text.heap == target.text.heap && value.length >= target.length) {
    target.length = value.length;
    if (target.capacity < static_cast<int32_t>(value.length))
      target.capacity = detail::capacityFor(value.length);
    // Both hold the buffer, so the value's hold is not the last: no test.
    --detail::bufferOf(value.text.heap)->holders;
    detail::markReleased(value);
    detail::countGone();
    return;
  }
  if (!detail::heldInside(target) && detail::heldInside(value) && !detail::isReleased(value) &&
      !detail::shared(target)) {
    detail::placeShort(target.text.heap, value);
    target.length = value.length;
    release(value);
    return;
  }
  detail::assignValue(target, value);
}

}  // namespace rt
