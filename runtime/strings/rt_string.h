// The runtime's one text type, RtString, with its assignment, concatenation
// and comparison operators, and the scratch buffer through which every join
// and slice passes.
//
// A value owns a zero-terminated heap buffer alone; its length always comes
// from the terminator and `capacity` is the longest text the buffer can take
// without being replaced. Operations take the string they inspect or change
// by reference; a further string taken by value is the operation's own copy
// and is released (its buffer freed) before the operation returns. A string
// result is a new value owned by the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

namespace rt {

struct RtString {
  char* text;        // own buffer: the text and its terminator; null only once released
  int16_t capacity;  // longest text the buffer holds; at least capacity + 1 bytes

  RtString();                        // empty: capacity 0, a 2-byte buffer
  RtString(const char* terminated);  // NOLINT: the text constructor, as literals convert
  RtString(const char* text,
           std::size_t length);      // length bytes, none of them 0: the text constructor, measured
  RtString(const RtString& source);  // capacity = the source's current length
  RtString(RtString&& source) noexcept;         // takes the buffer; the source is left released
  RtString& operator=(const RtString& source);  // same as assignText
  RtString& operator=(RtString&& source) noexcept;
  ~RtString();
};

// Frees the value's buffer now; the record stays and its destructor then does
// nothing. This is how operations release their by-value arguments.
void release(RtString& s);

// The text itself, no copy; valid until the value is next assigned or destroyed.
const char* cStr(const RtString& s);

void assignText(RtString& target, const char* text);
void assign(RtString& target, RtString value);

RtString concatText(const RtString& left, const char* right);
RtString concat(const RtString& left, RtString right);

int16_t equalsText(const RtString& left, const char* right);
int16_t equals(const RtString& left, RtString right);
int16_t compareText(const RtString& left, const char* right);
int16_t compare(const RtString& left, RtString right);
int16_t equalsTextNoCase(const RtString& left, const char* right);
int16_t equalsNoCase(const RtString& left, RtString right);
int16_t compareTextNoCase(const RtString& left, const char* right);
int16_t compareNoCase(const RtString& left, RtString right);

// Characters first..last (inclusive, at most 257) of s in the scratch buffer.
// Requires 0 <= first <= length and last >= first - 1. The result is valid
// until the next slice or concatenation.
const char* scratchSlice(const RtString& s, int16_t first, int16_t last);
// The text constructor of that slice, except that a first below 0 or at or
// beyond the length, or a last before first, gives the empty value without
// touching the scratch buffer. The text is measured once, as far as the
// slice reaches.
RtString slice(const RtString& s, int16_t first, int16_t last);

RtString charAt(const RtString& s, int16_t position);

std::ostream& operator<<(std::ostream& out, const RtString& s);

// The join limit and the slice limit of the scratch buffer.
inline constexpr int joinLimit = 256;
inline constexpr int sliceLimit = 257;

// Buffers currently held by RtString values, for tests and benchmarks that
// check the passing convention and the reuse of buffers.
std::size_t liveStringBuffers();
std::size_t stringAllocations();

}  // namespace rt
