// The arithmetic statements: the remainder, the smallest divisor, money
// text, absolute value, sign, minimum and maximum in every form over their
// edge cases and whole ranges, and the mathematical functions reaching the
// library with their arguments in order.
#include "runtime/math/math_functions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "platform/numeric/fpu.h"
#include "runtime/strings/rt_string.h"
#include "support/fixture.h"

namespace {

using ModuloTest = tovrin_test::Test;
using SmallestDivisorTest = tovrin_test::Test;
using MoneyTextTest = tovrin_test::Test;
using AbsoluteValueTest = tovrin_test::Test;
using SignOfTest = tovrin_test::Test;
using MinMaxTest = tovrin_test::Test;
using MathFunctionsTest = tovrin_test::Test;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr float infF = std::numeric_limits<float>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();
const double signallingNaN = std::numeric_limits<double>::signaling_NaN();
const float nanF = std::numeric_limits<float>::quiet_NaN();
const float signallingNaNF = std::numeric_limits<float>::signaling_NaN();

// Comparing bits tells -0.0 from 0.0, which == takes as equal: -0.0 has its top bit set, 0.0 has
// no bit set.
uint64_t bitsOf(double x) { return std::bit_cast<uint64_t>(x); }

TEST_F(ModuloTest, Table) {
  struct Case {
    int32_t a, b, expected;
  };
  // A positive divisor lifts a negative remainder by b: -7 leaves -1 by truncation, and -1 + 3 =
  // 2. A negative divisor keeps the truncated remainder, so -7 by -3 stays -1. A zero divisor
  // gives a back. INT32_MIN by -1 needs its own care, since the plain 32-bit % overflows there.
  const Case cases[] = {
      {7, 3, 1},
      {-7, 3, 2},
      {-6, 3, 0},
      {0, 5, 0},
      {7, -3, 1},
      {-7, -3, -1},
      {-6, -3, 0},
      {0, -5, 0},
      {1, 1, 0},
      {-1, 1, 0},
      {5, 0, 5},
      {-5, 0, -5},
      {0, 0, 0},
      {INT32_MIN, 0, INT32_MIN},
      {INT32_MIN, -1, 0},
      {INT32_MAX, -1, 0},
      {INT32_MIN, 1, 0},
      {INT32_MIN, 3, 1},
      {INT32_MIN, INT32_MAX, INT32_MAX - 1},
      {INT32_MAX, INT32_MIN, INT32_MAX},
      {INT32_MIN, INT32_MIN, 0},
      {-1, INT32_MIN, -1},
      {-1, INT32_MAX, INT32_MAX - 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rt::modulo(c.a, c.b), c.expected) << c.a << " modulo " << c.b;
}

// Against the mathematical definitions over random pairs: with b > 0 the
// result is the one r in 0..b-1 with a - r divisible by b; with b < 0 it is
// the truncated remainder.
TEST_F(ModuloTest, MatchesTheDefinitionOverRandomPairs) {
  // The fixed seed gives the same pairs on each run, so a failing pair can be reproduced.
  std::mt19937 random(11);
  for (int i = 0; i < 200000; ++i) {
    auto a = static_cast<int32_t>(random());
    // One pair in three gets a small divisor from -100 to 99, which makes large quotients; the
    // others spread over the whole 32-bit range. The subtraction wraps in unsigned arithmetic and
    // the cast brings the sign back: a draw of 30 becomes -70.
    auto b = static_cast<int32_t>(i % 3 == 0 ? random() % 200 - 100 : random());
    // The check itself divides by b, so zero has to be left out here; the table covers it.
    if (b == 0) continue;
    int64_t r = rt::modulo(a, b);
    if (b > 0) {
      ASSERT_TRUE(r >= 0 && r < b) << a << " " << b;
      // The difference is taken in 64 bits because it can leave the 32-bit range: INT32_MIN - 1
      // would already overflow.
      ASSERT_EQ((int64_t{a} - r) % b, 0) << a << " " << b;
    } else {
      ASSERT_EQ(r, int64_t{a} % int64_t{b}) << a << " " << b;
    }
  }
}

// The smallest prime factor by plain trial division in 64 bits.
int32_t referenceDivisor(int64_t n) {
  // Negating in 64 bits keeps INT32_MIN exact, as 2147483648 does not fit in 32 bits.
  int64_t m = n < 0 ? -n : n;
  if (m <= 1) return 1;
  // A composite number has a factor no larger than its square root, so the search may stop there.
  // Counting up from 2 makes the first hit the smallest factor, and therefore a prime. The product
  // d * d is 64 bits wide, since 46341 squared is already past INT32_MAX.
  for (int64_t d = 2; d * d <= m; ++d)
    if (m % d == 0) return static_cast<int32_t>(d);
  // Zero stands for a prime: 97 is tried up to 9 without a hit.
  return 0;
}

TEST_F(SmallestDivisorTest, Table) {
  struct Case {
    int32_t n, expected;
  };
  // Three kinds of answer: 1 for 0, 1 and -1, 0 for a prime, and otherwise the smallest prime
  // factor, with the sign of n ignored. 46337 is the largest prime whose square fits in 32 bits,
  // so its square makes a search run almost to its limit.
  const Case cases[] = {
      {0, 1},
      {1, 1},
      {-1, 1},
      {2, 0},
      {-2, 0},
      {3, 0},
      {4, 2},
      {9, 3},
      {25, 5},
      {49, 7},
      {91, 7},
      {97, 0},
      {-15, 3},
      {INT32_MIN, 2},
      {INT32_MAX, 0},
      {-INT32_MAX, 0},
      {2147483646, 2},
      {2147483645, 5},
      {2147117569, 46337},  // 46337^2
      {2147395600, 2},
      {2146654199, 46327},  // 46327 * 46337
  };
  for (const auto& c : cases) EXPECT_EQ(rt::smallestDivisor(c.n), c.expected) << c.n;
}

TEST_F(SmallestDivisorTest, MatchesTrialDivision) {
  for (int32_t n = -3000; n <= 30000; ++n)
    ASSERT_EQ(rt::smallestDivisor(n), referenceDivisor(n)) << n;
  // For a large prime the reference makes some 46 thousand divisions, which is the cost to weigh
  // before raising the count of 300.
  std::mt19937 random(5);
  for (int i = 0; i < 300; ++i) {
    auto n = static_cast<int32_t>(random());
    ASSERT_EQ(rt::smallestDivisor(n), referenceDivisor(n)) << n;
  }
}

TEST_F(MoneyTextTest, Table) {
  struct Case {
    double x;
    const char* text;
  };
  // Amounts round to the nearest cent, and the exact tie 0.125 goes up to 0.13. The sign stands
  // before the dollar sign; negative zero and NaNs get none. 9007199254740993 is 2^53 + 1, which a
  // double cannot hold, so the literal itself is already ...992 before the call.
  const Case cases[] = {
      {2.5, "$2.50"},
      {0.125, "$0.13"},
      {-3, "-$3.00"},
      {0, "$0.00"},
      {65535, "$65535.00"},
      {-0.001, "-$0.00"},  // the sign follows x
      {-0.0, "$0.00"},
      {0.994, "$0.99"},
      {0.996, "$1.00"},
      {0.015, "$0.01"},  // 0.01499999999999999944: the extended sum keeps it below a half
      {0.005, "$0.01"},
      {1e-320, "$0.00"},
      {21474836.47, "$21474836.47"},  // the last amount of 32-bit cents
      {-21474836.47, "-$21474836.47"},
      {21474836.48, "$21474836.48"},  // beyond it, still exact
      {123456789012.34, "$123456789012.34"},
      {1e15, "$1000000000000000.00"},
      {-9007199254740993.0, "-$9007199254740992.00"},
      {1e20, "$100000000000000000000.00"},
      {inf, "$INF"},
      {-inf, "-$INF"},
      {nan, "$NAN"},
      {-nan, "$NAN"},
  };
  for (const auto& c : cases) EXPECT_STREQ(rt::cStr(rt::moneyText(c.x)), c.text) << c.x;
}

TEST_F(MoneyTextTest, LargestAmountIsWrittenWhole) {
  // The characters are copied into a std::string, so the comparison does not depend on how long
  // the runtime string lives. The amount has 309 digits before the point, far more than any fixed
  // buffer sized for ordinary money would hold.
  std::string text = rt::cStr(rt::moneyText(-std::numeric_limits<double>::max()));
  EXPECT_EQ(text,
            "-$17976931348623157081452742373170435679807056752584499659891747680315726078002853876"
            "058955863276687817154045895351438246423432132688946418276846754670353751698604991057"
            "655128207624549009038932894407586850845513394230458323690322294816580855933212334827"
            "4797826204144723168738177180919299881250404026184124858368.00");
}

// Every amount of whole cents up to 2^31 comes back as written.
TEST_F(MoneyTextTest, WholeCentsRoundTrip) {
  std::mt19937 random(3);
  for (int i = 0; i < 20000; ++i) {
    int64_t cents = random() % 2147483648U;
    // Most cent amounts have no exact double: 1999 becomes the double nearest to 19.99. The error
    // is far below half a cent, so rounding to cents must lead back to 1999.
    double x = static_cast<double>(cents) / 100;
    char expected[32];
    // The expected text comes from integers alone and so has no rounding of its own; %02 keeps the
    // leading zero, as in $0.05 for 5 cents.
    std::snprintf(expected, sizeof expected, "$%lld.%02lld", static_cast<long long>(cents / 100),
                  static_cast<long long>(cents % 100));
    ASSERT_STREQ(rt::cStr(rt::moneyText(x)), expected) << cents;
  }
}

TEST_F(AbsoluteValueTest, Table) {
  // 32768 does not fit in 16 bits, so the lowest value comes back unchanged; absLong does the same
  // with INT32_MIN below.
  EXPECT_EQ(rt::absInt(-32768), -32768);
  EXPECT_EQ(rt::absInt(-5), 5);
  EXPECT_EQ(rt::absInt(5), 5);
  EXPECT_EQ(rt::absInt(0), 0);
  EXPECT_EQ(rt::absInt(-32767), 32767);
  EXPECT_EQ(rt::absLong(INT32_MIN), INT32_MIN);
  EXPECT_EQ(rt::absLong(-INT32_MAX), INT32_MAX);
  EXPECT_EQ(rt::absLong(-7), 7);
  EXPECT_EQ(rt::absFloat(-2.5F), 2.5);
  EXPECT_EQ(rt::absFloat(0.1F), static_cast<double>(0.1F));  // widened, not re-rounded
  // The bits are compared because a result of -0.0 would pass an ordinary equality check.
  EXPECT_EQ(bitsOf(rt::absFloat(-0.0F)), bitsOf(0.0));
  EXPECT_EQ(rt::absFloat(-infF), inf);
  EXPECT_TRUE(std::isnan(rt::absFloat(-nanF)));
  EXPECT_EQ(rt::absReal(-1e300), 1e300);
  EXPECT_EQ(bitsOf(rt::absReal(-0.0)), bitsOf(0.0));
  EXPECT_EQ(rt::absReal(-inf), inf);
  EXPECT_TRUE(std::isnan(rt::absReal(-nan)));
}

TEST_F(SignOfTest, BothForms) {
  struct Case {
    double x;
    int16_t expected;
  };
  // Only values below zero give -1. Zeros and NaNs give 1, whatever their sign bit.
  const Case cases[] = {{0.0, 1},   {-0.0, 1}, {-0.5, -1}, {0.5, 1},     {inf, 1},
                        {-inf, -1}, {nan, 1},  {-nan, 1},  {-1e-310, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(rt::signOf(c.x), c.expected) << c.x;
    // -1e-310 is too small for a float and turns into -0.0 in the cast, so the float form must
    // answer 1 where the double form answers -1.
    EXPECT_EQ(rt::signOf(static_cast<float>(c.x)), c.x == -1e-310 ? 1 : c.expected) << c.x;
  }
  EXPECT_EQ(rt::signOf(-1e-45F), -1);  // the smallest float below zero
}

TEST_F(MinMaxTest, IntegerForms) {
  // The braces pick the 16-bit overload; a bare 3 is an int and would test another form.
  EXPECT_EQ(rt::minOf(int16_t{3}, int16_t{3}), 3);
  EXPECT_EQ(rt::maxOf(int16_t{3}, int16_t{3}), 3);
  EXPECT_EQ(rt::minOf(int16_t{-1}, int16_t{2}), -1);
  EXPECT_EQ(rt::maxOf(int16_t{-1}, int16_t{2}), 2);
  EXPECT_EQ(rt::minOf(int16_t{-32768}, int16_t{32767}), -32768);
  EXPECT_EQ(rt::maxOf(int16_t{-32768}, int16_t{32767}), 32767);
  EXPECT_EQ(rt::minOf(int32_t{3}, int32_t{3}), 3);
  EXPECT_EQ(rt::maxOf(int32_t{3}, int32_t{3}), 3);
  EXPECT_EQ(rt::minOf(int32_t{-1}, int32_t{2}), -1);
  EXPECT_EQ(rt::maxOf(int32_t{-1}, int32_t{2}), 2);
  // The extremes lie further apart than 32 bits can express, so an implementation that compares by
  // subtracting would fail here.
  EXPECT_EQ(rt::minOf(INT32_MAX, INT32_MIN), INT32_MIN);
  EXPECT_EQ(rt::maxOf(INT32_MAX, INT32_MIN), INT32_MAX);
}

TEST_F(MinMaxTest, RealForms) {
  struct Case {
    double a, b, min, max;
  };
  // The second operand wins every tie and every comparison with a NaN.
  const Case cases[] = {
      {3, 3, 3, 3},           {-1, 2, -1, 2},        {2, -1, -1, 2},
      {-inf, inf, -inf, inf}, {-0.0, 0.0, 0.0, 0.0}, {0.0, -0.0, -0.0, -0.0},
      {nan, 1, 1, 1},         {1, nan, nan, nan},    {-1e-310, 1e-310, -1e-310, 1e-310},
  };
  for (const auto& c : cases) {
    // Equal bits are required so that the two zeros count as different results. Where a NaN is
    // expected, any NaN will do, since its payload bits are not part of the rule.
    EXPECT_EQ(bitsOf(rt::minOf(c.a, c.b)) == bitsOf(c.min) ||
                  (std::isnan(c.min) && std::isnan(rt::minOf(c.a, c.b))),
              true)
        << c.a << " " << c.b;
    EXPECT_EQ(bitsOf(rt::maxOf(c.a, c.b)) == bitsOf(c.max) ||
                  (std::isnan(c.max) && std::isnan(rt::maxOf(c.a, c.b))),
              true)
        << c.a << " " << c.b;
  }
  // The expected value is the float widened, about 0.1000000015, because the double literal 0.1 is
  // a different number.
  EXPECT_EQ(rt::minOf(0.1F, 0.2F), static_cast<double>(0.1F));
  EXPECT_EQ(rt::maxOf(0.1F, 0.2F), static_cast<double>(0.2F));
  EXPECT_EQ(rt::minOf(-1.0F, 2.0F), -1.0);
  EXPECT_EQ(rt::minOf(3.0F, 3.0F), 3.0);
  EXPECT_EQ(rt::maxOf(infF, -infF), inf);
  EXPECT_EQ(rt::minOf(nanF, 1.0F), 1.0);
  EXPECT_TRUE(std::isnan(rt::maxOf(1.0F, nanF)));
}

// NaNs of every kind pass through the real helpers without a trap.
TEST_F(MinMaxTest, SignallingNaNsRaiseNothingWithTrapsOn) {
  // Results are stored while the traps are on and checked after they are off, so arithmetic inside
  // the test library cannot set one off. Nothing between the two calls returns early, which would
  // leave the traps on for later tests.
  double results[8];
  int16_t signs[2];
  platform::fpu::enableTraps();
  results[0] = rt::minOf(signallingNaN, 1.0);
  results[1] = rt::maxOf(1.0, signallingNaN);
  // Widening a signalling NaN from float to double is itself an invalid operation, so the float
  // forms must avoid even that conversion.
  results[2] = rt::minOf(signallingNaNF, 1.0F);
  results[3] = rt::maxOf(1.0F, signallingNaNF);
  results[4] = rt::absFloat(signallingNaNF);
  results[5] = rt::absReal(signallingNaN);
  signs[0] = rt::signOf(signallingNaN);
  signs[1] = rt::signOf(signallingNaNF);
  rt::RtString money = rt::moneyText(signallingNaN);
  platform::fpu::disableTraps();
  EXPECT_EQ(results[0], 1.0);
  EXPECT_TRUE(std::isnan(results[1]));
  EXPECT_EQ(results[2], 1.0);
  EXPECT_TRUE(std::isnan(results[3]) && std::isnan(results[4]) && std::isnan(results[5]));
  EXPECT_EQ(signs[0], 1);
  EXPECT_EQ(signs[1], 1);
  EXPECT_STREQ(rt::cStr(money), "$NAN");
}

TEST_F(MathFunctionsTest, ArcTangent2TakesYFirst) {
  // The result is 3π/4; swapped arguments would give -π/4, the value expected on the next line.
  EXPECT_NEAR(rt::arcTangent2(1, -1), 2.356194490192345, 1e-15);
  EXPECT_NEAR(rt::arcTangent2(-1, 1), -0.7853981633974483, 1e-15);
  EXPECT_DOUBLE_EQ(rt::power(2, 10), 1024);  // base first
}

TEST_F(MathFunctionsTest, EachFunctionReachesTheLibrary) {
  volatile double argument = 0.5;  // computed at run time, not folded
  const double x = argument;
  // Exact equality is right here because both sides should be the same library function on the
  // same argument. 0.5 lies in the domain of each function called.
  EXPECT_EQ(rt::sine(x), std::sin(x));
  EXPECT_EQ(rt::cosine(x), std::cos(x));
  EXPECT_EQ(rt::tangent(x), std::tan(x));
  EXPECT_EQ(rt::hyperbolicSine(x), std::sinh(x));
  EXPECT_EQ(rt::hyperbolicCosine(x), std::cosh(x));
  EXPECT_EQ(rt::hyperbolicTangent(x), std::tanh(x));
  EXPECT_EQ(rt::arcSine(x), std::asin(x));
  EXPECT_EQ(rt::arcCosine(x), std::acos(x));
  EXPECT_EQ(rt::arcTangent(x), std::atan(x));
  EXPECT_EQ(rt::naturalLog(x), std::log(x));
  EXPECT_EQ(rt::commonLog(x), std::log10(x));
  EXPECT_EQ(rt::exponential(x), std::exp(x));
  EXPECT_EQ(rt::squareRoot(x), std::sqrt(x));
  EXPECT_EQ(rt::power(x, 3.5), std::pow(x, 3.5));
}

TEST_F(MathFunctionsTest, ErrorLinesAndErrno) {
  struct Case {
    std::function<double()> fn;
    const char* line;
    int error;
  };
  // The C library marks a pole such as log(0) with ERANGE, but EDOM is expected here. -8 to the
  // power 1.0 / 3 is a domain error, not -2, because the exponent is a double that is no whole
  // number.
  const Case cases[] = {
      {[] { return rt::squareRoot(-1); }, "sqrt: DOMAIN error\n", EDOM},
      {[] { return rt::naturalLog(0); }, "log: SING error\n", EDOM},
      {[] { return rt::exponential(1000); }, "exp: OVERFLOW error\n", ERANGE},
      {[] { return rt::arcCosine(2); }, "acos: DOMAIN error\n", EDOM},
      {[] { return rt::power(0, -1); }, "pow: SING error\n", EDOM},
      {[] { return rt::power(-8, 1.0 / 3); }, "pow: DOMAIN error\n", EDOM},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    // Library functions do not reset errno on success, so a value left by an earlier case could
    // pass for this one.
    errno = 0;
    c.fn();
    // errno is saved at once, since collecting the captured text does file work that may change
    // it.
    int error = errno;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(error, c.error) << c.line;
  }
}

}  // namespace
