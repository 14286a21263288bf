// The numeric library's digit-string conversions and power of ten, on the
// stated examples and against the exact MPFR reference.
#include "platform/numeric/digit_strings.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "support/decimal_reference.h"
#include "support/fixture.h"

namespace {

using NumericDigits = tovrin_test::Test;
using NumericPowerOfTen = tovrin_test::Test;

using platform::numeric::DigitString;
using platform::numeric::fixedDigits;
using platform::numeric::significantDigits;

struct Expected {
  bool fixed;
  double value;
  int count;
  const char* digits;
  int pointPosition;
};

void expectDigits(const Expected& e) {
  const DigitString d =
      e.fixed ? fixedDigits(e.value, e.count) : significantDigits(e.value, e.count);
  const std::string what = std::string(e.fixed ? "fixed " : "significant ") +
                           std::to_string(e.value) + " count " + std::to_string(e.count);
  EXPECT_STREQ(d.digits, e.digits) << what;
  EXPECT_EQ(d.length, static_cast<int>(std::string(e.digits).size())) << what;
  EXPECT_EQ(d.pointPosition, e.pointPosition) << what;
}

TEST_F(NumericDigits, StatedExamplesLimitsAndTies) {
  const Expected cases[] = {
      {false, 9.96, 2, "10", 2},  // rounding carries into a new digit
      {true, 123.456, 2, "12346", 3},
      {true, 0.25, 3, "250", 0},
      {true, 0.05, 3, "50", -1},
      {false, 0.0, 5, "00000", 1},  // zero's form
      {true, 0.0, 3, "0000", 1},
      {false, 52.0, 0, "5", 2},  // counts below 1 raised
      {false, 52.0, -7, "5", 2},
      {true, 2.75, -3, "3", 1},
      {false, 0.125, 2, "12", 0},  // exact ties go to the even digit
      {false, 0.375, 2, "38", 0},
      {false, 125.0, 2, "12", 3},
      {false, 135.0, 2, "14", 3},
      {true, 0.5, 0, "0", 1},  // a tie down to zero takes zero's form
      {true, 1.5, 0, "2", 1},
      {true, 2.5, 0, "2", 1},
      {true, 0.004, 2, "000", 1},  // rounds to zero at two places
      {true, 0.006, 2, "1", -1},   // rounds up to one unit of the last place
      {true, 9.996, 2, "1000", 2},
      {false, 1.0 / 3, 25, "3333333333333333150000000", 0},  // 18 computed, then zeros
      {false, 2.0 / 3, 40, "6666666666666666300000000000000000000000", 0},
      {false, 2.0 / 3, 41, "6666666666666666300000000000000000000000", 0},  // at most 40
      {true, 1e300, 2, "1000000000000000050000000000000000000000", 301},
      {true, 1234.5, 30, "1234500000000000000000000000000000", 4},  // p + count
      {false, 4.9406564584124654e-324, 3, "494", -323},             // the smallest subnormal
      {false, 1.7976931348623157e308, 17, "17976931348623157", 309},
  };
  for (const Expected& e : cases) expectDigits(e);
}

TEST_F(NumericDigits, SignBitAndValuesWithoutDigits) {
  EXPECT_TRUE(significantDigits(-0.0, 3).negative);
  EXPECT_TRUE(fixedDigits(-2.5, 1).negative);
  EXPECT_TRUE(fixedDigits(-0.0001, 1).negative);  // rounds to zero, keeps its sign
  EXPECT_FALSE(significantDigits(0.0, 3).negative);
  for (double v :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    const DigitString s = significantDigits(v, 5);
    const DigitString f = fixedDigits(v, 5);
    EXPECT_EQ(s.length, 0);
    EXPECT_STREQ(s.digits, "");
    EXPECT_EQ(f.length, 0);
    EXPECT_EQ(s.negative, std::signbit(v));
  }
}

void expectLikeReference(double value, int count) {
  const reference::Digits s = reference::significant(value, count);
  const DigitString ds = significantDigits(value, count);
  ASSERT_EQ(ds.digits, s.digits) << "significant " << value << " (" << std::hexfloat << value
                                 << std::defaultfloat << ") count " << count;
  ASSERT_EQ(ds.pointPosition, s.pointPosition) << "significant " << value << " count " << count;
  const reference::Digits f = reference::fixed(value, count);
  const DigitString df = fixedDigits(value, count);
  ASSERT_EQ(df.digits, f.digits) << "fixed " << value << " (" << std::hexfloat << value
                                 << std::defaultfloat << ") count " << count;
  ASSERT_EQ(df.pointPosition, f.pointPosition) << "fixed " << value << " count " << count;
}

// Powers of ten and their neighbours sit where the scaling needs its second
// try and where digit counts change; the extremes of the range too.
TEST_F(NumericDigits, PowersOfTenAndExtremesMatchTheReference) {
  for (int e = -323; e <= 308; ++e) {
    const double p = std::strtod(("1e" + std::to_string(e)).c_str(), nullptr);
    for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY)}) {
      for (int count = 0; count <= 40; ++count) expectLikeReference(v, count);
    }
  }
  for (double v : {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                   std::numeric_limits<double>::denorm_min(), 0.1, 0.5, 1.0}) {
    for (int count = 0; count <= 41; ++count) expectLikeReference(v, count);
  }
}

TEST_F(NumericDigits, RandomValuesMatchTheReference) {
  std::mt19937_64 random(20260515);
  const long n = reference::referenceCount(200000);
  for (long i = 0; i < n; ++i) {
    const double v =
        i % 2 == 0 ? reference::randomFinite(random) : reference::randomDecimal(random);
    expectLikeReference(v, static_cast<int>(random() % 41));
  }
}

TEST_F(NumericPowerOfTen, ExactRangeAndLimits) {
  using platform::numeric::powerOfTen;
  long double p = 1.0L;
  for (int n = 0; n <= 27; ++n, p *= 10.0L) EXPECT_EQ(powerOfTen(n), p) << n;
  EXPECT_EQ(powerOfTen(-4933), 0.0L);
  EXPECT_EQ(powerOfTen(4933), std::numeric_limits<long double>::infinity());
  EXPECT_GT(powerOfTen(4932), 1e4931L);
  EXPECT_GT(powerOfTen(-4932), 0.0L);
}

// Across the table's range every power is 10^n correctly rounded to 64 bits.
TEST_F(NumericPowerOfTen, CorrectlyRoundedAcrossTheTable) {
  mpfr_t ten, power;
  mpfr_init2(ten, 64);
  mpfr_init2(power, 64);
  mpfr_set_ui(ten, 10, MPFR_RNDN);
  for (int n = -292; n <= 344; ++n) {
    mpfr_pow_si(power, ten, n, MPFR_RNDN);
    EXPECT_EQ(platform::numeric::powerOfTen(n), mpfr_get_ld(power, MPFR_RNDN)) << n;
  }
  mpfr_clear(ten);
  mpfr_clear(power);
  // Beyond the table the C library serves, within an ulp.
  EXPECT_NEAR(static_cast<double>(platform::numeric::powerOfTen(-300) * 1e300L), 1.0, 1e-15);
}

}  // namespace
