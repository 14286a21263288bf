// The scanners' codes and values, one table per scanner.
#include "runtime/console/number_scanning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>

#include "platform/numeric/fpu.h"
#include "support/decimal_reference.h"
#include "support/fixture.h"
#include "support/stepwise_real.h"

namespace {

using ScanIntegerTest = tovrin_test::Test;
using ScanRealTest = tovrin_test::Test;

using rt::RtString;

struct IntegerCase {
  const char* text;
  int16_t code;
  int32_t value;  // checked when code is 0
};

const IntegerCase integerCases[] = {
    {"", rt::nothingTyped, 0},
    {"   ", rt::nothingTyped, 0},
    {"-", -2, 0},
    {"+ ", -2, 0},
    {"-   ", -2, 0},
    {"12x", 3, 0},
    {"x", 1, 0},
    {"--5", 2, 0},
    {"+-5", 2, 0},
    {" 4 2 ", 0, 42},
    {"- 5", 0, -5},
    {"42", 0, 42},
    {"-42", 0, -42},
    {"+7", 0, 7},
    {"-0", 0, 0},
    {"007", 0, 7},
    {"4294967295", 0, -1},
    {"2147483648", 0, INT32_MIN},
    {"2147483647", 0, INT32_MAX},
    {"-2147483648", 0, INT32_MIN},
    {"99999999999", 0, 1215752191},  // 99999999999 mod 2^32
    {"1.5", 2, 0},
    {"1e3", 2, 0},
    {"\t5", 1, 0},  // a tab is not a space
    {"5\xb5", 2, 0},
    {"\xff", 1, 0},
    {"  12 x", 6, 0},
};

TEST_F(ScanIntegerTest, CodesAndValues) {
  for (const IntegerCase& c : integerCases) {
    int32_t value = 12345;
    int16_t code = 12345;
    rt::scanInteger(RtString(c.text), value, code);
    EXPECT_EQ(code, c.code) << '"' << c.text << '"';
    if (c.code == 0) {
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
    if (c.code == rt::nothingTyped) {
      EXPECT_EQ(value, 0) << '"' << c.text << '"';
    }
  }
}

TEST_F(ScanIntegerTest, ShortKeepsTheLow16BitsAndTheCode) {
  struct {
    const char* text;
    int16_t code;
    int16_t value;
  } cases[] = {{"65535", 0, -1}, {"32768", 0, -32768}, {"-32769", 0, 32767},
               {"65537", 0, 1},  {"12x", 3, 0},        {"", rt::nothingTyped, 0}};
  for (const auto& c : cases) {
    int16_t value = 99;
    int16_t code = 99;
    rt::scanShort(RtString(c.text), value, code);
    EXPECT_EQ(code, c.code) << c.text;
    if (c.code == 0) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

struct RealCase {
  const char* text;
  int16_t code;
  double value;  // checked bit for bit when code is 0
};

const double inf = std::numeric_limits<double>::infinity();

const RealCase realCases[] = {
    {"", rt::nothingTyped, 0},
    {"   ", rt::nothingTyped, 0},
    {"-", -2, 0},
    {"+ ", -2, 0},
    {"12x", 3, 0},
    {"x", 1, 0},
    {"--5", 2, 0},
    {"+-5", 2, 0},
    {" 4 2 ", 0, 42},
    {"- 5", 0, -5},
    {"1.5", 0, 1.5},
    {"-.5", 0, -0.5},
    {"5.", 0, 5},
    {".", -2, 0},
    {"-.", -3, 0},
    {". ", -2, 0},
    {"-0", 0, -0.0},
    {"0.3", 0, 0.30000000000000004},
    {"0.1", 0, 0.1},
    {"-0.3", 0, -0.30000000000000004},
    {"1e3", 0, 1000},
    {"1E3", 0, 1000},
    {"1E+3", 0, 1000},
    {"1E 3", 0, 1000},
    {"1E-3", 0, static_cast<double>(1.0e-3L)},
    {"2.5e2", 0, 250},
    {"E5", 1, 0},
    {".E5", 2, 0},
    {"1E", -3, 0},
    {"1E ", -3, 0},
    {"1E-", -4, 0},
    {"1E- ", -4, 0},
    {"1E5x", 4, 0},
    {"1E--5", 4, 0},
    {"1.2.3", 4, 0},
    {"1,5", 2, 0},
    {"1E65535", 0, 0.1},
    {"1E0", 0, 1},
    {"1E400", 0, inf},
    {"-1E400", 0, -inf},
    {"1E-400", 0, 0.0},
    {"0E5000", 0, 0.0},
    {"-0E5000", 0, -0.0},
    {"1\xe9", 2, 0},
};

TEST_F(ScanRealTest, CodesAndValues) {
  for (const RealCase& c : realCases) {
    double value = 12345;
    int16_t code = 12345;
    rt::scanReal(RtString(c.text), value, code);
    EXPECT_EQ(code, c.code) << '"' << c.text << '"';
    if (c.code != 0) continue;
    EXPECT_EQ(std::memcmp(&value, &c.value, sizeof value), 0)
        << '"' << c.text << "\" gave " << value << ", expected " << c.value;
  }
}

// 0.3 is built as 3 x the stored 0.1 in extended precision: the double just
// above the one nearest to 0.3, not what a correctly rounding reader gives.
TEST_F(ScanRealTest, FractionUsesTheStoredTenth) {
  double value = 0;
  int16_t code = 1;
  rt::scanReal(RtString("0.3"), value, code);
  EXPECT_EQ(value, std::nextafter(0.3, 1.0));
}

// A typed value beyond the range of a double must not end the program, even
// with the traps on: the flags are held and the traps come back afterwards.
TEST_F(ScanRealTest, OverflowWithTrapsOnGivesInfinityAndKeepsTheTraps) {
  platform::fpu::enableTraps();
  double value = 0;
  int16_t code = 1;
  rt::scanReal(RtString("-1E400"), value, code);
  float single = 0;
  int16_t singleCode = 1;
  rt::scanSingle(RtString("1E39"), single, singleCode);
  const std::string huge = "1" + std::string(400, '0');
  double hugeValue = 0;
  int16_t hugeCode = 1;
  rt::scanReal(RtString(huge.c_str()), hugeValue, hugeCode);
  // 1 and 70 zeros fits on a typed line; times 10^4932 it overflows even
  // extended precision.
  double beyondExtended = 0;
  int16_t beyondExtendedCode = 1;
  rt::scanReal(RtString(("1" + std::string(70, '0') + "E4932").c_str()), beyondExtended,
               beyondExtendedCode);
  double vanished = 1;
  int16_t vanishedCode = 1;
  rt::scanReal(RtString(("-" + huge + "E-5000").c_str()), vanished, vanishedCode);
  const bool trapsBack = platform::fpu::trapsEnabled();
  platform::fpu::disableTraps();
  EXPECT_EQ(hugeCode, 0);
  EXPECT_EQ(hugeValue, inf);
  EXPECT_EQ(beyondExtendedCode, 0);
  EXPECT_EQ(beyondExtended, inf);
  EXPECT_EQ(vanishedCode, 0);
  EXPECT_EQ(vanished, 0.0);
  EXPECT_TRUE(std::signbit(vanished));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(value, -inf);
  EXPECT_EQ(singleCode, 0);
  EXPECT_EQ(single, std::numeric_limits<float>::infinity());
  EXPECT_TRUE(trapsBack);
}

TEST_F(ScanRealTest, SingleRoundsTheDouble) {
  struct {
    const char* text;
    int16_t code;
    float value;
  } cases[] = {{"0.1", 0, 0.1f},
               {"-2.5", 0, -2.5f},
               {"1E", -3, 0},
               {"3.4028234E38", 0, 3.4028235e38f},
               {"3.5E38", 0, std::numeric_limits<float>::infinity()}};
  for (const auto& c : cases) {
    float value = 7;
    int16_t code = 7;
    rt::scanSingle(RtString(c.text), value, code);
    EXPECT_EQ(code, c.code) << c.text;
    if (c.code == 0) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// Codes of a fault near the end of a long text still name its position.
TEST_F(ScanRealTest, LongTextPositions) {
  std::string digits(300, '1');
  double value = 0;
  int16_t code = 0;
  rt::scanReal(RtString((digits + "x").c_str()), value, code);
  EXPECT_EQ(code, 301);
  int32_t whole = 0;
  rt::scanInteger(RtString((digits + "-").c_str()), whole, code);
  EXPECT_EQ(code, 301);
}

TEST_F(ScanRealTest, FractionStepsRoundTwiceAsExtendedPrecisionDoes) {
  for (const char* text : reference::twiceRoundedTexts) {
    double value = 0;
    int16_t code = 1;
    rt::scanReal(RtString(text), value, code);
    EXPECT_EQ(code, 0) << text;
    EXPECT_EQ(value, reference::stepwiseReal(text)) << text;
  }
}

// The scanner against the step-by-step reading of random number texts of
// every kind: each is a valid number, and its value may differ from the
// reference in the last bit only; those that do are counted.
TEST_F(ScanRealTest, RandomTextsMatchTheStepwiseReading) {
  const long n = reference::referenceCount(1000000);
  long lastBit = 0;
  const auto scan = [](const std::string& text) {
    double value = 0;
    int16_t code = 1;
    rt::scanReal(RtString(text.c_str()), value, code);
    return code == 0 ? value
                     : std::numeric_limits<double>::quiet_NaN();  // each text is a valid number
  };
  EXPECT_EQ(reference::firstBeyondTheLastBit(scan, 20240612, n, lastBit), "");
  std::cout << "scanReal: " << lastBit << " of " << n
            << " texts differ from the stepwise reading in the last bit\n";
}

}  // namespace
