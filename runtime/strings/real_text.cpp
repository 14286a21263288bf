// Writing a real as text. The platform delivers the digits; this module
// chooses the form, lays the digits out around the point or the exponent and
// removes the fixed form's trailing zeros. A text is assembled in a local
// area and becomes one RtString at the end, so writing a number costs one
// buffer.
#include "runtime/strings/real_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/numeric/digit_strings.h"

namespace rt {
namespace {

constexpr int16_t doubleDigits = 16;
constexpr int16_t floatDigits = 8;
constexpr double exponentFormBelow = 0.1;  // the double nearest to 0.1

// 10^0 .. 10^16, all exact as doubles.
constexpr double tenTo[doubleDigits + 1] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                            1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};

// The longest text: the fixed form of a 17-digit integer part with 16
// fraction digits, or the exponent form with 16 digits and 3 exponent digits.
struct Text {
  char text[48];
  int length = 0;

  void put(char c) { text[length++] = c; }
  // Characters first..last of the digit string, stopping at its end; nothing
  // when last lies before first.
  void putRange(const platform::numeric::DigitString& d, int first, int last) {
    if (last >= d.length) last = d.length - 1;
    for (int i = first; i <= last; ++i) put(d.digits[i]);
  }
  RtString result() {
    text[length] = '\0';
    return RtString(text);
  }
};

char signOf(bool negative) { return negative ? '-' : ' '; }

// Values are classified by their bits: a floating-point test of a signalling
// not-a-number value would raise the invalid-operation trap.
bool finiteBits(double value) {
  return (std::bit_cast<uint64_t>(value) & 0x7ff0000000000000ULL) != 0x7ff0000000000000ULL;
}

RtString nonFiniteText(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  if ((bits & 0x000fffffffffffffULL) != 0) return RtString(" NaN");
  return RtString((bits >> 63) != 0 ? "-Inf" : " Inf");
}

// A single widened to a double; a not-a-number single becomes the quiet
// double one without passing through a conversion that could trap.
double widened(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  if ((bits & 0x7f800000U) == 0x7f800000U && (bits & 0x007fffffU) != 0) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return static_cast<double>(value);
}

// Sign, the first digit, the point, every further digit, "e", the exponent's
// sign and at least two exponent digits.
RtString exponentForm(double value, int16_t digits) {
  const platform::numeric::DigitString d = platform::numeric::significantDigits(value, digits);
  Text t;
  t.put(signOf(d.negative));
  t.put(d.digits[0]);
  t.put('.');
  t.putRange(d, 1, digits - 1);
  t.put('e');
  int exponent = d.pointPosition - 1;
  t.put(exponent < 0 ? '-' : '+');
  if (exponent < 0) exponent = -exponent;
  if (exponent >= 100) t.put(static_cast<char>('0' + exponent / 100));
  t.put(static_cast<char>('0' + exponent / 10 % 10));
  t.put(static_cast<char>('0' + exponent % 10));
  return t.result();
}

// Sign, the integer part (the first pointPosition digits, or "0"), the point
// and the fraction (the digits from pointPosition to the digit count, or
// "0"), then the trailing zeros of the fraction but its first digit removed.
// The value is cut at the digit count, not rounded there: the digit string
// was rounded only at its own last place.
RtString fixedForm(double value, int16_t digits) {
  const platform::numeric::DigitString d = platform::numeric::fixedDigits(value, digits);
  const int point = d.pointPosition;
  Text t;
  t.put(signOf(d.negative));
  const int integerStart = t.length;
  t.putRange(d, 0, point - 1);
  if (t.length == integerStart) t.put('0');
  t.put('.');
  const int fractionStart = t.length;
  if (point >= 0) t.putRange(d, point, digits - 1);
  if (t.length == fractionStart) t.put('0');
  while (t.length > fractionStart + 1 && t.text[t.length - 1] == '0') --t.length;
  return t.result();
}

}  // namespace

RtString realToText(double value, int16_t digits) {
  if (digits > doubleDigits) digits = doubleDigits;
  if (digits < 1) digits = 1;
  if (!finiteBits(value)) return nonFiniteText(value);
  const double magnitude = std::fabs(value);
  if (magnitude < exponentFormBelow || magnitude >= tenTo[digits]) {
    return exponentForm(value, digits);
  }
  return fixedForm(value, digits);
}

RtString doubleToText(double value) { return realToText(value, doubleDigits); }

RtString floatToText(float value) { return realToText(widened(value), floatDigits); }

RtString floatToTextDigits(float value, int16_t digits) {
  return realToText(widened(value), digits < floatDigits ? digits : floatDigits);
}

RtString textOf(double value, int16_t digits) { return realToText(value, digits); }
RtString textOf(double value) { return doubleToText(value); }
RtString textOf(float value) { return floatToText(value); }
RtString textOf(float value, int16_t digits) { return floatToTextDigits(value, digits); }

RtString significantDigits(double value, int16_t count, int16_t& pointPosition, int16_t& negative) {
  const platform::numeric::DigitString d = platform::numeric::significantDigits(value, count);
  pointPosition = d.pointPosition;
  negative = d.negative ? 1 : 0;
  return RtString(d.digits);
}

RtString fixedDigits(double value, int16_t count, int16_t& pointPosition, int16_t& negative) {
  const platform::numeric::DigitString d = platform::numeric::fixedDigits(value, count);
  pointPosition = d.pointPosition;
  negative = d.negative ? 1 : 0;
  return RtString(d.digits);
}

}  // namespace rt
