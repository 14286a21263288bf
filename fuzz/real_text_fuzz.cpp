// Writing reals: any double or single bit pattern with any digit count,
// with the traps on, against the exact reference built on GNU MPFR. The
// platform's two digit strings must be the correctly rounded digits with
// their point position and sign, and every text (each digit count, the
// double and the single forms) the reference's layout of them.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/numeric/digit_strings.h"
#include "platform/numeric/fpu.h"
#include "runtime/runtime.h"
#include "support/decimal_reference.h"
#include "support/fuzz_support.h"

namespace {

using fuzz::check;

void checkDigits(const platform::numeric::DigitString& got, const reference::Digits& want,
                 bool negative) {
  check(got.length == static_cast<int>(want.digits.size()) &&
        std::strlen(got.digits) == want.digits.size());
  check(want.digits == got.digits && got.pointPosition == want.pointPosition &&
        got.negative == negative);
}

std::string textOf(const rt::RtString& s) { return rt::cStr(s); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const auto value = in.take<double>();
  const auto single = in.take<float>();
  const auto digits = in.take<int16_t>();
  const double widened = static_cast<double>(single);  // traps are off here
  const bool negative = std::signbit(value);

  platform::fpu::enableTraps();
  const std::string text = textOf(rt::realToText(value, digits));
  const std::string doubleText = textOf(rt::doubleToText(value));
  const std::string singleText = textOf(rt::floatToText(single));
  const std::string singleDigitsText = textOf(rt::floatToTextDigits(single, digits));
  int16_t point = 0, minus = 0;
  const std::string significantText = textOf(rt::significantDigits(value, digits, point, minus));
  int16_t fixedPoint = 0, fixedMinus = 0;
  const std::string fixedText = textOf(rt::fixedDigits(value, digits, fixedPoint, fixedMinus));
  platform::fpu::disableTraps();

  check(text == reference::realText(value, digits));
  check(doubleText == reference::realText(value, 16));
  check(singleText == reference::realText(widened, 8));
  check(singleDigitsText == reference::realText(widened, digits < 8 ? digits : 8));
  check(minus == negative && fixedMinus == negative);

  // The platform's conversions themselves, with the traps on as the
  // runtime calls them: the digits of an infinity or a NaN are none.
  platform::fpu::enableTraps();
  const platform::numeric::DigitString s = platform::numeric::significantDigits(value, digits);
  const std::string sDigits = s.digits;
  const platform::numeric::DigitString f = platform::numeric::fixedDigits(value, digits);
  platform::fpu::disableTraps();
  if (!std::isfinite(value)) {
    check(significantText.empty() && fixedText.empty());
    check(sDigits.empty() && s.pointPosition == 0 && f.length == 0 && f.pointPosition == 0);
    return 0;
  }
  const reference::Digits significant = reference::significant(value, digits);
  const reference::Digits fixed = reference::fixed(value, digits);
  check(significantText == significant.digits && point == significant.pointPosition);
  check(fixedText == fixed.digits && fixedPoint == fixed.pointPosition);
  checkDigits({sDigits.c_str(), s.length, s.pointPosition, s.negative}, significant, negative);
  checkDigits(f, fixed, negative);
  return 0;
}
