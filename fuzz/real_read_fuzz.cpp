// Reading reals, with the traps on, through every entry point alike.
//
// Any text of the bytes 1-255 gives a number that is not a not-a-number
// value, the same through each entry point, and leaves its text unchanged.
//
// A number text made from the input (spaces anywhere the reader skips them,
// a sign, whole digits, a point and fraction digits, an exponent whose
// digits wrap at 16 bits, perhaps a stray character after it) is read
// against strtod of the same number written plainly, wherever both results
// lie in the normal range. The reader rounds every step to a double, so its
// result may differ from the correctly rounded one: by the last bit at most
// when every step but the exponent's is exact (an integer below 2^53 and no
// fraction), and otherwise by at most a bound that grows with the steps that
// round (the whole digits past the 15th, each fraction digit from the first
// significant one, and three for each leading zero of the fraction, whose
// weight 0.1 x 0.1 x ... gathers the error of the stored 0.1).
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

// The reading of text through each entry point; checks that they agree.
double readAll(const std::string& text, float& single) {  // out: single
  platform::fpu::enableTraps();
  const double value = rt::textToReal(rt::RtString(text.c_str()));
  single = rt::textToFloat(rt::RtString(text.c_str()));
  rt::RtString kept(text.c_str());
  const double again = rt::doubleOf(kept);
  const float singleAgain = rt::floatOf(kept);
  platform::fpu::disableTraps();
  check(!std::isnan(value) && !std::isnan(single));
  check(std::memcmp(&again, &value, sizeof value) == 0 &&
        std::memcmp(&singleAgain, &single, sizeof single) == 0);
  check(std::string(rt::cStr(kept)) == text);
  return value;
}

// Ulps between two finite doubles of the same sign.
uint64_t ulpsApart(double a, double b) {
  int64_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x > y ? static_cast<uint64_t>(x - y) : static_cast<uint64_t>(y - x);
}

// A number text and the same number written plainly for strtod.
struct NumberText {
  std::string text;
  std::string plain;
  int wholeDigits = 0;     // significant whole digits (no leading zeros)
  int leadingZeros = 0;    // of the fraction, when the whole part is zero
  int fractionDigits = 0;  // of the fraction, from its first non-zero one
  bool anyDigit = false;
  bool zero = true;  // every digit is 0
};

NumberText makeNumber(fuzz::Input& in) {
  NumberText n;
  const uint8_t shape = in.byte();
  auto spaces = [&](std::string& to) {
    for (uint8_t count = in.byte() % 4; count > 0; --count) to += ' ';
  };
  auto digitsOf = [&](std::size_t count, std::string& plain) {  // out: plain
    for (std::size_t i = 0; i < count; ++i) {
      const uint8_t b = in.byte();
      if (b & 0x80) n.text += ' ';
      const char d = static_cast<char>('0' + b % 10);
      n.text += d;
      plain += d;
    }
  };
  spaces(n.text);
  const char sign = "\0+-"[shape % 3];
  if (sign != '\0') {
    n.text += sign;
    if (sign == '-') n.plain += '-';
    spaces(n.text);
  }
  std::string whole, fraction;
  digitsOf(in.byte() % 40, whole);
  if (shape & 4) {
    n.text += '.';
    digitsOf(in.byte() % 48, fraction);
  }
  n.anyDigit = !whole.empty() || !fraction.empty();
  n.zero = (whole + fraction).find_first_not_of('0') == std::string::npos;
  n.plain += (whole.empty() ? "0" : whole) + "." + fraction;
  const std::size_t firstWhole = whole.find_first_not_of('0');
  n.wholeDigits = firstWhole == std::string::npos ? 0 : static_cast<int>(whole.size() - firstWhole);
  const std::size_t firstFraction = fraction.find_first_not_of('0');
  if (firstFraction != std::string::npos) {
    n.leadingZeros = n.wholeDigits == 0 ? static_cast<int>(firstFraction) : 0;
    n.fractionDigits = static_cast<int>(fraction.size() - firstFraction);
  }
  if (shape & 8) {
    n.text += (shape & 16) ? 'e' : 'E';
    spaces(n.text);
    const char exponentSign = "\0+-"[shape / 32 % 3];
    if (exponentSign != '\0') n.text += exponentSign;
    std::string digits;
    digitsOf(1 + in.byte() % 6, digits);
    uint16_t wrapped = 0;
    for (const char d : digits) wrapped = static_cast<uint16_t>(wrapped * 10 + (d - '0'));
    const auto power =
        static_cast<int16_t>((exponentSign == '-' ? -1 : 1) * static_cast<int16_t>(wrapped));
    n.plain += "e" + std::to_string(power);
  } else if (shape & 128) {
    n.text += "x5";  // the reading ends at the stray character
  }
  return n;
}

// How far the reader may lie from the correctly rounded value, in ulps.
uint64_t allowedUlps(const NumberText& n) {
  if (n.fractionDigits == 0 && n.wholeDigits <= 15) return 1;
  const int roundingWholeSteps = n.wholeDigits > 15 ? n.wholeDigits - 15 : 0;
  return static_cast<uint64_t>(4 + roundingWholeSteps + 3 * (n.leadingZeros + 1) +
                               n.fractionDigits);
}

bool normal(double v) { return std::isfinite(v) && std::fabs(v) >= DBL_MIN; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  float single = 0;
  if ((data[0] & 1) == 0) {
    std::string text;
    for (std::size_t i = 1; i < size; ++i) {
      if (data[i] != 0) text.push_back(static_cast<char>(data[i]));
    }
    readAll(text, single);
    return 0;
  }
  fuzz::Input in(data + 1, size - 1);
  const NumberText n = makeNumber(in);
  const double value = readAll(n.text, single);
  if (!n.anyDigit) return 0;
  const double exact = std::strtod(n.plain.c_str(), nullptr);
  if (n.zero) {
    check(value == 0 && std::signbit(value) == std::signbit(exact));
    return 0;
  }
  if (!normal(exact) || !normal(value)) return 0;
  check(std::signbit(value) == std::signbit(exact) && ulpsApart(value, exact) <= allowedUlps(n));
  return 0;
}
