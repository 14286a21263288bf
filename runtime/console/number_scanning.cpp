// Number scanning for typed input: the whole-number and the real scanner,
// and their narrow forms. Both walk the text one character at a time from
// the left and stop at the first fault, so the code names the exact column
// the error report points at. The real scanner forms every step in extended
// precision (long double, a 64-bit significand) and rounds it to double when
// it stores it; the power of ten comes from the platform's numeric library,
// and a plain number (no spaces, no fault) is read by it at once, to the
// same value.
//
// Characters are read straight from the text: position i is the character
// that a one-character slice from i to i would give, and a digit is one of
// the bytes '0' to '9' (every other byte, 128-255 included, is not).
#include "runtime/console/number_scanning.h"

#include <cmath>

#include "platform/numeric/digit_strings.h"
#include "platform/numeric/fpu.h"
#include "platform/numeric/real_reading.h"
#include "runtime/strings/real_read.h"

namespace rt {
namespace {

// Positions are 16-bit: a text longer than this (only a program can build
// one) is scanned up to here, so every position's code fits and none can be
// mistaken for nothing typed.
constexpr int longestScanned = 32766;

// Whole numbers below this take one more digit exactly (x 10 + 9 < 2^53).
constexpr uint64_t exactWholeLimit = ((1ULL << 53) - 9) / 10;

// Powers of ten the platform gives from its exact table (and their
// reciprocals) without the library.
constexpr int exactPowers = 27;

struct Line {
  const char* text;
  int length;
  bool space(int p) const { return text[p] == ' '; }
  bool exponentLetter(int p) const { return text[p] == 'E' || text[p] == 'e'; }
  // The digit's value, or -1 for any other character.
  int digit(int p) const {
    const unsigned char c = static_cast<unsigned char>(text[p]);
    return c >= '0' && c <= '9' ? c - '0' : -1;
  }
};

Line lineOf(const RtString& s) {
  return Line{detail::terminatedText(s),
              s.length > longestScanned ? longestScanned : static_cast<int>(s.length)};
}

int16_t invalidAt(int p) { return static_cast<int16_t>(p + 1); }
int16_t missingAt(int p) { return static_cast<int16_t>(-(p + 1)); }

// The opening both scanners share: nothing typed, the first non-space, one
// sign, and a sign that ends the text. False when the scan is over, with
// its code set. out: start (the position after the sign), sign, code.
bool openScan(const Line& line, int& start, int& sign, int16_t& code) {
  if (line.length == 0) {
    code = nothingTyped;
    return false;
  }
  int i = 0;
  while (i < line.length && line.space(i)) ++i;
  if (i == line.length) {
    code = nothingTyped;
    return false;
  }
  sign = 1;
  if (line.text[i] == '+') {
    ++i;
  } else if (line.text[i] == '-') {
    sign = -1;
    ++i;
  }
  start = i;
  if (i == line.length) {
    code = missingAt(i);
    return false;
  }
  return true;
}

// Stores an extended-precision step to double as the hardware would, but
// gives the signed infinity itself where the rounding overflows (from
// halfway above the largest double on), so no step raises the overflow that
// a program's traps would end it with.
double stored(long double x) {
  constexpr long double overflowsFrom = 0x1.fffffffffffff8p1023L;
  if (std::fabs(x) >= overflowsFrom) return x > 0 ? HUGE_VAL : -HUGE_VAL;
  return static_cast<double>(x);
}

// value x 10^power, rounded to double. A zero against an infinite power of
// ten, or an overflowed value against a vanishing one, gives a zero of the
// value's sign rather than a NaN.
double product(double value, int16_t power) {
  const long double factor = platform::numeric::powerOfTen(power);
  if ((value == 0 && std::isinf(factor)) || (std::isinf(value) && factor == 0)) {
    return std::copysign(0.0, value);
  }
  return stored(static_cast<long double>(value) * factor);
}

// The one step of the scan that can trap. Beyond the exact table the power
// of ten comes from the library, and the product itself can overflow even
// extended precision (1 and 70 zeros, a line's worth, times 10^4932), so
// the traps are held for both.
double scaled(double value, int16_t power) {
  if (power >= -exactPowers && power <= exactPowers) return product(value, power);
  return platform::fpu::held(product, value, power);
}

// The exponent from its letter at e to the end of the text. out: value, code.
void scanExponent(const Line& line, int e, bool digitSeen, double& value, int16_t& code) {
  if (!digitSeen) {
    code = invalidAt(e);
    return;
  }
  const int s = e + 1;
  if (s >= line.length) {
    code = missingAt(s);
    return;
  }
  int m = s;
  while (m < line.length && line.space(m)) ++m;
  if (m == line.length) {
    code = missingAt(s);
    return;
  }
  int16_t exponentSign = 1;
  if (line.text[m] == '+') {
    ++m;
  } else if (line.text[m] == '-') {
    exponentSign = -1;
    ++m;
  }
  if (m >= line.length) {
    code = missingAt(m);
    return;
  }
  uint16_t exponent = 0;  // wraps modulo 2^16
  bool exponentSeen = false;
  for (int n = m; n < line.length; ++n) {
    if (line.space(n)) continue;
    const int d = line.digit(n);
    if (d < 0) {
      code = invalidAt(n);
      return;
    }
    exponent = static_cast<uint16_t>(exponent * 10u + static_cast<unsigned>(d));
    exponentSeen = true;
  }
  const uint16_t power = exponentSign < 0 ? static_cast<uint16_t>(0u - exponent) : exponent;
  value = scaled(value, static_cast<int16_t>(power));
  code = exponentSeen ? 0 : missingAt(m);
}

// The fraction after the point at j. Each run of digits between spaces
// goes to the platform's fraction steps at once. out: value, code.
void scanFraction(const Line& line, int j, int sign, bool digitSeen, double& value, int16_t& code) {
  int place = 0;
  int k = j + 1;
  while (k < line.length) {
    if (line.space(k)) {
      ++k;
      continue;
    }
    if (line.exponentLetter(k)) {
      scanExponent(line, k, digitSeen, value, code);
      return;
    }
    if (line.digit(k) < 0) {
      code = invalidAt(k);
      return;
    }
    const char* stop =
        platform::numeric::addFractionDigits(value, sign, static_cast<std::size_t>(place),
                                             line.text, line.text + k, line.text + line.length);
    place += static_cast<int>(stop - (line.text + k));
    k = static_cast<int>(stop - line.text);
    digitSeen = true;
  }
  code = digitSeen ? 0 : missingAt(j + 1);
}

void scanRealSteps(const Line& line, double& value, int16_t& code) {
  value = 0.0;
  int i = 0;
  int sign = 1;
  if (!openScan(line, i, sign, code)) return;
  bool digitSeen = false;
  // The whole digits gather in an integer while every step is exact, below
  // 2^53, which gives the value the steps would; then value holds them.
  uint64_t whole = 0;
  bool exact = true;
  auto settle = [&] {
    if (exact) value = static_cast<double>(whole);
    exact = false;
  };
  int j = i;
  for (; j < line.length; ++j) {
    if (line.space(j)) continue;
    if (line.text[j] == '.') break;
    if (line.exponentLetter(j)) {
      settle();
      value = sign * value;
      scanExponent(line, j, digitSeen, value, code);
      return;
    }
    const int d = line.digit(j);
    if (d < 0) {
      settle();
      code = invalidAt(j);
      return;
    }
    digitSeen = true;
    if (exact && whole <= exactWholeLimit) {
      whole = whole * 10 + static_cast<unsigned>(d);
      continue;
    }
    settle();
    value = stored(static_cast<long double>(d) + static_cast<long double>(value) * 10.0L);
  }
  settle();
  if (j == line.length && !digitSeen) {
    code = missingAt(i);
    return;
  }
  // The point at j, or as if one stood just past the end.
  value = sign * value;
  if (j >= line.length - 1) {
    code = digitSeen ? 0 : missingAt(j + 1);
    return;
  }
  scanFraction(line, j, sign, digitSeen, value, code);
}

}  // namespace

void scanInteger(const RtString& text, int32_t& value, int16_t& code) {
  value = 0;
  const Line line = lineOf(text);
  int i = 0;
  int sign = 1;
  if (!openScan(line, i, sign, code)) return;
  uint32_t accumulated = 0;  // wraps modulo 2^32
  bool digitSeen = false;
  for (int j = i; j < line.length; ++j) {
    if (line.space(j)) continue;
    const int d = line.digit(j);
    if (d < 0) {
      value = static_cast<int32_t>(accumulated);
      code = invalidAt(j);
      return;
    }
    accumulated = accumulated * 10u + static_cast<uint32_t>(d);
    digitSeen = true;
  }
  if (sign < 0) accumulated = 0u - accumulated;
  value = static_cast<int32_t>(accumulated);
  code = digitSeen ? 0 : missingAt(i);
}

// The scan works on a value of its own, which stays in a register, and
// hands it over at the end.
void scanReal(const RtString& text, double& value, int16_t& code) {
  char copy[16];
  const char* bytes = detail::plainTextBytes(text, copy);
  if (bytes != nullptr && platform::numeric::readPlainReal(bytes, text.length, value)) {
    code = 0;
    return;
  }
  double scanned = 0.0;
  int16_t scannedCode = 0;
  scanRealSteps(lineOf(text), scanned, scannedCode);
  value = scanned;
  code = scannedCode;
}

void scanShort(const RtString& text, int16_t& value, int16_t& code) {
  int32_t wide = 0;
  scanInteger(text, wide, code);
  value = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(wide)));
}

void scanSingle(const RtString& text, float& value, int16_t& code) {
  double wide = 0.0;
  scanReal(text, wide, code);
  value = roundedToSingle(wide);
}

float roundedToSingle(double value) {
  constexpr double overflowsFrom = 0x1.ffffffp127;  // halfway above the largest single
  if (std::fabs(value) >= overflowsFrom) return value > 0 ? HUGE_VALF : -HUGE_VALF;
  return static_cast<float>(value);
}

}  // namespace rt
