// The mathematical library: its error lines, errno and substitute values,
// the silent underflow, the partial-loss rule, NaN arguments, the traps held
// while it works, and agreement with the C library wherever that reports no
// error (checked over many random arguments as an independent reference).
#include "platform/numeric/math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/numeric/fpu.h"
#include "support/fixture.h"

namespace {

using MathLibraryTest = tovrin_test::Test;

namespace pm = platform::math;

constexpr double inf = std::numeric_limits<double>::infinity();
// Expected angles are compared bit for bit, so the digits have to round to the double nearest pi.
// Halving is exact in binary, so pi / 2 and pi / 4 lose nothing further.
constexpr double pi = 3.14159265358979323846;
const double nan = std::numeric_limits<double>::quiet_NaN();
// Arithmetic on this raises the invalid-operation exception where a quiet NaN passes through
// silently, so with the traps on it would end in SIGFPE unless the trap is held.
const double signallingNaN = std::numeric_limits<double>::signaling_NaN();
// Differs from EDOM and ERANGE and also from 0, so a function that merely cleared errno would be
// noticed as well.
constexpr int untouched = 12345;  // errno sentinel

// Comparing bits tells 0.0 from -0.0, which == treats as equal.
uint64_t bitsOf(double x) { return std::bit_cast<uint64_t>(x); }

// The same double, or both NaN.
bool sameValue(double a, double b) {
  // NaNs match whatever their sign or payload, because == is false for them and their bits may
  // differ. Anything else must agree in the last bit and in the sign of zero.
  return (std::isnan(a) && std::isnan(b)) || bitsOf(a) == bitsOf(b);
}

// The C library's own value, computed at run time (not folded by the compiler).
double libraryValue(double (*f)(double), double x) {
  volatile double argument = x;
  return f(argument);
}

// Calls fn with stderr captured and errno at the sentinel.
struct Call {
  double value;
  std::string stderrText;
  int error;
};
// The order matters: errno is set only once the capture has started and is saved before the
// captured text is fetched, because the file work behind the capture may change errno itself.
Call capture(const std::function<double()>& fn) {
  testing::internal::CaptureStderr();
  errno = untouched;
  double value = fn();
  int error = errno;
  return {value, testing::internal::GetCapturedStderr(), error};
}

// Traps on for a scope; what runs inside must not compare NaNs itself.
struct TrapsOn {
  TrapsOn() { platform::fpu::enableTraps(); }
  // Turns the traps off outright instead of restoring an earlier state, so an inner TrapsOn would
  // end the outer one early.
  ~TrapsOn() { platform::fpu::disableTraps(); }
};

// One failing call and its full outcome. The line is compared with the whole of the captured
// stderr, newline included, so a second line or extra text fails the case too.
struct ErrorCase {
  const char* what;
  std::function<double()> fn;
  const char* line;
  int error;
  double substitute;
};

TEST_F(MathLibraryTest, ErrorsWriteTheirLineSetErrnoAndReturnTheSubstitute) {
  // Several rows sit just past a limit: exp overflows above about 709.783 and sinh above about
  // 710.476, so 709.8 and 710.5 must fail, while 709.78 and 710.4 are expected to succeed in the
  // table of calls without error. The substitute keeps the sign of the true result: pow(-10, 401)
  // has an odd exponent and gives -HUGE_VAL. Singularities are expected to set EDOM, not ERANGE.
  const ErrorCase cases[] = {
      {"sqrt(-1)", [] { return pm::sqrt(-1); }, "sqrt: DOMAIN error\n", EDOM, nan},
      {"sqrt(-inf)", [] { return pm::sqrt(-inf); }, "sqrt: DOMAIN error\n", EDOM, nan},
      {"log(0)", [] { return pm::log(0); }, "log: SING error\n", EDOM, -HUGE_VAL},
      {"log(-0)", [] { return pm::log(-0.0); }, "log: SING error\n", EDOM, -HUGE_VAL},
      {"log(-1)", [] { return pm::log(-1); }, "log: DOMAIN error\n", EDOM, nan},
      {"log10(0)", [] { return pm::log10(0); }, "log10: SING error\n", EDOM, -HUGE_VAL},
      {"log10(-inf)", [] { return pm::log10(-inf); }, "log10: DOMAIN error\n", EDOM, nan},
      {"exp(1000)", [] { return pm::exp(1000); }, "exp: OVERFLOW error\n", ERANGE, HUGE_VAL},
      {"exp(709.8)", [] { return pm::exp(709.8); }, "exp: OVERFLOW error\n", ERANGE, HUGE_VAL},
      {"acos(2)", [] { return pm::acos(2); }, "acos: DOMAIN error\n", EDOM, nan},
      {"asin(-1.0000000000000002)", [] { return pm::asin(-1.0000000000000002); },
       "asin: DOMAIN error\n", EDOM, nan},
      {"asin(inf)", [] { return pm::asin(inf); }, "asin: DOMAIN error\n", EDOM, nan},
      {"pow(0, -1)", [] { return pm::pow(0, -1); }, "pow: SING error\n", EDOM, HUGE_VAL},
      {"pow(-0, -3)", [] { return pm::pow(-0.0, -3); }, "pow: SING error\n", EDOM, -HUGE_VAL},
      {"pow(-8, 1/3)", [] { return pm::pow(-8, 1.0 / 3); }, "pow: DOMAIN error\n", EDOM, nan},
      {"pow(10, 400)", [] { return pm::pow(10, 400); }, "pow: OVERFLOW error\n", ERANGE, HUGE_VAL},
      {"pow(-10, 401)", [] { return pm::pow(-10, 401); }, "pow: OVERFLOW error\n", ERANGE,
       -HUGE_VAL},
      {"sinh(-1000)", [] { return pm::sinh(-1000); }, "sinh: OVERFLOW error\n", ERANGE, -HUGE_VAL},
      {"sinh(710.5)", [] { return pm::sinh(710.5); }, "sinh: OVERFLOW error\n", ERANGE, HUGE_VAL},
      {"cosh(-1000)", [] { return pm::cosh(-1000); }, "cosh: OVERFLOW error\n", ERANGE, HUGE_VAL},
      {"sin(inf)", [] { return pm::sin(inf); }, "sin: DOMAIN error\n", EDOM, nan},
      {"cos(-inf)", [] { return pm::cos(-inf); }, "cos: DOMAIN error\n", EDOM, nan},
      {"tan(inf)", [] { return pm::tan(inf); }, "tan: DOMAIN error\n", EDOM, nan},
      {"atan2(0, 0)", [] { return pm::atan2(0, 0); }, "atan2: DOMAIN error\n", EDOM, 0.0},
      {"atan2(0, -0)", [] { return pm::atan2(0, -0.0); }, "atan2: DOMAIN error\n", EDOM, pi},
      {"atan2(-0, -0)", [] { return pm::atan2(-0.0, -0.0); }, "atan2: DOMAIN error\n", EDOM, -pi},
  };
  for (const auto& c : cases) {
    Call call = capture(c.fn);
    EXPECT_EQ(call.stderrText, c.line) << c.what;
    EXPECT_EQ(call.error, c.error) << c.what;
    // EXPECT_EQ would not do here: a NaN substitute never equals itself, and the sign of a zero
    // would go unchecked.
    EXPECT_TRUE(sameValue(call.value, c.substitute)) << c.what << " gave " << call.value;
  }
}

// Arguments of magnitude 2^52 and more: the line, EDOM, and the C library's
// value for the double as given. Just below, nothing.
TEST_F(MathLibraryTest, HugeTrigonometricArgumentsArePartialLoss) {
  // From 2^52 on, neighbouring doubles are at least 1 apart, so the argument has no fractional
  // bits left.
  const double lossStart = 0x1p52;
  for (double x : {lossStart, -lossStart, 1e16, -3e200, std::numeric_limits<double>::max()}) {
    Call s = capture([&] { return pm::sin(x); });
    Call c = capture([&] { return pm::cos(x); });
    Call t = capture([&] { return pm::tan(x); });
    EXPECT_EQ(s.stderrText, "sin: PLOSS error\n") << x;
    EXPECT_EQ(c.stderrText, "cos: PLOSS error\n") << x;
    EXPECT_EQ(t.stderrText, "tan: PLOSS error\n") << x;
    EXPECT_EQ(s.error, EDOM);
    EXPECT_TRUE(sameValue(s.value, std::sin(x)));
    EXPECT_TRUE(sameValue(c.value, std::cos(x)));
    EXPECT_TRUE(sameValue(t.value, std::tan(x)));
  }
  // The largest double under the limit, 2^52 - 0.5. The limit goes by magnitude, so cos is given
  // the negative one.
  double below = std::nextafter(lossStart, 0.0);
  // Three calls share one capture, so a line or an errno change from any one of them fails the two
  // checks below.
  Call quietCall = capture([&] { return pm::sin(below) + pm::cos(-below) + pm::tan(below); });
  EXPECT_EQ(quietCall.stderrText, "");
  EXPECT_EQ(quietCall.error, untouched);
}

// Results below the smallest normal double, about 2.2e-308, are expected as a zero of the result's
// sign, even where a subnormal could hold them. For example, pow(1e-200, 1.55) is about 1e-310 and
// must give 0.0, and pow(2, -1074) is exactly the smallest subnormal yet must give 0.0 too. The
// last rows are the exception: a subnormal argument handed through must survive.
TEST_F(MathLibraryTest, UnderflowGivesZeroWithoutALineOrErrno) {
  struct Case {
    const char* what;
    std::function<double()> fn;
    double expected;
  };
  // The lambdas that use this capture it by reference, so it has to outlive the loop that calls
  // them.
  const double tinyArgument = 1e-310;  // below the normal range already
  const Case cases[] = {
      {"exp(-1000)", [] { return pm::exp(-1000); }, 0.0},
      {"exp(-745)", [] { return pm::exp(-745); }, 0.0},  // the C library gives 4.9e-324
      {"exp(-710)", [] { return pm::exp(-710); }, 0.0},
      {"exp(-inf)", [] { return pm::exp(-inf); }, 0.0},
      {"pow(10, -400)", [] { return pm::pow(10, -400); }, 0.0},
      {"pow(-10, -401)", [] { return pm::pow(-10, -401); }, -0.0},
      {"pow(1e-200, 1.55)", [] { return pm::pow(1e-200, 1.55); }, 0.0},
      {"atan2(1e-300, 1e10)", [] { return pm::atan2(1e-300, 1e10); }, 0.0},
      {"atan2(-1e-300, 1e10)", [] { return pm::atan2(-1e-300, 1e10); }, -0.0},
      {"pow(2, -1074)", [] { return pm::pow(2, -1074); }, 0.0},
      // Results as small as their own argument are not underflows.
      {"pow(1e-310, 1)", [&] { return pm::pow(tinyArgument, 1); }, tinyArgument},
      {"sin(1e-310)", [&] { return pm::sin(tinyArgument); }, tinyArgument},
      {"atan2(1e-310, 1)", [&] { return pm::atan2(tinyArgument, 1); }, std::atan2(tinyArgument, 1)},
  };
  for (const auto& c : cases) {
    Call call = capture(c.fn);
    EXPECT_EQ(call.stderrText, "") << c.what;
    EXPECT_EQ(call.error, untouched) << c.what;
    // No NaN is expected in this table, so plain bits suffice, and they hold pow(-10, -401) to
    // -0.0 rather than 0.0.
    EXPECT_EQ(bitsOf(call.value), bitsOf(c.expected)) << c.what << " gave " << call.value;
  }
}

// These calls must stay silent although some lie close to an error: pow(0, -inf) is a quiet
// infinity while pow(0, -1) reports a singularity, and a NaN argument yields its result without a
// DOMAIN line. pow(NaN, 0) and pow(1, NaN) are 1, not NaN.
TEST_F(MathLibraryTest, NaNAndInfiniteArgumentsWithoutError) {
  struct Case {
    const char* what;
    std::function<double()> fn;
    double expected;
  };
  const Case cases[] = {
      {"sin(NaN)", [] { return pm::sin(nan); }, nan},
      {"sqrt(-NaN)", [] { return pm::sqrt(-nan); }, nan},
      {"log(NaN)", [] { return pm::log(nan); }, nan},
      {"asin(NaN)", [] { return pm::asin(nan); }, nan},
      {"tanh(NaN)", [] { return pm::tanh(nan); }, nan},
      {"atan(sNaN)", [] { return pm::atan(signallingNaN); }, nan},
      {"exp(sNaN)", [] { return pm::exp(signallingNaN); }, nan},
      {"atan2(NaN, 0)", [] { return pm::atan2(nan, 0); }, nan},
      {"atan2(0, sNaN)", [] { return pm::atan2(0, signallingNaN); }, nan},
      {"pow(NaN, 0)", [] { return pm::pow(nan, 0); }, 1.0},
      {"pow(1, NaN)", [] { return pm::pow(1, nan); }, 1.0},
      {"pow(0, 0)", [] { return pm::pow(0, 0); }, 1.0},
      {"pow(-8, 3)", [] { return pm::pow(-8, 3); }, -512.0},
      {"pow(-0, 0.5)", [] { return pm::pow(-0.0, 0.5); }, 0.0},
      {"pow(0, -0)", [] { return pm::pow(0, -0.0); }, 1.0},
      {"pow(2, inf)", [] { return pm::pow(2, inf); }, inf},
      {"pow(-inf, 0.5)", [] { return pm::pow(-inf, 0.5); }, inf},
      {"pow(1, 1e300)", [] { return pm::pow(1, 1e300); }, 1.0},
      {"exp(inf)", [] { return pm::exp(inf); }, inf},
      {"log(inf)", [] { return pm::log(inf); }, inf},
      {"sqrt(inf)", [] { return pm::sqrt(inf); }, inf},
      {"sqrt(-0)", [] { return pm::sqrt(-0.0); }, -0.0},
      {"sinh(-inf)", [] { return pm::sinh(-inf); }, -inf},
      {"cosh(-inf)", [] { return pm::cosh(-inf); }, inf},
      {"tanh(-inf)", [] { return pm::tanh(-inf); }, -1.0},
      {"atan(inf)", [] { return pm::atan(inf); }, pi / 2},
      {"atan2(inf, inf)", [] { return pm::atan2(inf, inf); }, pi / 4},
      {"atan2(1, 0)", [] { return pm::atan2(1, 0); }, pi / 2},
      {"atan2(1, -1)", [] { return pm::atan2(1, -1); }, 3 * pi / 4},
      {"exp(709.78)", [] { return pm::exp(709.78); }, libraryValue(::exp, 709.78)},
      {"sinh(710.4)", [] { return pm::sinh(710.4); }, libraryValue(::sinh, 710.4)},
      {"pow(0, -inf)", [] { return pm::pow(0, -inf); }, inf},
  };
  for (const auto& c : cases) {
    Call call = capture(c.fn);
    EXPECT_EQ(call.stderrText, "") << c.what;
    EXPECT_EQ(call.error, untouched) << c.what;
    // Unlike the underflow table, this one expects NaNs, so the comparison has to accept them
    // while still telling sqrt(-0) = -0.0 from 0.0.
    EXPECT_TRUE(sameValue(call.value, c.expected)) << c.what << " gave " << call.value;
  }
}

// With the traps on, every error and every odd argument ends in its line or
// its value: a trap would end this test by SIGFPE.
TEST_F(MathLibraryTest, TrapsAreHeldAndComeBackOn) {
  // One slot for each call below; the array has to grow with a new call, and the line count and
  // the fixed indexes after the block have to be kept in step.
  double results[24];
  testing::internal::CaptureStderr();
  {
    TrapsOn traps;
    int i = 0;
    results[i++] = pm::sqrt(-1);
    results[i++] = pm::log(0);
    results[i++] = pm::log10(-2);
    results[i++] = pm::exp(1000);
    results[i++] = pm::exp(-1000);
    results[i++] = pm::acos(2);
    results[i++] = pm::pow(0, -1);
    results[i++] = pm::pow(-8, 1.0 / 3);
    results[i++] = pm::pow(1e300, 1e300);
    results[i++] = pm::pow(1e-300, 1e300);
    results[i++] = pm::sinh(1e300);
    results[i++] = pm::cosh(-1e300);
    results[i++] = pm::sin(inf);
    results[i++] = pm::tan(1e300);
    results[i++] = pm::atan2(0, 0);
    results[i++] = pm::atan2(1e-300, 1e300);
    results[i++] = pm::sqrt(signallingNaN);
    results[i++] = pm::pow(signallingNaN, 2);
    results[i++] = pm::sin(signallingNaN);
    results[i++] = pm::asin(signallingNaN);
    results[i++] = pm::tanh(signallingNaN);
    results[i++] = pm::log(signallingNaN);
    results[i++] = pm::cosh(signallingNaN);
    results[i++] = pm::atan2(signallingNaN, 1);
    // Has to run before the scope closes, since the destructor of TrapsOn turns the traps off. It
    // shows that the calls left them on.
    EXPECT_TRUE(platform::fpu::trapsEnabled());
  }
  std::string lines = testing::internal::GetCapturedStderr();
  // The 24 calls split into 13 with a line and 11 without: the three underflows, exp(-1000),
  // pow(1e-300, 1e300) and atan2(1e-300, 1e300), and the eight signalling NaN arguments.
  // tan(1e300) counts through its partial-loss line.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 13);
  EXPECT_TRUE(std::isnan(results[0]));
  // Index 4 is exp(-1000), and index 16 below is sqrt of the signalling NaN.
  EXPECT_EQ(results[4], 0.0);
  EXPECT_TRUE(std::isnan(results[16]));
}

// An independent reference: the C library run with the traps held, and the
// exceptions it raised. Where it raised no overflow, division by zero or
// invalid operation (and its result is not rounded below the normal range),
// the library must return exactly its value with no line; where it raised
// one for a non-NaN argument, a line is due.
struct Reference {
  double value;
  bool error;
  // Set only for a nonzero, inexact result below the normal range. There the two libraries differ
  // by design, so callers skip the comparison.
  bool underflow;
};
Reference reference(const std::function<double()>& fn) {
  std::fenv_t saved;
  // Saves the environment, clears the exception flags and masks the traps, so the flags read after
  // fn are those of fn alone and none of them can end the test.
  std::feholdexcept(&saved);
  double value = fn();
  int raised = std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID | FE_UNDERFLOW);
  std::feclearexcept(FE_ALL_EXCEPT);
  // Puts back the saved environment, flags and trap masks included, without raising again what fn
  // raised.
  std::fesetenv(&saved);
  // A result that underflowed all the way to 0 is not tiny here, so it is still compared, sign
  // included. A NaN fails the second test and is not tiny either.
  bool tiny = value != 0 && std::fabs(value) < std::numeric_limits<double>::min();
  return {value, (raised & (FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID)) != 0,
          tiny && (raised & FE_UNDERFLOW) != 0};
}

// Mixes four ranges so that both ordinary values and limits are hit: raw bits, the neighbourhood
// of the asin and acos domain, the span in which exp overflows and underflows, and magnitudes
// spread evenly over the exponents.
double randomArgument(std::mt19937_64& random) {
  switch (random() % 4) {
    case 0: return std::bit_cast<double>(random());  // any bits: huge, tiny, NaN
    case 1: return std::uniform_real_distribution<double>(-4, 4)(random);
    case 2: return std::uniform_real_distribution<double>(-800, 800)(random);
    default:
      // The exponent runs from -1100 to 1099, a little past both ends of the double range, so some
      // results are 0 or infinite.
      return std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random),
                        static_cast<int>(random() % 2200) - 1100);
  }
}

TEST_F(MathLibraryTest, AgreesWithTheCLibraryWhereItReportsNoError) {
  using Unary = double (*)(double);
  struct Function {
    const char* name;
    Unary ours;
    Unary theirs;
    // The C library raises no error for a large finite angle, so the expected line has to be
    // worked out separately for these functions.
    bool lossy;  // the partial-loss rule applies
  };
  const Function functions[] = {
      {"sin", pm::sin, ::sin, true},        {"cos", pm::cos, ::cos, true},
      {"tan", pm::tan, ::tan, true},        {"sinh", pm::sinh, ::sinh, false},
      {"cosh", pm::cosh, ::cosh, false},    {"tanh", pm::tanh, ::tanh, false},
      {"asin", pm::asin, ::asin, false},    {"acos", pm::acos, ::acos, false},
      {"atan", pm::atan, ::atan, false},    {"log", pm::log, ::log, false},
      {"log10", pm::log10, ::log10, false}, {"exp", pm::exp, ::exp, false},
      {"sqrt", pm::sqrt, ::sqrt, false},
  };
  // The fixed seed repeats the same arguments on each run of a build. Expected results are
  // computed from the arguments, so no check depends on particular draws.
  std::mt19937_64 random(20240607);
  constexpr std::size_t count = 20000;
  std::vector<double> arguments(count), ours(count);
  for (double& x : arguments) x = randomArgument(random);
  for (const auto& f : functions) {
    testing::internal::CaptureStderr();
    {
      TrapsOn traps;  // only our calls in here: the checks below compare NaNs
      // All results are stored first and checked later, when the traps are off again. A line
      // cannot be traced to its argument this way, so only the total is compared.
      for (std::size_t i = 0; i < count; ++i) ours[i] = f.ours(arguments[i]);
    }
    std::string lines = testing::internal::GetCapturedStderr();
    int expectedLines = 0;
    int mismatches = 0;
    for (std::size_t i = 0; i < count; ++i) {
      double x = arguments[i];
      Reference ref = reference([&] { return f.theirs(x); });
      bool nanArgument = std::isnan(x);
      // Infinities are left out because the reference already reports them as invalid operations.
      // A finite 1e16 raises nothing there and is caught only by this test.
      bool loss = f.lossy && !nanArgument && !std::isinf(x) && std::fabs(x) >= 0x1p52;
      // An argument that is due a line is only counted; its value is not compared here. A
      // signalling NaN may raise invalid in the reference yet is due no line, so NaN arguments go
      // on to the comparison, where NaN matches NaN.
      if ((ref.error && !nanArgument) || loss)
        ++expectedLines;
      else if (!ref.underflow && !sameValue(ours[i], ref.value))
        ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << f.name;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), expectedLines) << f.name;
  }
}

TEST_F(MathLibraryTest, BinaryFunctionsAgreeWithTheCLibraryWhereItReportsNoError) {
  using Binary = double (*)(double, double);
  struct Function {
    const char* name;
    Binary ours;
    Binary theirs;
  };
  const Function functions[] = {{"pow", pm::pow, ::pow}, {"atan2", pm::atan2, ::atan2}};
  std::mt19937_64 random(77);
  constexpr std::size_t count = 40000;
  std::vector<double> first(count), second(count), ours(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Random draws would hardly ever give an exact zero, so every 97th first argument is forced to
    // it, for the singularities of pow and the zero angle of atan2.
    first[i] = i % 97 == 0 ? 0.0 : randomArgument(random);
    // Every fifth second argument is made whole, since pow of a negative finite base has a real
    // result only for whole finite exponents. Truncation also turns draws between -1 and 1 into
    // 0.0 or -0.0, which at every 485th index can meet a zero first argument.
    second[i] = i % 5 == 0 ? std::trunc(randomArgument(random)) : randomArgument(random);
  }
  for (const auto& f : functions) {
    testing::internal::CaptureStderr();
    {
      TrapsOn traps;
      for (std::size_t i = 0; i < count; ++i) ours[i] = f.ours(first[i], second[i]);
    }
    std::string lines = testing::internal::GetCapturedStderr();
    int expectedLines = 0;
    int mismatches = 0;
    for (std::size_t i = 0; i < count; ++i) {
      double a = first[i], b = second[i];
      Reference ref = reference([&] { return f.theirs(a, b); });
      bool nanArgument = std::isnan(a) || std::isnan(b);
      // atan2 of two zeros is an error for our library but raises no exception in the C library,
      // so its line has to be counted here. The comparison with 0 takes in -0.0; pow(0, 0) is 1
      // without a line, hence the check of the function.
      bool zeroAngle = f.ours == pm::atan2 && a == 0 && b == 0;
      if ((ref.error && !nanArgument) || zeroAngle)
        ++expectedLines;
      else if (!ref.underflow && !sameValue(ours[i], ref.value))
        ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << f.name;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), expectedLines) << f.name;
  }
}

}  // namespace
