// The MPFR reference. A double converts to MPFR exactly (53 bits);
// mpfr_get_str rounds its decimal expansion to nearest with ties to even and
// reports the exponent in the same 0.d1d2... x 10^e form as the runtime.
#include "support/decimal_reference.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/sanitizer_build.h"

namespace reference {
namespace {

constexpr int computed = 18;
constexpr int delivered = 40;

// The first count digits of |value| (count <= 18), rounded to nearest with
// ties to even, or cut toward zero; and the point position.
Digits mpfrDigits(double value, int count, mpfr_rnd_t rounding) {
  mpfr_t v;
  mpfr_init2(v, 53);
  mpfr_set_d(v, std::fabs(value), MPFR_RNDN);
  char buffer[64];
  mpfr_exp_t exponent = 0;
  mpfr_get_str(buffer, &exponent, 10, static_cast<std::size_t>(count), v, rounding);
  mpfr_clear(v);
  return {buffer, static_cast<int>(exponent)};
}

// Whether |value| is more than half a unit of the place `places` after the
// point, compared exactly: 2 |value| 10^places > 1.
bool aboveHalfUnit(double value, int places) {
  mpfr_t v, scale;
  const mpfr_prec_t precision = 64 + 4 * places;
  mpfr_init2(v, precision);
  mpfr_init2(scale, precision);
  mpfr_set_d(v, 2 * std::fabs(value), MPFR_RNDN);
  mpfr_ui_pow_ui(scale, 10, static_cast<unsigned long>(places), MPFR_RNDN);
  mpfr_mul(v, v, scale, MPFR_RNDN);
  const bool above = mpfr_cmp_ui(v, 1) > 0;
  mpfr_clear(v);
  mpfr_clear(scale);
  return above;
}

Digits zeros(int count) { return {std::string(static_cast<std::size_t>(count), '0'), 1}; }

}  // namespace

Digits significant(double value, int count) {
  count = std::clamp(count, 1, delivered);
  if (value == 0) return zeros(count);
  Digits d = mpfrDigits(value, std::min(count, computed), MPFR_RNDN);
  d.digits.resize(static_cast<std::size_t>(count), '0');
  return d;
}

Digits fixed(double value, int count) {
  count = std::max(count, 0);
  const int zeroLength = std::min(count + 1, delivered);
  if (value == 0) return zeros(zeroLength);
  const int point = mpfrDigits(value, 1, MPFR_RNDZ).pointPosition;  // exact: no carry
  const int wanted = point + count;
  if (wanted < 0) return zeros(zeroLength);
  if (wanted == 0) {
    // Every digit lies below the last place: 0 or one unit of it.
    if (!aboveHalfUnit(value, count)) return zeros(zeroLength);
    return {"1", point + 1};
  }
  Digits d = mpfrDigits(value, std::min(wanted, computed), MPFR_RNDN);
  d.digits.resize(static_cast<std::size_t>(std::min(d.pointPosition + count, delivered)), '0');
  return d;
}

std::string realText(double value, int digits) {
  digits = std::clamp(digits, 1, 16);
  if (std::isnan(value)) return " NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : " Inf";
  const std::string sign = std::signbit(value) ? "-" : " ";
  const double magnitude = std::fabs(value);
  if (magnitude < 0.1 || magnitude >= std::pow(10.0, digits)) {
    const Digits d = significant(value, digits);
    const int exponent = d.pointPosition - 1;
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "%c%02d", exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    return sign + d.digits.substr(0, 1) + "." + d.digits.substr(1) + "e" + exponentText;
  }
  const Digits d = fixed(value, digits);
  const auto p = static_cast<std::size_t>(d.pointPosition);
  std::string integer = d.digits.substr(0, p);
  std::string fraction = p < static_cast<std::size_t>(digits)
                             ? d.digits.substr(p, static_cast<std::size_t>(digits) - p)
                             : "";
  if (integer.empty()) integer = "0";
  if (fraction.empty()) fraction = "0";
  while (fraction.size() > 1 && fraction.back() == '0') fraction.pop_back();
  return sign + integer + "." + fraction;
}

double randomFinite(std::mt19937_64& random) {
  for (;;) {
    const uint64_t bits = random();
    if (((bits >> 52) & 0x7ff) == 0x7ff) continue;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
}

double randomDecimal(std::mt19937_64& random) {
  const int length = 1 + static_cast<int>(random() % 17);
  char text[40];
  int n = 0;
  if (random() % 2 != 0) text[n++] = '-';
  for (int i = 0; i < length; ++i) text[n++] = static_cast<char>('0' + random() % 10);
  std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "e%d",
                static_cast<int>(random() % 51) - 25);
  return std::strtod(text, nullptr);
}

long referenceCount(long normal) {
  if (const char* asked = std::getenv("TOVRIN_REAL_REFERENCE_COUNT")) {
    const long n = std::strtol(asked, nullptr, 10);
    if (n > 0) return n;
  }
  return tovrin_test::sanitizerBuild ? normal / 10 : normal;
}

}  // namespace reference
