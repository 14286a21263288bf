// Holding the floating-point traps: nothing traps inside a hold, for double
// (SSE) and long double (x87) arithmetic alike, and the traps are back after.
#include "platform/numeric/fpu.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <limits>

#include "support/fixture.h"

namespace {

using FpuTest = tovrin_test::Test;
using FpuDeathTest = tovrin_test::Test;

volatile double big = 1e308;
volatile long double bigExtended = std::numeric_limits<long double>::max();
volatile double zero = 0.0;

TEST_F(FpuTest, HoldMasksBothUnitsAndRestoresTheTraps) {
  platform::fpu::enableTraps();
  {
    platform::fpu::TrapHold hold;
    volatile double d = big * 10.0;
    volatile long double e = bigExtended * 2.0L;
    volatile double q = 1.0 / zero;
    volatile double n = zero / zero;
    EXPECT_EQ(d, std::numeric_limits<double>::infinity());
    EXPECT_EQ(e, std::numeric_limits<long double>::infinity());
    EXPECT_EQ(q, std::numeric_limits<double>::infinity());
    EXPECT_NE(n, n);
    {
      platform::fpu::TrapHold nested;
      volatile double again = big * 10.0;
      (void)again;
    }
    volatile double still = big * 10.0;  // the outer hold is still in force
    (void)still;
  }
  EXPECT_TRUE(platform::fpu::trapsEnabled());
  platform::fpu::disableTraps();
}

// Arithmetic of the caller's own goes through held(): each of these would
// end the test by its trap if any part of it ran outside the hold.
TEST_F(FpuTest, HeldWorkRunsInsideTheHold) {
  const double inf = std::numeric_limits<double>::infinity();
  platform::fpu::enableTraps();
  const double product = platform::fpu::held([](double a, double b) { return a * b; }, 1e308, 10.0);
  const long double extended = platform::fpu::held([](long double a) { return a * 2.0L; },
                                                   std::numeric_limits<long double>::max());
  const float single = platform::fpu::held([](double a) { return static_cast<float>(a); }, -1e39);
  const double quotient = platform::fpu::held([](double a, double b) { return a / b; }, 1.0, 0.0);
  const double invalid = platform::fpu::held([](double a) { return a / a; }, 0.0);
  const bool trapsBack = platform::fpu::trapsEnabled();
  platform::fpu::disableTraps();
  EXPECT_EQ(product, inf);
  EXPECT_EQ(extended, std::numeric_limits<long double>::infinity());
  EXPECT_EQ(single, -std::numeric_limits<float>::infinity());
  EXPECT_EQ(quotient, inf);
  EXPECT_NE(invalid, invalid);
  EXPECT_TRUE(trapsBack);
}

// The trap is seen by a handler of the test's own, so the sanitizer build's
// handler of SIGFPE does not decide how the child ends.
void trapped(int) { std::_Exit(77); }

TEST_F(FpuDeathTest, TrapsFireAgainAfterTheHold) {
  EXPECT_EXIT(
      {
        std::signal(SIGFPE, trapped);
        platform::fpu::enableTraps();
        { platform::fpu::TrapHold hold; }
        volatile double d = big * 10.0;
        (void)d;
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(77), "");
  EXPECT_EXIT(
      {
        std::signal(SIGFPE, trapped);
        platform::fpu::enableTraps();
        { platform::fpu::TrapHold hold; }
        volatile long double e = bigExtended * 2.0L;
        (void)e;
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(77), "");
}

}  // namespace
