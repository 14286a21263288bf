// Case conversion and integer text: which bytes change case, the join limit,
// the decimal texts at the integer limits, wrapping reads, the digit values,
// and the release of every by-value argument.
#include "runtime/strings/case_and_integers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "support/fixture.h"
#include "support/string_buffers.h"

namespace {

using CaseConversion = tovrin_test::Test;
using IntegerText = tovrin_test::Test;
using TextToNumber = tovrin_test::Test;
using DigitAt = tovrin_test::Test;
using PassingConvention = tovrin_test::Test;

using rt::RtString;

// The characters are copied while the argument is still alive, so a call can be wrapped directly
// around a temporary result. The copy stops at the first zero byte.
std::string text(const RtString& s) { return rt::cStr(s); }

TEST_F(CaseConversion, OnlyTheLettersOfOneCaseChange) {
  EXPECT_EQ(text(rt::strUpper(RtString("Hello, World 42!"))), "HELLO, WORLD 42!");
  EXPECT_EQ(text(rt::strLower(RtString("Hello, World 42!"))), "hello, world 42!");
  EXPECT_EQ(text(rt::strUpper(RtString(""))), "");
  EXPECT_EQ(text(rt::strLower(RtString(""))), "");
  // every byte but the 26 letters of the other case is copied unchanged
  std::string all;
  // Zero is left out because it would end the C string given to the constructor. Byte n therefore
  // stands at index n - 1.
  for (int byte = 1; byte <= 255; ++byte) all += static_cast<char>(byte);
  const std::string upper = text(rt::strUpper(RtString(all.c_str())));
  const std::string lower = text(rt::strLower(RtString(all.c_str())));
  // The sizes are asserted first because the loop below indexes up to 254 and must not run past a
  // shortened result.
  ASSERT_EQ(upper.size(), 255u);
  ASSERT_EQ(lower.size(), 255u);
  for (int byte = 1; byte <= 255; ++byte) {
    // Plain char may be signed, in which case bytes from 128 up would read as negative and never
    // equal the loop's value.
    const auto u = static_cast<unsigned char>(upper[static_cast<std::size_t>(byte - 1)]);
    const auto l = static_cast<unsigned char>(lower[static_cast<std::size_t>(byte - 1)]);
    // The cases lie 32 apart: 'a' is 97 and becomes 65. An accented letter such as byte 225 must
    // come back as 225.
    EXPECT_EQ(u, byte >= 'a' && byte <= 'z' ? byte - 32 : byte) << byte;
    EXPECT_EQ(l, byte >= 'A' && byte <= 'Z' ? byte + 32 : byte) << byte;
  }
}

// One input is beyond the limit and loses its last 44 characters; the other is exactly 256 long
// and must stay whole.
TEST_F(CaseConversion, ResultKeepsTheFirst256Characters) {
  EXPECT_EQ(text(rt::strUpper(RtString(std::string(300, 'a').c_str()))), std::string(256, 'A'));
  EXPECT_EQ(text(rt::strLower(RtString(std::string(256, 'Q').c_str()))), std::string(256, 'q'));
}

TEST_F(IntegerText, DecimalTextAtTheLimits) {
  struct Case {
    int16_t value;
    const char* expected;
  };
  // INT16_MIN is the delicate row: 32768 does not fit in 16 bits, so its digits cannot come from
  // negating it in that width.
  for (const Case& c : {Case{0, "0"},
                        {7, "7"},
                        {-7, "-7"},
                        {10, "10"},
                        {-100, "-100"},
                        {INT16_MIN, "-32768"},
                        {INT16_MAX, "32767"}}) {
    EXPECT_EQ(text(rt::intToText(c.value)), c.expected);
    EXPECT_EQ(text(rt::textOf(c.value)), c.expected);
  }
  EXPECT_EQ(text(rt::longToText(INT32_MIN)), "-2147483648");
  EXPECT_EQ(text(rt::longToText(INT32_MAX)), "2147483647");
  EXPECT_EQ(text(rt::textOf(int32_t{-1000000})), "-1000000");
  EXPECT_EQ(text(rt::textOf(int32_t{0})), "0");
}

// The fixed seed repeats the same values on each run. Each value goes to text and back, so a fault
// in either direction shows, and the assertions stop at the first mismatch.
TEST_F(IntegerText, MatchesTheCLibraryOverRandomValues) {
  std::mt19937 random(20261222);
  for (int i = 0; i < 20000; ++i) {
    const int32_t value = static_cast<int32_t>(random());
    // The longest text, "-2147483648", needs 12 bytes with its terminator.
    char expected[16];
    std::snprintf(expected, sizeof expected, "%d", value);
    ASSERT_EQ(text(rt::longToText(value)), expected);
    ASSERT_EQ(rt::textToLong(RtString(expected)), value);
  }
}

TEST_F(TextToNumber, ReadsTheLeadingNumberAndWraps) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // White space may come before the sign, but the digits must follow the sign at once, so "- 5"
  // and "--5" give 0. Larger numbers wrap modulo 2^32: 99999999999 less 23 times 4294967296 leaves
  // 1215752191. The byte A0 is not white space; its literal is split because the hex escape would
  // otherwise take in the 5.
  for (const Case& c : {Case{"  -123abc", -123},
                        {"+7", 7},
                        {"\t42", 42},
                        {"\n\v\f\r 9", 9},
                        {"abc", 0},
                        {"", 0},
                        {"- 5", 0},
                        {"+-5", 0},
                        {"--5", 0},
                        {"4294967295", -1},
                        {"4294967296", 0},
                        {"2147483648", INT32_MIN},
                        {"-2147483648", INT32_MIN},
                        {"000123", 123},
                        {"12 34", 12},
                        {"\xA0"
                         "5",
                         0},
                        {"99999999999", 1215752191}}) {
    EXPECT_EQ(rt::textToLong(RtString(c.text)), c.value) << c.text;
    EXPECT_EQ(rt::longOf(RtString(c.text)), c.value) << c.text;
  }
}

TEST_F(TextToNumber, SixteenBitReadKeepsTheLowBits) {
  struct Case {
    const char* text;
    int16_t value;
  };
  // The value is cut to its low 16 bits rather than held at the limit: -32769 is FFFF7FFF in
  // hexadecimal, whose low half 7FFF reads as 32767.
  for (const Case& c : {Case{"65535", -1},
                        {"32768", INT16_MIN},
                        {"-1", -1},
                        {"-32769", 32767},
                        {"32767", 32767},
                        {"65536", 0},
                        {" -12x", -12}}) {
    EXPECT_EQ(rt::textToInt(RtString(c.text)), c.value) << c.text;
    EXPECT_EQ(rt::intOf(RtString(c.text)), c.value) << c.text;
  }
}

TEST_F(DigitAt, DigitValueOrNegative) {
  struct Case {
    const char* text;
    int16_t position, value;
  };
  // The result is the character's code less 48, so '+' (43) gives -5, but anything above 9 becomes
  // -1, as with ':' (58). Bytes from 128 count as signed: 80 hexadecimal is -128 and gives -176. A
  // position outside the text also gives -1, including the one just past its end, where the
  // terminator would give -48.
  for (const Case& c : {Case{"a7", 1, 7},
                        {"a7", 0, -1},
                        {"a7", 2, -1},
                        {"a7", -1, -1},
                        {" 5", 0, -16},
                        {"0123456789", 0, 0},
                        {"0123456789", 9, 9},
                        {".", 0, -2},
                        {"-", 0, -3},
                        {"+", 0, -5},
                        {":", 0, -1},
                        {"\x80", 0, -176},
                        {"\xFF", 0, -49},
                        {"", 0, -1},
                        {"5", INT16_MAX, -1},
                        {"5", INT16_MIN, -1}}) {
    EXPECT_EQ(rt::digitAt(RtString(c.text), c.position), c.value) << c.text << " at " << c.position;
  }
}

TEST_F(PassingConvention, ArgumentsAreReleasedBeforeReturn) {
  RtString word("Mixed 12");
  // Counted while word exists, so word is part of the base. A call returning a string may add one
  // for its result; a call returning a number may add nothing.
  const std::size_t none = rt::liveStringBuffers();
  EXPECT_ALIVE_DURING(rt::strUpper(word), none + 1);
  EXPECT_ALIVE_DURING(rt::strLower(word), none + 1);
  EXPECT_ALIVE_DURING(rt::textToLong(word), none);
  EXPECT_ALIVE_DURING(rt::textToInt(word), none);
  EXPECT_ALIVE_DURING(rt::longOf(word), none);
  EXPECT_ALIVE_DURING(rt::intOf(word), none);
  EXPECT_ALIVE_DURING(rt::digitAt(word, 6), none);
  // The position outside the text is tried as well, since an early return must release the
  // argument too.
  EXPECT_ALIVE_DURING(rt::digitAt(word, -1), none);
  EXPECT_ALIVE_DURING(rt::intToText(5), none + 1);
  EXPECT_EQ(text(word), "Mixed 12");
}

}  // namespace
