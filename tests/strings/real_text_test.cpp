// Writing reals as text: the worked values, the edges of the two forms and
// the digit counts, and a comparison with the exact MPFR reference.
#include "runtime/strings/real_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "platform/numeric/fpu.h"
#include "support/decimal_reference.h"
#include "support/fixture.h"
#include "support/string_buffers.h"

namespace {

using RealText = tovrin_test::Test;

// Returns an independent copy, so the comparison does not depend on how long the runtime's own
// string lives.
std::string text(const rt::RtString& s) { return rt::cStr(s); }

TEST_F(RealText, WorkedValues) {
  struct Row {
    double value;
    int16_t digits;
    const char* text;
  };
  // The first character is a space or the minus sign, which negative zero has too. Values from 0.1
  // to below 10 to the power of digits are written plainly, without trailing zeros but with at
  // least one digit after the point; others, zero included, take the exponent form with all their
  // digits. So 1234.5 is plain with 16 digits, but with 3 it reaches 1000 and becomes 1.23e+03.
  // The plain form need not round to nearest: 9.96 with 2 digits gives 9.9.
  const Row doubles[] = {
      {0.0, 16, " 0.000000000000000e+00"},
      {-0.0, 16, "-0.000000000000000e+00"},
      {1.0, 16, " 1.0"},
      {-1.0, 16, "-1.0"},
      {0.5, 16, " 0.5"},
      {-2.5, 16, "-2.5"},
      {100.0, 16, " 100.0"},
      {1234.5, 16, " 1234.5"},
      {123.456, 16, " 123.456"},
      {10.101, 16, " 10.101"},
      {1.05, 16, " 1.05"},
      {0.1, 16, " 0.1"},
      {2.0 / 3.0, 16, " 0.6666666666666666"},
      {3.14159, 16, " 3.141589999999999"},
      {20.04, 16, " 20.03999999999999"},
      {9999999999999998.0, 16, " 9999999999999998.0"},  // the largest double below 10^16
      {1e16, 16, " 1.000000000000000e+16"},
      {1e20, 16, " 1.000000000000000e+20"},
      {0.05, 16, " 5.000000000000000e-02"},
      {1e-5, 16, " 1.000000000000000e-05"},
      {1e-300, 16, " 1.000000000000000e-300"},
      {1234.5, 3, " 1.23e+03"},
      {52.0, 1, " 5.e+01"},
      {9.96, 2, " 9.9"},
      {99.5, 2, " 99.0"},
      {0.0995, 2, " 1.0e-01"},
  };
  for (const Row& r : doubles) {
    EXPECT_EQ(text(rt::realToText(r.value, r.digits)), r.text) << r.value << " with " << r.digits;
  }
  struct FloatRow {
    float value;
    const char* text;
  };
  // Singles have eight digits, enough to show the stored value instead of the literal: 0.05f ends
  // in 1. The plain form accordingly stops at 10^8.
  const FloatRow singles[] = {
      {0.0f, " 0.0000000e+00"},  {123.456f, " 123.456"},      {3.14159f, " 3.1415901"},
      {0.05f, " 5.0000001e-02"}, {1e-5f, " 9.9999997e-06"},   {65535.0f, " 65535.0"},
      {1e8f, " 1.0000000e+08"},  {-0.001f, "-1.0000000e-03"},
  };
  for (const FloatRow& r : singles) EXPECT_EQ(text(rt::floatToText(r.value)), r.text) << r.value;
}

TEST_F(RealText, FormBoundaries) {
  EXPECT_EQ(text(rt::doubleToText(0.1)), " 0.1");
  // The closest double on the other side of each boundary must change form. The value itself
  // decides, not its rounded digits.
  EXPECT_EQ(text(rt::doubleToText(std::nextafter(0.1, 0.0))), " 9.999999999999999e-02");
  EXPECT_EQ(text(rt::doubleToText(1e16)), " 1.000000000000000e+16");
  EXPECT_EQ(text(rt::doubleToText(std::nextafter(1e16, 0.0))), " 9999999999999998.0");
  EXPECT_EQ(text(rt::realToText(52.0, 1)), " 5.e+01");
  EXPECT_EQ(text(rt::realToText(7.3, 1)), " 7.0");
  EXPECT_EQ(text(rt::realToText(99.996, 2)), " 100.0");  // the carry gives one more digit
  EXPECT_EQ(text(rt::realToText(-0.25, 16)), "-0.25");
  // The smallest and the largest finite magnitudes: 5e-324 is stored as about 4.94e-324, and the
  // exponent takes three digits.
  EXPECT_EQ(text(rt::realToText(5e-324, 16)), " 4.940656458412465e-324");
  EXPECT_EQ(text(rt::realToText(-1.7976931348623157e308, 16)), "-1.797693134862316e+308");
}

TEST_F(RealText, DigitCountsAreLimited) {
  for (double v : {2.0 / 3.0, 1e20, 123.456, -0.001}) {
    // The list's type is spelled out so that each count is already an int16_t. The first count,
    // 17, is one above the limit of 16 for doubles, and the last is the largest the type can hold.
    for (int16_t digits : std::initializer_list<int16_t>{17, 40, 32767}) {
      EXPECT_EQ(text(rt::realToText(v, digits)), text(rt::realToText(v, 16))) << v;
    }
  }
  for (float v : {3.14159f, 1e-5f, 65535.0f}) {
    // For singles the limit is 8, so 9 is the first count to be reduced.
    for (int16_t digits : std::initializer_list<int16_t>{9, 16, 32767}) {
      EXPECT_EQ(text(rt::floatToTextDigits(v, digits)), text(rt::floatToText(v))) << v;
    }
  }
  EXPECT_EQ(text(rt::floatToTextDigits(3.14159f, 3)), " 3.14");
  // Counts below 1 are written as with one digit.
  for (int16_t digits : std::initializer_list<int16_t>{0, -1, -32768}) {
    // With one digit the plain form ends below 10, so 52 needs an exponent while 0.5 and 7.3 do
    // not.
    EXPECT_EQ(text(rt::realToText(52.0, digits)), " 5.e+01");
    EXPECT_EQ(text(rt::realToText(0.5, digits)), " 0.5");
    EXPECT_EQ(text(rt::floatToTextDigits(7.3f, digits)), " 7.0");
  }
}

TEST_F(RealText, InfinityAndNotANumber) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(text(rt::doubleToText(inf)), " Inf");
  EXPECT_EQ(text(rt::doubleToText(-inf)), "-Inf");
  // Infinity keeps its sign, but a NaN is written with a space whatever its sign bit.
  EXPECT_EQ(text(rt::doubleToText(std::numeric_limits<double>::quiet_NaN())), " NaN");
  EXPECT_EQ(text(rt::doubleToText(-std::numeric_limits<double>::quiet_NaN())), " NaN");
  EXPECT_EQ(text(rt::floatToText(-std::numeric_limits<float>::infinity())), "-Inf");
  EXPECT_EQ(text(rt::realToText(inf, 3)), " Inf");
  // Signalling ones too, with the traps on: they are told by their bits.
  platform::fpu::enableTraps();
  EXPECT_EQ(text(rt::doubleToText(std::numeric_limits<double>::signaling_NaN())), " NaN");
  // Even widening a signalling float to double raises the invalid exception, so its bits must be
  // examined before any conversion.
  EXPECT_EQ(text(rt::floatToText(std::numeric_limits<float>::signaling_NaN())), " NaN");
  platform::fpu::disableTraps();
}

TEST_F(RealText, SecondEntryPointsGiveTheSameText) {
  // The argument's type selects the double or the float overload; without a count they use 16 and
  // 8 digits.
  EXPECT_EQ(text(rt::textOf(1234.5, int16_t{3})), " 1.23e+03");
  EXPECT_EQ(text(rt::textOf(2.0 / 3.0)), " 0.6666666666666666");
  EXPECT_EQ(text(rt::textOf(3.14159f)), " 3.1415901");
  EXPECT_EQ(text(rt::textOf(3.14159f, int16_t{3})), " 3.14");
}

TEST_F(RealText, DigitStringsAndTheirOutParameters) {
  int16_t point = 0;
  int16_t negative = 0;
  // The string holds digits only; point tells how many of them stand before the decimal point.
  // Here 9.96 rounds to 10, so the carry moves point from 1 to 2.
  EXPECT_EQ(text(rt::significantDigits(-9.96, 2, point, negative)), "10");
  EXPECT_EQ(point, 2);
  EXPECT_EQ(negative, 1);
  // This count is of digits after the point: 123.456 becomes 123.46. The variable negative still
  // holds 1 from the call before, so the check for 0 proves that it is written for positive values
  // too.
  EXPECT_EQ(text(rt::fixedDigits(123.456, 2, point, negative)), "12346");
  EXPECT_EQ(point, 3);
  EXPECT_EQ(negative, 0);
  EXPECT_EQ(text(rt::fixedDigits(-0.0, 3, point, negative)), "0000");
  EXPECT_EQ(point, 1);
  EXPECT_EQ(negative, 1);
}

TEST_F(RealText, WritingReleasesEverythingButTheResult) {
  const std::size_t before = rt::liveStringBuffers();
  {
    // The inner block ends the result's life, so the second count shows that the result itself is
    // released as well.
    rt::RtString s = rt::doubleToText(123.456);
    EXPECT_ALIVE(before + 1);
  }
  EXPECT_ALIVE(before);
}

// realToText against the reference for random bit patterns and random
// decimals with every digit count from 1 to 16.
TEST_F(RealText, RandomValuesMatchTheReference) {
  std::mt19937_64 random(19700101);
  const long n = reference::referenceCount(1000000);
  for (long i = 0; i < n; ++i) {
    const double v =
        i % 2 == 0 ? reference::randomFinite(random) : reference::randomDecimal(random);
    // The parity of i picks the kind of value, so the digit count comes from i / 2. Both kinds
    // thus meet every count from 1 to 16 within 32 rounds; i % 16 would tie each count to one
    // kind.
    const auto digits = static_cast<int16_t>(1 + (i / 2) % 16);
    const std::string expected = reference::realText(v, digits);
    const rt::RtString got = rt::realToText(v, digits);
    // Hexadecimal floating output gives the failing value exactly, so it can be entered again bit
    // for bit.
    ASSERT_EQ(rt::cStr(got), expected) << std::hexfloat << v << " with " << digits;
  }
}

}  // namespace
