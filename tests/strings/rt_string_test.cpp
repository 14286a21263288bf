// RtString: construction and capacity, buffer reuse on assignment, the join
// limit of 256 and the slice limit of 257, exact and case-blind comparison,
// and the release of every by-value argument.
#include "runtime/strings/rt_string.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/strings/substrings.h"
#include "support/fixture.h"
#include "support/sanitizer_build.h"
#include "support/string_buffers.h"

namespace {

using RtStringValue = tovrin_test::Test;
using Concatenation = tovrin_test::Test;
using ScratchSlice = tovrin_test::Test;
using CharAt = tovrin_test::Test;
using Comparison = tovrin_test::Test;
using PassingConvention = tovrin_test::Test;
using BufferReuse = tovrin_test::Test;

using rt::RtString;

std::string text(const RtString& s) { return rt::cStr(s); }

// The text read by its length, without handing its address out (which
// would keep any join from writing after it).
std::string held(const RtString& s) { return {rt::detail::textOf(s), s.length}; }

std::string letters(int n, char from = 'a') {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(from + i % 26);
  return s;
}

TEST_F(RtStringValue, ConstructorsSetCapacityToTheLength) {
  RtString empty;
  EXPECT_EQ(rt::cStr(empty)[0], '\0');
  EXPECT_EQ(empty.capacity, 0);

  RtString hello("hello");
  EXPECT_EQ(text(hello), "hello");
  EXPECT_EQ(hello.capacity, 5);

  RtString wide("hello world");
  rt::assignText(wide, "hi");
  RtString copy(wide);  // the copy measures the text, not the source's capacity
  EXPECT_EQ(copy.capacity, 2);
  EXPECT_EQ(text(copy), "hi");
  EXPECT_NE(copy.text, wide.text);
}

// Inside the value and on the heap alike: a shorter or equal text goes
// into the buffer the variable has, a longer one into a new buffer. A
// temporary's own heap buffer with room for the variable's capacity may
// take the old one's place instead of being copied: no buffer is taken
// either way, and the capacity stays.
TEST_F(RtStringValue, AssignmentReusesTheBufferWhileTheTextFits) {
  for (const int longest : {5, 40}) {
    const std::string full = letters(longest), shorter = letters(longest - 3, 'A');
    const std::string same = letters(longest, 'A'), longer = letters(longest + 6);
    RtString s;
    rt::assignText(s, full.c_str());
    EXPECT_EQ(s.capacity, longest);
    const char* buffer = s.text;
    const std::size_t heap = rt::heapStringAllocations();

    rt::assignText(s, shorter.c_str());
    EXPECT_EQ(s.text, buffer);
    EXPECT_EQ(s.capacity, longest);
    EXPECT_EQ(text(s), shorter);
    rt::assign(s, RtString(same.c_str()));  // as long as the longest: still fits
    EXPECT_EQ(s.capacity, longest);
    EXPECT_EQ(text(s), same);
    buffer = s.text;
    const RtString other(full.c_str());
    rt::assign(s, other);  // a variable's copy: into the buffer too
    EXPECT_EQ(s.text, buffer);
    EXPECT_EQ(text(s), full);
    EXPECT_EQ(rt::heapStringAllocations(), heap + (longest > 15 ? 2 : 0))  // the arguments' own
        << longest;

    rt::assignText(s, longer.c_str());
    EXPECT_EQ(s.capacity, longest + 6);
    EXPECT_EQ(text(s), longer);
    EXPECT_EQ(rt::heapStringAllocations(), heap + (longest > 15 ? 3 : 0)) << longest;
  }
}

// A copy of a long text shares its buffer; the first change to either
// value gives the changed one a buffer of its own, of its own capacity,
// and the other keeps its text.
TEST_F(RtStringValue, CopiesShareALongTextUntilOneOfThemChanges) {
  const std::string forty = letters(40), thirty = letters(30, 'A');
  RtString source(forty.c_str());
  const std::size_t heap = rt::heapStringAllocations();
  RtString copy(source);
  RtString second = source;
  EXPECT_EQ(copy.text, source.text);
  EXPECT_EQ(second.text, source.text);
  EXPECT_EQ(copy.capacity, 40);
  EXPECT_EQ(rt::heapStringAllocations(), heap);

  rt::assignText(copy, thirty.c_str());  // fits, but the buffer is shared
  EXPECT_NE(copy.text, source.text);
  EXPECT_EQ(copy.capacity, 40);
  EXPECT_EQ(text(copy), thirty);
  EXPECT_EQ(text(source), forty);
  EXPECT_EQ(text(second), forty);
  EXPECT_EQ(rt::heapStringAllocations(), heap + 1);

  rt::assign(source, RtString("tea"));  // still shared with second
  EXPECT_EQ(text(source), "tea");
  EXPECT_EQ(source.capacity, 40);
  EXPECT_EQ(text(second), forty);
  const char* alone = second.text;
  rt::assignText(second, "cake");  // the last holder writes in place
  EXPECT_EQ(second.text, alone);
  EXPECT_EQ(text(second), "cake");
  EXPECT_EQ(rt::heapStringAllocations(), heap + 2);
}

// A line emptied, as a loop that builds lines does before each, keeps its
// own buffer; one that shares the buffer with a copy takes one of its own
// and leaves the copy its text.
TEST_F(RtStringValue, AnEmptiedLineKeepsItsOwnBufferOnly) {
  const std::string forty = letters(40);
  RtString line(forty.c_str());
  const std::size_t heap = rt::heapStringAllocations();
  char* const own = line.text.heap;
  rt::assignText(line, "");
  EXPECT_EQ(line.text.heap, own);
  EXPECT_EQ(held(line), "");
  EXPECT_EQ(text(line), "");
  EXPECT_EQ(line.capacity, 40);
  EXPECT_EQ(rt::heapStringAllocations(), heap);

  rt::assignText(line, forty.c_str());
  const RtString copy(line);
  rt::assignText(line, "");
  EXPECT_NE(line.text.heap, copy.text.heap);
  EXPECT_EQ(held(line), "");
  EXPECT_EQ(held(copy), forty);
  EXPECT_EQ(text(copy), forty);
  EXPECT_EQ(rt::heapStringAllocations(), heap + 1);
}

// An assignment of a long variable to a shorter one shares the variable's
// buffer, as a copy does; a change to either is then the changed one's alone.
TEST_F(RtStringValue, AssignedLongTextsAreSharedToo) {
  const std::string sixty = letters(60);
  RtString from(sixty.c_str()), to("ab");
  const std::size_t heap = rt::heapStringAllocations();
  rt::assign(to, from);
  EXPECT_EQ(to.text, from.text);
  EXPECT_EQ(to.capacity, 60);
  EXPECT_EQ(rt::heapStringAllocations(), heap);
  RtString third;
  third = to;
  EXPECT_EQ(third.text, from.text);
  rt::assign(to, rt::concat(to, RtString("!")));
  EXPECT_EQ(text(to), sixty + "!");
  EXPECT_EQ(text(from), sixty);
  EXPECT_EQ(text(third), sixty);
  rt::assignText(from, "x");
  EXPECT_EQ(text(third), sixty);
  EXPECT_EQ(text(from), "x");
}

// Texts of up to 15 characters are held inside the value: making, copying,
// joining and slicing them takes nothing from the heap, while the capacity
// and the count of values alive read as for any other text.
TEST_F(RtStringValue, ShortTextsTakeNoHeapBuffer) {
  const std::size_t heap = rt::heapStringAllocations();
  const std::size_t alive = rt::liveStringBuffers();
  RtString word("fifteen letters");
  RtString copy(word);
  RtString joined = rt::concat(RtString("tea"), RtString(" for two"));
  RtString part = rt::slice(word, 3, 6);
  rt::assignText(copy, "a");
  rt::assignText(copy, "fifteen letterz");  // fits: capacity 15
  RtString empty;
  EXPECT_EQ(rt::heapStringAllocations(), heap);
  EXPECT_ALIVE(alive + 5);
  EXPECT_EQ(text(joined), "tea for two");
  EXPECT_EQ(joined.capacity, 11);
  EXPECT_EQ(text(part), "teen");
  EXPECT_EQ(copy.capacity, 15);
  EXPECT_EQ(text(copy), "fifteen letterz");

  RtString longer("sixteen letters!");
  EXPECT_EQ(rt::heapStringAllocations(), heap + 1);
  rt::assignText(copy, "sixteen letters!");  // longer than its capacity: a buffer of the heap
  EXPECT_EQ(rt::heapStringAllocations(), heap + 2);
  EXPECT_EQ(copy.capacity, 16);
  EXPECT_EQ(text(copy), "sixteen letters!");
}

// A short copy of a text that has grown shorter in a heap buffer holds its
// own characters (and the buffer, until it is released): a change to the
// source leaves it as it was. A copy of a released value is empty.
TEST_F(RtStringValue, ShortCopiesKeepTheirTextWhateverTheSourceHeld) {
  const std::string forty = letters(40);
  RtString wide(forty.c_str());
  rt::assignText(wide, "wor");
  RtString copy(wide), second(wide);
  EXPECT_EQ(copy.capacity, 3);
  rt::assignText(wide, "tea");
  EXPECT_EQ(text(copy), "wor");
  EXPECT_EQ(text(wide), "tea");
  EXPECT_EQ(wide.capacity, 40);
  rt::assignText(copy, "w");                  // fits
  rt::assignText(second, "fifteen letters");  // longer than its capacity, still inside
  EXPECT_EQ(text(copy), "w");
  EXPECT_EQ(text(second), "fifteen letters");
  rt::release(copy);
  rt::assignText(wide, forty.c_str());
  EXPECT_EQ(text(wide), forty);
  EXPECT_EQ(text(second), "fifteen letters");

  RtString gone("abc");
  rt::release(gone);
  const RtString fromGone(gone);
  EXPECT_EQ(text(fromGone), "");
  EXPECT_EQ(fromGone.capacity, 0);
}

// An assignment that needs a new buffer takes over a temporary argument's
// own, which has the text and the capacity a new one would have.
TEST_F(RtStringValue, AssignmentTakesOverATemporarysBuffer) {
  RtString target("ab");
  const std::string forty = letters(40);
  const std::size_t heap = rt::heapStringAllocations();
  rt::assign(target, RtString(forty.c_str()));
  EXPECT_EQ(rt::heapStringAllocations(), heap + 1);  // the argument's, and no other
  EXPECT_EQ(text(target), forty);
  EXPECT_EQ(target.capacity, 40);
  rt::assign(target, RtString("hello"));  // fits: the target keeps its buffer and capacity
  EXPECT_EQ(text(target), "hello");
  EXPECT_EQ(target.capacity, 40);
}

TEST_F(RtStringValue, AssignmentOfItsOwnTextIsSafe) {
  RtString s("abcdef");
  rt::assignText(s, rt::cStr(s) + 2);
  EXPECT_EQ(text(s), "cdef");
  rt::assign(s, s);
  EXPECT_EQ(text(s), "cdef");
  const RtString& same = s;  // a self-assignment the compiler does not flag
  s = same;
  EXPECT_EQ(text(s), "cdef");
}

TEST_F(RtStringValue, StreamInsertionWritesTheTextAlone) {
  std::ostringstream out;
  out << RtString("ab") << RtString() << RtString("c");
  EXPECT_EQ(out.str(), "abc");
}

struct JoinCase {
  int left, right;  // lengths
  int expected;
};

TEST_F(Concatenation, JoinsAreCutAt256Characters) {
  for (const JoinCase& c : {JoinCase{200, 100, 256},
                            {100, 156, 256},
                            {100, 155, 255},
                            {0, 300, 256},
                            {300, 10, 256},
                            {256, 1, 256},
                            {0, 0, 0},
                            {3, 4, 7}}) {
    const std::string left = letters(c.left, 'a'), right = letters(c.right, 'A');
    const std::string expected = (left + right).substr(0, static_cast<std::size_t>(c.expected));
    RtString l(left.c_str());
    RtString joined = rt::concat(l, RtString(right.c_str()));
    EXPECT_EQ(text(joined), expected) << c.left << " + " << c.right;
    EXPECT_EQ(joined.capacity, c.expected);
    EXPECT_EQ(text(rt::concatText(l, right.c_str())), expected) << c.left << " + " << c.right;
  }
}

TEST_F(Concatenation, UsesTheLeftLengthNotItsCapacity) {
  RtString left(letters(300).c_str());
  rt::assignText(left, "ab");
  EXPECT_EQ(text(rt::concat(left, RtString("0123456789"))), "ab0123456789");
  RtString empty = rt::concatText(RtString(), "");
  EXPECT_EQ(text(empty), "");
  EXPECT_EQ(empty.capacity, 0);
}

// A join assigned to the variable it starts with takes the place of its
// buffer: the variable keeps its capacity and can take a text of that
// length in place afterwards (the sanitizer build sees any byte short).
TEST_F(Concatenation, AVariableGrownByJoinsKeepsItsCapacity) {
  RtString line(letters(200).c_str());
  rt::assignText(line, "");
  std::string expected;
  for (const char* word : {"The ", "cup ", "of ", "tea, ", "two biscuits ", "and some cake."}) {
    rt::assign(line, rt::concat(line, RtString(word)));
    expected += word;
    EXPECT_EQ(text(line), expected);
    EXPECT_EQ(line.capacity, 200);
  }
  const std::string full = letters(200, 'A');
  rt::assignText(line, full.c_str());
  EXPECT_EQ(text(line), full);
}

// A join assigned to the line it starts with is written after the line's
// text in the line's own buffer: once the line is long, a word joined takes
// no buffer, whether the word is a variable held inside its value, one with
// a heap buffer, or a literal. The runtime's own readers of the line (here
// a stream and a comparison) keep no address of it and leave it so.
TEST_F(Concatenation, ALongLineGrowsInItsOwnBuffer) {
  RtString line(letters(200).c_str());
  rt::assignText(line, "The Tovrin gives ");
  const std::string longWord = letters(30, 'A') + " ";
  const RtString words[] = {RtString("you "), RtString(longWord.c_str()), RtString("")};
  const std::size_t heap = rt::heapStringAllocations();
  std::string expected = "The Tovrin gives ";
  for (const RtString& word : words) {
    rt::assign(line, rt::concat(line, word));
    rt::assign(line, rt::concatText(line, "tea, "));
    expected += held(word) + "tea, ";
    EXPECT_EQ(held(line), expected);
    std::ostringstream shown;
    shown << line;
    EXPECT_EQ(shown.str(), expected);
    EXPECT_EQ(rt::compareText(line, expected.c_str()), 0);
  }
  EXPECT_EQ(rt::heapStringAllocations(), heap);
  EXPECT_EQ(line.capacity, 200);
  EXPECT_EQ(text(line), expected);
}

// A join kept apart from the line it starts with shares the line's buffer,
// the line's text the first part of the join's. The line still reads as
// its own text, terminated: in place when the join is gone, in a buffer of
// its own while the join holds the shared one. A change to either is the
// changed one's alone.
TEST_F(Concatenation, AJoinKeptApartLeavesItsLineAsItWas) {
  const std::string forty = letters(40);
  {
    const RtString line(forty.c_str());
    RtString joined = rt::concat(line, RtString("cake"));
    const RtString copy(line);
    EXPECT_EQ(held(joined), forty + "cake");
    EXPECT_EQ(text(copy), forty);
    EXPECT_EQ(text(line), forty);
    EXPECT_EQ(text(joined), forty + "cake");
    rt::assign(joined, line);  // shorter than the join: a text of its own
    EXPECT_EQ(text(joined), forty);
    rt::assignText(joined, "x");
    EXPECT_EQ(text(line), forty);
    EXPECT_EQ(text(copy), forty);
  }
  {
    RtString line(forty.c_str());
    { const RtString joined = rt::concat(line, RtString("cake")); }
    const std::size_t heap = rt::heapStringAllocations();
    EXPECT_EQ(text(line), forty);
    EXPECT_EQ(rt::heapStringAllocations(), heap);
    rt::assign(line, rt::concat(line, RtString("tea")));
    EXPECT_EQ(text(line), forty + "tea");
  }
}

// A short line in a heap buffer (one grown shorter) is written after too
// when the join is long. A copy of it, held inside the copy, ends at its
// own length however the bytes after it read, and an empty line is never
// written after: its first byte is its terminator, which a value handed
// over whole reads as its first code.
TEST_F(Concatenation, AShortLineWrittenAfterKeepsItsCopiesWhole) {
  RtString line(letters(40).c_str());
  rt::assignText(line, "The Tovrin ");
  const std::size_t heap = rt::heapStringAllocations();
  const RtString joined = rt::concat(line, RtString("gives"));  // 16: a long join
  const RtString copy(line);
  EXPECT_EQ(rt::heapStringAllocations(), heap);
  EXPECT_EQ(held(joined), "The Tovrin gives");
  EXPECT_EQ(text(copy), "The Tovrin ");
  EXPECT_EQ(text(line), "The Tovrin ");

  RtString empty(letters(40).c_str());
  rt::assignText(empty, "");
  const RtString long16 = rt::concat(empty, RtString(letters(16).c_str()));
  EXPECT_EQ(text(long16), letters(16));
  EXPECT_EQ(rt::strAsc(std::move(empty)), 0);
}

// Joins of 15 characters or fewer in all are held inside the result,
// whether the left text is inside its value or in a heap buffer.
TEST_F(Concatenation, ShortJoinsFromEitherPlace) {
  for (const int n : {0, 1, 7, 8, 14, 15}) {
    for (const int m : {0, 1, 8, 15 - n}) {
      if (n + m > 15) continue;
      const std::string l = letters(n), r = letters(m, 'A');
      RtString inHeap(letters(40).c_str());
      rt::assignText(inHeap, l.c_str());
      for (const RtString& left : {RtString(l.c_str()), inHeap}) {
        const RtString joined = rt::concat(left, RtString(r.c_str()));
        EXPECT_EQ(text(joined), l + r) << n << " + " << m;
        EXPECT_EQ(joined.capacity, n + m);
      }
    }
  }
}

// Once a text's address is handed out (cStr, or text read as a pointer),
// the bytes after it stay as they are: a join takes a buffer of its own.
// An assignment into the buffer makes a new text there and ends that.
TEST_F(Concatenation, AHandedOutTextIsNotWrittenAfter) {
  const std::string forty = letters(40);
  for (const bool asPointer : {false, true}) {
    RtString line(forty.c_str());
    const char* shown = asPointer ? static_cast<char*>(line.text) : rt::cStr(line);
    const std::size_t heap = rt::heapStringAllocations();
    RtString joined = rt::concat(line, RtString("cake"));
    EXPECT_EQ(std::string(shown), forty);
    EXPECT_EQ(text(joined), forty + "cake");
    EXPECT_EQ(rt::heapStringAllocations(), heap + 1);
    rt::assignText(line, letters(30).c_str());
    rt::assign(line, rt::concat(line, RtString("cake")));
    EXPECT_EQ(held(line), letters(30) + "cake");
    EXPECT_EQ(rt::heapStringAllocations(), heap + 1) << asPointer;
  }
}

struct SliceCase {
  const char* text;
  int16_t first, last;
  const char* expected;
};

TEST_F(ScratchSlice, StopsAtTheEndOfTheText) {
  for (const SliceCase& c : {SliceCase{"abc", 1, 10, "bc"},
                             {"abc", 1, 1, "b"},
                             {"abc", 1, 0, ""},
                             {"abc", 0, 2, "abc"},
                             {"abc", 3, 5, ""},
                             {"", 0, 0, ""}}) {
    EXPECT_EQ(std::string(rt::scratchSlice(RtString(c.text), c.first, c.last)), c.expected)
        << c.text << " " << c.first << ".." << c.last;
  }
}

TEST_F(ScratchSlice, HoldsAtMost257Characters) {
  const std::string long300 = letters(300);
  RtString s(long300.c_str());
  EXPECT_EQ(std::string(rt::scratchSlice(s, 0, 299)), long300.substr(0, 257));
  EXPECT_EQ(std::string(rt::scratchSlice(s, 0, INT16_MAX)), long300.substr(0, 257));
  EXPECT_EQ(std::string(rt::scratchSlice(s, 43, 299)), long300.substr(43, 257));
  EXPECT_EQ(std::string(rt::scratchSlice(s, 0, 255)), long300.substr(0, 256));
}

// Outside its requirements a slice is the empty text and reads nothing
// outside the text (the sanitizer build checks the reads).
TEST_F(ScratchSlice, PositionsOutsideItsRequirementsGiveTheEmptyText) {
  RtString s("abc");
  for (auto [first, last] : {std::pair<int16_t, int16_t>{-1, 2},
                             {4, 9},
                             {2, 0},
                             {INT16_MIN, INT16_MAX},
                             {INT16_MAX, INT16_MIN},
                             {INT16_MAX, INT16_MAX}}) {
    EXPECT_EQ(std::string(rt::scratchSlice(s, first, last)), "") << first << ".." << last;
  }
}

TEST_F(CharAt, OneCharacterOrEmpty) {
  // A text held inside the value and one in a heap buffer, read at its
  // ends and outside them (the sanitizer build sees any read outside).
  const std::string long40 = letters(40);
  for (const std::string& source : {std::string("abc"), long40}) {
    RtString s(source.c_str());
    const auto last = static_cast<int16_t>(source.size() - 1);
    EXPECT_EQ(text(rt::charAt(s, 0)), source.substr(0, 1));
    EXPECT_EQ(text(rt::charAt(s, last)), source.substr(source.size() - 1));
    const int16_t outsides[] = {static_cast<int16_t>(last + 1), -1, INT16_MIN, INT16_MAX};
    for (const int16_t outside : outsides)
      EXPECT_EQ(text(rt::charAt(s, outside)), "") << source << " at " << outside;
  }
  RtString released("abc");
  rt::release(released);
  EXPECT_EQ(text(rt::charAt(released, 0)), "");
}

// Every position of texts of 0 to 16 characters, and the ones just
// outside, by charAt and by a slice of one character (of the slice's own
// copy): texts built from the middle of a longer one, the same texts
// written into a heap buffer of 40, and copies of those.
TEST_F(CharAt, EveryPositionOfEveryShortText) {
  const std::string alphabet = letters(40, 'A');
  for (std::size_t n = 0; n <= 16; ++n) {
    const std::string source = alphabet.substr(3, n);
    const RtString measured(alphabet.data() + 3, n);
    RtString grownShorter(alphabet.c_str());
    rt::assignText(grownShorter, source.c_str());
    const RtString copied(grownShorter);
    for (const RtString* s : std::vector<const RtString*>{&measured, &grownShorter, &copied}) {
      ASSERT_EQ(held(*s), source);
      for (int p = -1; p <= static_cast<int>(n); ++p) {
        const auto at = static_cast<int16_t>(p);
        const std::string expected =
            p >= 0 && p < static_cast<int>(n) ? source.substr(static_cast<std::size_t>(p), 1) : "";
        EXPECT_EQ(text(rt::charAt(*s, at)), expected) << source << " at " << p;
        EXPECT_EQ(text(rt::strMid(*s, at, at)), expected) << source << " at " << p;
      }
    }
  }
}

int sign(int v) { return (v > 0) - (v < 0); }

struct OrderCase {
  const char* left;
  const char* right;
  int exact, blind;  // signs of the two orderings
};

TEST_F(Comparison, ExactAndCaseBlindOrder) {
  for (const OrderCase& c : {OrderCase{"abc", "abc", 0, 0},
                             {"ab", "abc", -1, -1},
                             {"abd", "abc", 1, 1},
                             {"abc", "abcd", -1, -1},
                             {"", "", 0, 0},
                             {"", "a", -1, -1},
                             {"Hello", "hELLO", -1, 0},
                             {"_", "z", -1, 1},
                             {"_", "a", -1, 1},
                             {"[", "a", -1, 1},
                             {"\xC8", "a", 1, 1},
                             {"\xE1", "\xC1", 1, 1},
                             {"a\x80", "a\x7F", 1, 1},
                             {"Zebra", "apple", -1, 1}}) {
    RtString left(c.left);
    const std::string what = std::string(c.left) + " vs " + c.right;
    EXPECT_EQ(sign(rt::compareText(left, c.right)), c.exact) << what;
    EXPECT_EQ(sign(rt::compare(left, RtString(c.right))), c.exact) << what;
    EXPECT_EQ(sign(rt::compareTextNoCase(left, c.right)), c.blind) << what;
    EXPECT_EQ(sign(rt::compareNoCase(left, RtString(c.right))), c.blind) << what;
    EXPECT_EQ(rt::equalsText(left, c.right), c.exact == 0 ? 1 : 0) << what;
    EXPECT_EQ(rt::equals(left, RtString(c.right)), c.exact == 0 ? 1 : 0) << what;
    EXPECT_EQ(rt::equalsTextNoCase(left, c.right), c.blind == 0 ? 1 : 0) << what;
    EXPECT_EQ(rt::equalsNoCase(left, RtString(c.right)), c.blind == 0 ? 1 : 0) << what;
  }
}

TEST_F(Comparison, ExactOrderIsTheDifferenceOfTheCodes) {
  RtString abd("abd");
  EXPECT_EQ(rt::compareText(abd, "abc"), 1);
  EXPECT_EQ(rt::compareText(abd, "ab"), 'd');
  EXPECT_EQ(rt::compareText(RtString("\xFF"), "\x01"), 254);
}

// The argument's copy is freed before the operation returns, and the
// caller's own value is untouched.
TEST_F(PassingConvention, ByValueArgumentsAreReleasedBeforeReturn) {
  RtString mine("mine"), other("other"), target("a target text");
  const std::size_t none = rt::liveStringBuffers();
  EXPECT_ALIVE_DURING(rt::equals(mine, other), none);
  EXPECT_ALIVE_DURING(rt::equalsNoCase(mine, other), none);
  EXPECT_ALIVE_DURING(rt::compare(mine, other), none);
  EXPECT_ALIVE_DURING(rt::compareNoCase(mine, other), none);
  EXPECT_ALIVE_DURING(rt::assign(target, other), none);
  EXPECT_ALIVE_DURING(rt::concat(mine, other), none + 1);
  EXPECT_ALIVE_DURING(rt::concat(mine, RtString(letters(300).c_str())), none + 1);
  EXPECT_ALIVE_DURING(rt::concatText(mine, "x"), none + 1);
  EXPECT_ALIVE(none);
  EXPECT_EQ(text(mine), "mine");
  EXPECT_EQ(text(other), "other");
  EXPECT_EQ(text(target), "other");
}

// A long variable's copy shares its buffer, and letting go of that hold is
// its release: the counts and the variable read as for a short one.
TEST_F(PassingConvention, SharedCopiesAreReleasedBeforeReturnToo) {
  const std::string seventy = letters(70);
  RtString line(seventy.c_str()), other(letters(50, 'A').c_str()), target("a target text");
  const std::size_t none = rt::liveStringBuffers(), heap = rt::heapStringAllocations();
  EXPECT_ALIVE_DURING(rt::equals(other, line), none);
  EXPECT_ALIVE_DURING(rt::compareNoCase(other, line), none);
  EXPECT_ALIVE_DURING(rt::assign(target, line), none);   // target shares line's buffer
  EXPECT_ALIVE_DURING(rt::assign(target, other), none);  // and now takes one of its own
  EXPECT_ALIVE_DURING(rt::concat(other, line), none + 1);
  EXPECT_EQ(rt::heapStringAllocations(), heap + 2);  // target's own and the join's; no copy's
  EXPECT_ALIVE(none);
  EXPECT_EQ(text(line), seventy);
  EXPECT_EQ(text(target), letters(50, 'A'));
  EXPECT_EQ(target.capacity, 70);
}

TEST_F(PassingConvention, ReleaseFreesOnceAndMovesLeaveNothingBehind) {
  const std::size_t none = rt::liveStringBuffers();
  {
    RtString s("abc");
    rt::release(s);
    EXPECT_ALIVE(none);
    EXPECT_EQ(text(s), "");
    rt::release(s);  // a second release does nothing
    RtString moved(RtString("xyz"));
    RtString into;
    into = std::move(moved);
    EXPECT_EQ(text(into), "xyz");
    EXPECT_ALIVE(none + 1);
  }
  EXPECT_ALIVE(none);
}

}  // namespace

namespace {

// Short texts are held inside the value and heap buffers are kept for
// reuse; the sanitizer build must still see a write past the end of either
// (a reused heap buffer among them) and a read of a released one.
TEST_F(BufferReuse, StrayAccessesStayVisibleToTheSanitizer) {
  if (!tovrin_test::sanitizerBuild) GTEST_SKIP() << "only the sanitizer build watches memory";
  EXPECT_DEATH(
      {
        { RtString first("0123456789"); }
        RtString reused("abc");  // held inside the value
        static_cast<volatile char*>(reused.text)[5] = 'x';
      },
      "AddressSanitizer");
  EXPECT_DEATH(
      {
        { RtString first(letters(40).c_str()); }
        RtString reused(letters(35).c_str());  // same size class: the buffer just kept
        static_cast<volatile char*>(reused.text)[38] = 'x';
      },
      "AddressSanitizer");
  for (const int length : {3, 30}) {
    EXPECT_DEATH(
        {
          RtString gone(letters(length).c_str());
          char* text = gone.text;
          rt::release(gone);
          std::printf("%c", const_cast<volatile char*>(text)[0]);
        },
        "AddressSanitizer")
        << length;
  }
}

// A shared buffer outlives every holder but the last, whose end keeps it
// for the next value of its size.
TEST_F(BufferReuse, TheLastHolderOfABufferGivesItBack) {
  const std::string forty = letters(40);
  std::optional<RtString> first(std::in_place, forty.c_str());
  char* const buffer = first->text.heap;
  {
    RtString copy(*first);
    const RtString another(copy);
    rt::release(copy);
  }
  const RtString meanwhile(letters(38).c_str());  // same size class
  EXPECT_NE(meanwhile.text.heap, buffer);
  EXPECT_EQ(held(*first), forty);
  first.reset();
  const RtString next(letters(36).c_str());
  EXPECT_EQ(next.text.heap, buffer);
}

TEST_F(BufferReuse, ReusedBuffersHoldTheirNewText) {
  for (int round = 0; round < 3; ++round) {
    std::vector<RtString> values;
    for (std::size_t n = 0; n < 300; n += 7)
      values.emplace_back(std::string(n, static_cast<char>('a' + round)).c_str());
    for (std::size_t i = 0; i < values.size(); ++i)
      EXPECT_EQ(text(values[i]), std::string(i * 7, static_cast<char>('a' + round)));
  }
}

}  // namespace
