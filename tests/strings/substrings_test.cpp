// Substrings and character tests: positions in and out of the text, the
// slice limit, codes by their low byte, the search, the first-character
// tests, and the release of every by-value argument.
#include "runtime/strings/substrings.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "support/fixture.h"
#include "support/string_buffers.h"

namespace {

using StrFrom = tovrin_test::Test;
using StrMid = tovrin_test::Test;
using StrLen = tovrin_test::Test;
using StrChr = tovrin_test::Test;
using StrAsc = tovrin_test::Test;
using StrFind = tovrin_test::Test;
using CharacterTests = tovrin_test::Test;
using PassingConvention = tovrin_test::Test;

using rt::RtString;

std::string text(const RtString& s) { return rt::cStr(s); }

std::string letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

struct FromCase {
  const char* text;
  int16_t position;
  const char* expected;
};

TEST_F(StrFrom, TailFromAPosition) {
  for (const FromCase& c : {FromCase{"hello", 0, "hello"},
                            {"hello", 2, "llo"},
                            {"hello", 4, "o"},
                            {"hello", 5, ""},
                            {"hello", -1, ""},
                            {"hello", INT16_MIN, ""},
                            {"hello", INT16_MAX, ""},
                            {"", 0, ""}}) {
    EXPECT_EQ(text(rt::strFrom(RtString(c.text), c.position)), c.expected)
        << c.text << " from " << c.position;
  }
}

struct MidCase {
  const char* text;
  int16_t first, last;
  const char* expected;
};

TEST_F(StrMid, InclusiveRangeAndEmptyOutsideTheText) {
  for (const MidCase& c : {MidCase{"hello", 1, 3, "ell"},
                           {"hello", 0, 0, "h"},
                           {"hello", 4, 4, "o"},
                           {"hello", 3, 99, "lo"},
                           {"hello", 2, 1, ""},
                           {"hello", -1, 2, ""},
                           {"hello", 5, 9, ""},
                           {"", 0, 0, ""},
                           {"hello", 0, INT16_MAX, "hello"},
                           {"hello", INT16_MIN, INT16_MAX, ""},
                           {"hello", INT16_MAX, INT16_MIN, ""}}) {
    EXPECT_EQ(text(rt::strMid(RtString(c.text), c.first, c.last)), c.expected)
        << c.text << " from " << c.first << " to " << c.last;
  }
}

// Every slice of every short text, held inside its value, in a heap buffer
// grown shorter, or copied from one, against the same slice of a
// std::string: the slices of a text inside the value are cut in registers.
TEST_F(StrMid, EverySliceOfAShortTextMatchesSubstr) {
  const std::string sixteen = letters(16);
  for (int n = 0; n <= 16; ++n) {
    const std::string expected = sixteen.substr(0, static_cast<std::size_t>(n));
    RtString inside(expected.c_str());
    RtString shortened(letters(40).c_str());  // a heap buffer, its text now short
    rt::assignText(shortened, expected.c_str());
    const RtString copied(shortened);  // held inside, the buffer held too
    for (const RtString* source :
         std::initializer_list<const RtString*>{&inside, &shortened, &copied}) {
      for (int first = -2; first <= n + 2; ++first) {
        for (int last = first - 2; last <= n + 2; ++last) {
          const bool none = first < 0 || last < first || first >= n;
          const std::string want =
              none ? ""
                   : expected.substr(static_cast<std::size_t>(first),
                                     static_cast<std::size_t>(last - first + 1));
          const RtString got =
              rt::strMid(*source, static_cast<int16_t>(first), static_cast<int16_t>(last));
          EXPECT_EQ(text(got), want) << n << " characters, " << first << " to " << last;
          EXPECT_EQ(got.capacity, static_cast<int16_t>(want.size()));
        }
        const std::string tail =
            first < 0 || first >= n ? "" : expected.substr(static_cast<std::size_t>(first));
        EXPECT_EQ(text(rt::strFrom(*source, static_cast<int16_t>(first))), tail);
        EXPECT_EQ(rt::strAsc(rt::strMid(*source, static_cast<int16_t>(first),
                                        static_cast<int16_t>(first))),
                  tail.empty() ? 0 : tail[0]);
      }
    }
  }
  RtString released("abc");
  rt::release(released);
  EXPECT_EQ(text(rt::strMid(released, 0, 2)), "");
  EXPECT_EQ(text(rt::strMid(released, 0, 0)), "");
}

TEST_F(StrMid, SlicesHoldAtMost257Characters) {
  const std::string long300 = letters(300);
  EXPECT_EQ(text(rt::strFrom(RtString(long300.c_str()), 0)), long300.substr(0, 257));
  EXPECT_EQ(text(rt::strFrom(RtString(long300.c_str()), 40)), long300.substr(40, 257));
  EXPECT_EQ(text(rt::strMid(RtString(long300.c_str()), 0, 299)), long300.substr(0, 257));
  EXPECT_EQ(text(rt::strMid(RtString(long300.c_str()), 10, 266)), long300.substr(10, 257));
  EXPECT_EQ(text(rt::strMid(RtString(long300.c_str()), 10, 265)), long300.substr(10, 256));
  // A slice's capacity is its own length, as the text constructor makes it.
  EXPECT_EQ(rt::strMid(RtString(long300.c_str()), 10, 266).capacity, 257);
  EXPECT_EQ(rt::strFrom(RtString(long300.c_str()), 290).capacity, 10);
  EXPECT_EQ(rt::strMid(RtString(long300.c_str()), 300, 310).capacity, 0);
}

TEST_F(StrLen, CountsCharactersBeforeTheTerminator) {
  EXPECT_EQ(rt::strLen(RtString("")), 0);
  EXPECT_EQ(rt::strLen(RtString("abc")), 3);
  EXPECT_EQ(rt::strLength(RtString("abc")), 3);
  // capacity is not the length
  RtString shrunk("a much longer text");
  rt::assignText(shrunk, "ab");
  EXPECT_EQ(rt::strLen(shrunk), 2);
}

TEST_F(StrChr, OnlyTheLowByteCounts) {
  EXPECT_EQ(text(rt::strChr(65)), "A");
  EXPECT_EQ(text(rt::strChr(321)), "A");
  EXPECT_EQ(text(rt::strChr(-1)), "\xFF");
  EXPECT_EQ(text(rt::strChr(-56)), "\xC8");
  for (int16_t empty : std::initializer_list<int16_t>{0, 256, -256, INT16_MIN})
    EXPECT_EQ(text(rt::strChr(empty)), "") << empty;
}

TEST_F(StrAsc, FirstCharacterAsASignedByte) {
  EXPECT_EQ(rt::strAsc(RtString("")), 0);
  EXPECT_EQ(rt::strAsc(RtString("Abc")), 65);
  EXPECT_EQ(rt::strAsc(RtString("\xC8rest")), -56);
  EXPECT_EQ(rt::strAsc(RtString("\x80")), -128);
  EXPECT_EQ(rt::strAsc(RtString("\xFF")), -1);
  // strChr of strAsc gives back the first character, for every byte
  for (int byte = 1; byte <= 255; ++byte) {
    const char one[3] = {static_cast<char>(byte), 'z', '\0'};
    EXPECT_EQ(text(rt::strChr(rt::strAsc(RtString(one)))), std::string(1, one[0])) << byte;
  }
}

struct FindCase {
  const char* text;
  const char* sought;
  const char* expected;
};

TEST_F(StrFind, SoughtWhenItOccursElseEmpty) {
  for (const FindCase& c : {FindCase{"hello world", "wor", "wor"},
                            {"hello", "World", ""},
                            {"hello", "", ""},
                            {"", "", ""},
                            {"abc", "abcd", ""},
                            {"abc", "abc", "abc"},
                            {"abc", "c", "c"},
                            {"aaab", "aab", "aab"},
                            {"Hello", "hello", ""},
                            {"abab", "abc", ""},
                            {"xxab", "ab", "ab"},
                            {"caf\xe9 au lait", "\xe9 a", "\xe9 a"},
                            {"\xff\x80", "\x80", "\x80"},
                            // longer than 16 characters
                            {"the quick brown fox jumps", "quick brown fox j", "quick brown fox j"},
                            {"the quick brown fox jumps", "quick brown fox !", ""}}) {
    EXPECT_EQ(text(rt::strFind(RtString(c.text), RtString(c.sought))), c.expected)
        << c.text << " / " << c.sought;
  }
  // The result is a copy of sought: its capacity is its length, whatever
  // buffer the argument came in.
  RtString wide("a much longer text");
  rt::assignText(wide, "wor");
  const RtString found = rt::strFind(RtString("hello world"), std::move(wide));
  EXPECT_EQ(text(found), "wor");
  EXPECT_EQ(found.capacity, 3);
  EXPECT_EQ(rt::strFind(RtString("hello world"), RtString("wor")).capacity, 3);
}

// A short sought of every length is compared in all of its characters:
// the word itself is found, and each copy of it with one character
// changed is not, wherever it begins in the line.
TEST_F(StrFind, EveryCharacterOfAShortSoughtCounts) {
  const std::string word = "abcdefghijklmnop";
  for (std::size_t m = 1; m <= word.size(); ++m) {
    const std::string sought = word.substr(0, m);
    for (std::size_t at = 0; at < 3; ++at) {
      const std::string line = std::string(at, '.') + sought + "..";
      EXPECT_EQ(text(rt::strFind(RtString(line.c_str()), RtString(sought.c_str()))), sought)
          << line;
      for (std::size_t changed = 1; changed < m; ++changed) {  // the first is looked for
        std::string near = sought;
        near[changed] = 'X';
        const std::string nearLine = std::string(at, '.') + near + "..";
        EXPECT_EQ(text(rt::strFind(RtString(nearLine.c_str()), RtString(sought.c_str()))), "")
            << nearLine << " / " << sought;
      }
    }
  }
}

TEST_F(CharacterTests, LetterWithItsCaseAndDigit) {
  struct Case {
    const char* text;
    int16_t letter, digit;
  };
  for (const Case& c :
       {Case{"Apple", 1, 0}, {"zoo", -1, 0}, {"A", 1, 0},  {"Z", 1, 0},   {"a", -1, 0},
        {"z", -1, 0},        {"_x", 0, 0},   {"[", 0, 0},  {"`", 0, 0},   {"{", 0, 0},
        {"@", 0, 0},         {"7", 0, 1},    {"7a", 0, 1}, {"a7", -1, 0}, {" 7", 0, 0},
        {"0", 0, 1},         {"9", 0, 1},    {"/", 0, 0},  {":", 0, 0},   {"", 0, 0},
        {"\xC1", 0, 0},      {"\xE1", 0, 0}}) {
    EXPECT_EQ(rt::isLetter(RtString(c.text)), c.letter) << c.text;
    EXPECT_EQ(rt::isDigit(RtString(c.text)), c.digit) << c.text;
  }
}

// Every operation releases its by-value arguments before it returns and
// leaves the caller's values as they were; only results hold buffers.
TEST_F(PassingConvention, ArgumentsAreReleasedOnEveryPath) {
  RtString hello("hello"), wor("wor"), empty;
  const std::size_t none = rt::liveStringBuffers();
  const std::size_t result = none + 1;
  EXPECT_ALIVE_DURING(rt::strFrom(hello, 2), result);
  EXPECT_ALIVE_DURING(rt::strFrom(hello, -1), result);
  EXPECT_ALIVE_DURING(rt::strFrom(hello, 9), result);
  EXPECT_ALIVE_DURING(rt::strMid(hello, 1, 3), result);
  EXPECT_ALIVE_DURING(rt::strMid(hello, 3, 1), result);
  EXPECT_ALIVE_DURING(rt::strMid(hello, -1, 3), result);
  EXPECT_ALIVE_DURING(rt::strMid(hello, 7, 9), result);
  EXPECT_ALIVE_DURING(rt::strLen(hello), none);
  EXPECT_ALIVE_DURING(rt::strLength(hello), none);
  EXPECT_ALIVE_DURING(rt::strAsc(hello), none);
  EXPECT_ALIVE_DURING(rt::isLetter(hello), none);
  EXPECT_ALIVE_DURING(rt::isDigit(hello), none);
  EXPECT_ALIVE_DURING(rt::strFind(hello, wor), result);
  EXPECT_ALIVE_DURING(rt::strFind(hello, empty), result);
  EXPECT_ALIVE_DURING(rt::strFind(empty, hello), result);
  EXPECT_ALIVE(none);
  EXPECT_EQ(text(hello), "hello");
  EXPECT_EQ(text(wor), "wor");
}

// A long variable passed by value lends its buffer to the call's copy,
// which lets it go again on every path, so the variable is left the
// buffer's only holder; an argument that is the only holder (a temporary)
// keeps the buffer until its text has been read.
TEST_F(PassingConvention, LongArgumentsLeaveTheBufferAsItWas) {
  const std::string long40 = letters(40);
  RtString line(long40.c_str()), sought(long40.substr(10, 20).c_str());
  const std::size_t none = rt::liveStringBuffers(), result = none + 1;
  EXPECT_ALIVE_DURING(rt::strMid(line, 3, 30), result);
  EXPECT_ALIVE_DURING(rt::strMid(line, 50, 60), result);
  EXPECT_ALIVE_DURING(rt::strFrom(line, 5), result);
  EXPECT_ALIVE_DURING(rt::strFind(line, sought), result);
  EXPECT_ALIVE_DURING(rt::strFind(sought, line), result);
  EXPECT_ALIVE_DURING(rt::strFind(line, line), result);
  EXPECT_ALIVE_DURING(rt::concat(sought, line), result);
  EXPECT_EQ(text(rt::concat(line, line)), long40 + long40);
  EXPECT_EQ(text(rt::concat(sought, RtString(long40.c_str()))), text(sought) + long40);
  EXPECT_EQ(text(rt::strMid(RtString(long40.c_str()), 3, 30)), long40.substr(3, 28));
  EXPECT_EQ(text(rt::strFind(RtString(long40.c_str()), RtString(sought))), text(sought));
  EXPECT_EQ(text(rt::strFind(RtString(line), std::move(sought))), long40.substr(10, 20));
  EXPECT_ALIVE(none - 1);
  // Alone in its buffer again, the line takes a shorter text in place.
  const std::size_t taken = rt::heapStringAllocations();
  rt::assignText(line, long40.substr(0, 30).c_str());
  EXPECT_EQ(rt::heapStringAllocations(), taken);
  EXPECT_EQ(text(line), long40.substr(0, 30));
}

}  // namespace
