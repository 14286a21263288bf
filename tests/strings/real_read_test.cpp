// Reading reals from text: the results at a glance, the edges, values
// beyond the range of a double with the traps on, and the arithmetic of the
// digit steps.
#include "runtime/strings/real_read.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <string>

#include "platform/numeric/fpu.h"
#include "support/decimal_reference.h"
#include "support/fixture.h"
#include "support/stepwise_real.h"
#include "support/string_buffers.h"

namespace {

using RealRead = tovrin_test::Test;

double read(const std::string& s) { return rt::textToReal(rt::RtString(s.c_str())); }

// Equal values, and the same sign also for zero.
void expectRead(const std::string& s, double expected) {
  const double got = read(s);
  EXPECT_EQ(got, expected) << "'" << s << "'";
  EXPECT_EQ(std::signbit(got), std::signbit(expected)) << "'" << s << "'";
}

TEST_F(RealRead, ResultsAtAGlance) {
  struct Row {
    const char* text;
    double value;
  };
  const Row rows[] = {
      {"", 0.0},          {"   ", 0.0},     {"+", 0.0},       {"-", 0.0},       {"42", 42.0},
      {" 42 ", 42.0},     {"4 2", 42.0},    {"-42", -42.0},   {"- 42", -42.0},  {"-42abc", -42.0},
      {"3.75", 3.75},     {"3.75.1", 3.75}, {"3.75x", 3.75},  {".5", 0.5},      {"-.5", -0.5},
      {"5.", 5.0},        {"1e3", 1000.0},  {"1E+3", 1000.0}, {"1E 3", 1000.0}, {"1 E 3", 1000.0},
      {"2.5e-3", 0.0025}, {"1E", 1.0},      {"1E+", 1.0},     {"1E ", 1.0},     {"1Ex", 1.0},
      {"1E3x", 1.0},      {"+-5", 0.0},     {"abc", 0.0},     {".", 0.0},       {"x5", 0.0},
      {"-0", -0.0},       {"-.", -0.0},
  };
  for (const Row& r : rows) expectRead(r.text, r.value);
}

TEST_F(RealRead, Edges) {
  expectRead("1 000 000", 1000000.0);
  expectRead("- 5", -5.0);
  expectRead("\t42", 0.0);  // a tab is not white space here
  expectRead("1.2.3", 1.2);
  expectRead("-3.5x", -3.5);
  expectRead("1e-400", 0.0);
  expectRead("-1e-400", -0.0);
  EXPECT_EQ(read("0.3"), 0.30000000000000004);  // 3 x 0.1, a tie stored to the even double
  EXPECT_NE(read("0.3"), 0.3);
  expectRead("5.e2", 500.0);
  expectRead("1E- 2", 0.01);
}

TEST_F(RealRead, ExponentLetterBeforeAnyDigit) {
  expectRead("E5", 1.0);
  expectRead("-e3", -1.0);
  expectRead(" - E", -1.0);
  expectRead("E", 1.0);
  expectRead(".E5", 0.0);
  expectRead("-.e2", -0.0);
}

TEST_F(RealRead, ExponentWrapsAtSixteenBits) {
  expectRead("1e65536", 1.0);  // 65536 wraps to 0
  expectRead("1e65538", 100.0);
  expectRead("1e-65535", 10.0);  // -65535 wraps to 1
  expectRead("1e65535", 0.1);    // 32768-65535 count as 65536 less
  expectRead("1e32768", 0.0);    // 10^-32768
}

// The mended fault: with the traps on, a value beyond the range of a double
// gives the signed infinity instead of ending the program, and the traps
// are on again afterwards.
TEST_F(RealRead, BeyondTheRangeGivesInfinityWithTrapsOn) {
  platform::fpu::enableTraps();
  const double inf = std::numeric_limits<double>::infinity();
  expectRead("1e400", inf);
  expectRead("-1e400", -inf);
  expectRead(std::string(400, '9'), inf);
  expectRead("-" + std::string(400, '7') + ".5", -inf);
  expectRead(std::string(400, '9') + "e-5000", 0.0);  // against a vanishing power: zero
  expectRead("-" + std::string(400, '9') + "e-5000", -0.0);
  expectRead(std::string(400, '9') + "e-300", inf);  // still beyond the range
  expectRead("0e5000", 0.0);                         // zero stays zero
  expectRead("-0.0e99999", -0.0);
  expectRead("1e-5000", 0.0);
  expectRead("0." + std::string(400, '0') + "1", 0.0);
  // Near the limit the steps run with the traps held and stay finite.
  expectRead("1e308", 1e308);
  expectRead("-9e307", -9e307);
  EXPECT_NEAR(read("1" + std::string(308, '0')) / 1e308, 1.0, 1e-14);  // rounded digit by digit
  EXPECT_EQ(rt::textToFloat(rt::RtString("3e38")), 3e38f);
  EXPECT_EQ(rt::textToFloat(rt::RtString("1e39")), std::numeric_limits<float>::infinity());
  EXPECT_EQ(rt::textToFloat(rt::RtString("-1e39")), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(platform::fpu::trapsEnabled());
  platform::fpu::disableTraps();
}

// The whole-number digits are gathered in an integer while that is exact;
// past 2^53 each digit is one extended step stored to a double, as here.
TEST_F(RealRead, LongDigitRunsFollowTheStoredSteps) {
  for (const std::string digits :
       {"9007199254740993", "12345678901234567890123", "98765432109876543210987654321"}) {
    volatile double value = 0.0;
    for (char c : digits) value = static_cast<double>((c - '0') + 10.0L * value);
    EXPECT_EQ(read(digits), value) << digits;
  }
  volatile double value = 0.0;
  volatile double factor = 0.1;
  for (char c : std::string("14285714285714285714")) {
    value = static_cast<double>(value + (c - '0') * static_cast<long double>(factor));
    factor = static_cast<double>(static_cast<long double>(0.1) * factor);
  }
  EXPECT_EQ(read("0.14285714285714285714"), value);
}

TEST_F(RealRead, SinglePrecisionAndSecondEntryPoints) {
  EXPECT_EQ(rt::textToFloat(rt::RtString("3.14159")), 3.14159f);
  EXPECT_EQ(rt::floatOf(rt::RtString("-2.5e-3")), -2.5e-3f);
  EXPECT_EQ(rt::doubleOf(rt::RtString("0.3")), 0.30000000000000004);
  const std::size_t before = rt::liveStringBuffers();
  rt::RtString kept("12.5");
  EXPECT_EQ(rt::doubleOf(kept), 12.5);
  EXPECT_EQ(rt::floatOf(kept), 12.5f);
  EXPECT_EQ(rt::textToReal(kept), 12.5);
  EXPECT_STREQ(rt::cStr(kept), "12.5");
  EXPECT_ALIVE(before + 1);  // every copy released
}

// A text in a heap buffer that a longer join has grown past, its
// terminator written over: read at once (up to 31 characters) or step by
// step, it ends at its own length.
TEST_F(RealRead, ATextThatAJoinHasGrownPastEndsAtItsLength) {
  const std::string texts[] = {"1234567890.123456", "-0.000123456789012e-7",
                               "1 234 567 890 123 456 789 012 345 6"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const rt::RtString line(text.c_str());
    const rt::RtString longer = rt::concat(line, rt::RtString("789"));
    ASSERT_EQ(rt::detail::textOf(line)[line.length], '7');  // the join's, after the line's text
    EXPECT_EQ(rt::textToReal(line), read(text));
    EXPECT_EQ(rt::textToFloat(line), static_cast<float>(read(text)));
    EXPECT_EQ(rt::doubleOf(line), read(text));
    EXPECT_NE(read(text), read(text + "789"));
    EXPECT_STREQ(rt::cStr(longer), (text + "789").c_str());
  }
}

TEST_F(RealRead, FractionStepsRoundTwiceAsExtendedPrecisionDoes) {
  for (const char* text : reference::twiceRoundedTexts)
    expectRead(text, reference::stepwiseReal(text));
}

// The reader against the step-by-step reading of random number texts of
// every kind; a result may differ from it in the last bit only, and those
// that do are counted.
TEST_F(RealRead, RandomTextsMatchTheStepwiseReading) {
  const long n = reference::referenceCount(1000000);
  long lastBit = 0;
  EXPECT_EQ(reference::firstBeyondTheLastBit(read, 20240611, n, lastBit), "");
  std::cout << "textToReal: " << lastBit << " of " << n
            << " texts differ from the stepwise reading in the last bit\n";
}

}  // namespace
