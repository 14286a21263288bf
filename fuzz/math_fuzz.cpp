// The arithmetic statements over arbitrary bit patterns, with the
// floating-point traps on as a program runs: no NaN, infinity, zero divisor
// or most negative integer may trap, and every result is checked against
// an independent answer:
//   - the mathematical functions against the C library's own function of
//     the same argument (computed with the traps off): the same double, or
//     a NaN for a NaN (the library's substitutes are the C library's values),
//     but 0 for a result that underflows from arguments in the normal range;
//   - remainder, smallest divisor, absolute value, sign, minimum and maximum
//     against their definitions in wider integers and IEEE comparisons;
//   - money text against the exact amount in cents (GNU MPFR): the whole
//     cents nearest to 100 |x|, halves upward, up to the rounding of the
//     extended-precision product, with "-" only for x < 0.
//
// The library's error lines would flood the log, so the target asks the
// fuzzer to send its own stderr to /dev/null (the fuzzer keeps a copy of the
// stream for its reports).
#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/numeric/fpu.h"
#include "runtime/runtime.h"
#include "support/fuzz_support.h"

namespace {

using fuzz::check;

bool same(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

template <class F, class... A>
double withTraps(F f, A... a) {
  platform::fpu::enableTraps();
  volatile double r = f(a...);  // volatile: computed while the traps are on
  platform::fpu::disableTraps();
  return r;
}

bool subnormal(double v) { return v != 0 && std::fabs(v) < DBL_MIN; }

// The library's one departure from the C library's values: a result below
// the normal range from arguments that are not is 0 with the result's sign
// (for exp, whose argument is never below the range, always).
double underflowed(double value, double a, double b) {
  return subnormal(value) && !subnormal(a) && !subnormal(b) ? std::copysign(0.0, value) : value;
}

void checkFunctions(double x, double y) {
  check(same(withTraps(rt::sine, x), std::sin(x)));
  check(same(withTraps(rt::cosine, x), std::cos(x)));
  check(same(withTraps(rt::tangent, x), std::tan(x)));
  check(same(withTraps(rt::hyperbolicSine, x), std::sinh(x)));
  check(same(withTraps(rt::hyperbolicCosine, x), std::cosh(x)));
  check(same(withTraps(rt::hyperbolicTangent, x), std::tanh(x)));
  check(same(withTraps(rt::arcSine, x), std::asin(x)));
  check(same(withTraps(rt::arcCosine, x), std::acos(x)));
  check(same(withTraps(rt::arcTangent, x), std::atan(x)));
  check(same(withTraps(rt::naturalLog, x), std::log(x)));
  check(same(withTraps(rt::commonLog, x), std::log10(x)));
  check(same(withTraps(rt::exponential, x), underflowed(std::exp(x), x, x)));
  check(same(withTraps(rt::squareRoot, x), std::sqrt(x)));
  check(same(withTraps(rt::arcTangent2, x, y), underflowed(std::atan2(x, y), x, y)));
  check(same(withTraps(rt::power, x, y), underflowed(std::pow(x, y), x, y)));
}

// The smallest prime factor of |n| when composite, 0 when prime, 1 for
// 0 and +-1.
int32_t smallestDivisorOf(int32_t n) {
  const auto m = static_cast<uint64_t>(n < 0 ? -static_cast<int64_t>(n) : static_cast<int64_t>(n));
  if (m <= 1) return 1;
  for (uint64_t d = 2; d * d <= m; ++d) {
    if (m % d == 0) return static_cast<int32_t>(d);
  }
  return 0;
}

void checkIntegers(int32_t a, int32_t b) {
  platform::fpu::enableTraps();
  const int32_t remainder = rt::modulo(a, b), divisor = rt::smallestDivisor(a),
                absolute = rt::absLong(a);
  const int32_t least = rt::minOf(a, b), most = rt::maxOf(a, b);
  const auto a16 = static_cast<int16_t>(a), b16 = static_cast<int16_t>(b);
  const int16_t absolute16 = rt::absInt(a16), least16 = rt::minOf(a16, b16),
                most16 = rt::maxOf(a16, b16);
  platform::fpu::disableTraps();

  int64_t r = b == 0 ? a : static_cast<int64_t>(a) % b;
  if (b > 0 && r < 0) r += b;
  check(remainder == r);
  check(divisor == smallestDivisorOf(a));
  check(absolute == static_cast<int32_t>(static_cast<uint32_t>(std::llabs(a))));
  check(absolute16 == static_cast<int16_t>(std::abs(a16)));
  check(least == std::min(a, b) && most == std::max(a, b));
  check(least16 == std::min(a16, b16) && most16 == std::max(a16, b16));
}

void checkReals(double x, double y, float f, float g) {
  platform::fpu::enableTraps();
  const double absoluteF = rt::absFloat(f), absoluteX = rt::absReal(x);
  const double leastF = rt::minOf(f, g), mostF = rt::maxOf(f, g), least = rt::minOf(x, y),
               most = rt::maxOf(x, y);
  const int16_t signF = rt::signOf(f), signX = rt::signOf(x);
  platform::fpu::disableTraps();

  const double wf = f, wg = g;  // widened with the traps off
  check(same(absoluteF, std::fabs(wf)) && same(absoluteX, std::fabs(x)));
  // The first operand when it is less (greater), otherwise the second.
  check(same(leastF, wf < wg ? wf : wg) && same(mostF, wf > wg ? wf : wg));
  check(same(least, x < y ? x : y) && same(most, x > y ? x : y));
  check(signF == (wf < 0 ? -1 : 1) && signX == (x < 0 ? -1 : 1));
}

void checkMoney(double x) {
  platform::fpu::enableTraps();
  const rt::RtString money = rt::moneyText(x);
  platform::fpu::disableTraps();
  const std::string text = rt::cStr(money);
  if (std::isnan(x)) {
    check(text == "$NAN");
    return;
  }
  const std::string sign = x < 0 ? "-$" : "$";
  check(text.compare(0, sign.size(), sign) == 0);
  const std::string amount = text.substr(sign.size());
  if (std::isinf(x)) {
    check(amount == "INF");
    return;
  }
  // Dollars without leading zeros, a point, two cent digits.
  const std::size_t point = amount.find('.');
  check(point != std::string::npos && point >= 1 && amount.size() == point + 3);
  check(amount.find_first_not_of("0123456789.") == std::string::npos &&
        (point == 1 || amount[0] != '0'));
  const std::string cents = amount.substr(0, point) + amount.substr(point + 1);

  // exact = 100 |x| + 1/2; the text's cents lie between the whole parts of
  // exact less and more its extended-precision rounding (2^-62 of it).
  mpfr_t exact, low, high, shown;
  mpfr_inits2(2300, exact, low, high, shown, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(exact, std::fabs(x), MPFR_RNDN);
  mpfr_mul_ui(exact, exact, 100, MPFR_RNDN);
  mpfr_add_d(exact, exact, 0.5, MPFR_RNDN);
  mpfr_mul_2si(low, exact, -62, MPFR_RNDN);
  mpfr_add(high, exact, low, MPFR_RNDN);
  mpfr_sub(low, exact, low, MPFR_RNDN);
  mpfr_floor(low, low);
  mpfr_floor(high, high);
  check(mpfr_set_str(shown, cents.c_str(), 10, MPFR_RNDN) == 0);
  check(mpfr_lessequal_p(low, shown) && mpfr_lessequal_p(shown, high));
  mpfr_clears(exact, low, high, shown, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::quietStderr(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const auto op = in.take<uint8_t>();
  const auto x = in.take<double>();
  const auto y = in.take<double>();
  const auto a = in.take<int32_t>();
  const auto b = in.take<int32_t>();
  const auto f = in.take<float>();
  const auto g = in.take<float>();
  switch (op % 4) {
    case 0: checkFunctions(x, y); break;
    case 1: checkIntegers(a, b); break;
    case 2: checkReals(x, y, f, g); break;
    default: checkMoney(x); break;
  }
  return 0;
}
