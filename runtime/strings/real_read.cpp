// Reading a real from text. The reader walks the text once, character by
// character, through the whole-number part, the fraction and the exponent;
// each part is one function below, entered where the previous one met its
// "." or exponent letter.
//
// Every step that changes the value or the fraction's weight computes in
// long double (the platform's extended precision) and stores the result as a
// double. While the whole-number digits form an integer below 2^53 every such
// step is exact, so they are gathered in an integer until then, which gives
// the same value faster; the fraction's steps are the platform's, which
// form exactly the same steps faster, and a plain number (see
// platform/numeric/real_reading.h) is read by the platform at once. The exponent step never forms
// 0 x infinity: a zero against an infinite power of ten, and an overflowed
// value against a vanishing one, give a zero of the value's sign, so no
// text gives a not-a-number value.
// Steps that could overflow run with the floating-point traps held, so a
// value beyond the range of a double becomes the signed infinity.
#include "runtime/strings/real_read.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/numeric/digit_strings.h"
#include "platform/numeric/fpu.h"
#include "platform/numeric/real_reading.h"

namespace rt {
namespace {

constexpr float ten = 10.0f;                   // the whole-number step's factor, a single
constexpr double overflowRisk = DBL_MAX / 16;  // a whole-number step above this may overflow
constexpr uint64_t exactWholeLimit = ((1ULL << 53) - 9) / 10;  // x 10 + 9 stays below 2^53

// The reading state of one call. A reading without the traps held stops
// before any step that could overflow and asks for a held one.
struct Reading {
  const char* text;
  std::size_t length;
  bool held;
  bool needsHold = false;
  double value = 0.0;
  int16_t sign = 1;
  bool digitSeen = false;
  uint16_t exponent = 0;  // wraps at 16 bits
  int16_t exponentSign = 1;

  // Whether a step that could raise a trap may go ahead; when not, the
  // reading is abandoned (its result is then ignored).
  bool mayRisk() {
    if (!held) needsHold = true;
    return held;
  }
};

// 0-9 for a digit, -1 for every other character.
int digitOf(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

bool isExponentLetter(char c) { return c == 'E' || c == 'e'; }

// sign x value, which is exact: the value or its negation.
double withSign(int16_t sign, double value) { return sign < 0 ? -value : value; }

// value x 10^(exponentSign x exponent), the product in 16 bits as it wraps.
double exponentApplied(Reading& r) {
  const auto power = static_cast<int16_t>(r.exponentSign * static_cast<int16_t>(r.exponent));
  if (r.value == 0.0) return r.value;
  const long double scale = platform::numeric::powerOfTen(power);
  if (scale == 0.0L) return std::copysign(0.0, r.value);
  if (std::isinf(r.value)) return r.value;
  const bool safe = scale <= 1.0L || std::fabs(r.value) < 0.5L * (DBL_MAX / scale);
  if (!safe && !r.mayRisk()) return 0.0;
  return static_cast<double>(r.value * scale);
}

// The exponent, from its letter at k on; the value already carries the sign.
double readExponent(Reading& r, std::size_t k) {
  std::size_t j = k + 1;
  if (j == r.length) return r.value;
  while (j < r.length && r.text[j] == ' ') ++j;
  if (j == r.length) return r.value;
  if (r.text[j] == '+') {
    ++j;
  } else if (r.text[j] == '-') {
    r.exponentSign = -1;
    ++j;
  }
  if (j == r.length) return r.value;
  for (; j < r.length; ++j) {
    const char c = r.text[j];
    if (c == ' ') continue;
    const int d = digitOf(c);
    if (d < 0) return r.value;  // the exponent read so far is dropped
    r.exponent = static_cast<uint16_t>(r.exponent * 10 + d);
  }
  return exponentApplied(r);
}

// The fraction, from the point at i on. Each run of digits between spaces
// goes to the platform's fraction steps at once.
double readFraction(Reading& r, std::size_t i) {
  r.value = withSign(r.sign, r.value);
  if (i == r.length - 1 && !r.digitSeen) return r.value;
  const char* const text = r.text;
  const std::size_t length = r.length;
  std::size_t place = 0;
  std::size_t j = i + 1;
  while (j < length) {
    const char c = text[j];
    if (c == ' ') {
      ++j;
      continue;
    }
    if (isExponentLetter(c)) return r.digitSeen ? readExponent(r, j) : r.value;
    if (digitOf(c) < 0) break;
    const char* stop =
        platform::numeric::addFractionDigits(r.value, r.sign, place, text, text + j, text + length);
    place += static_cast<std::size_t>(stop - (text + j));
    j = static_cast<std::size_t>(stop - text);
    r.digitSeen = true;
  }
  return r.value;
}

// The whole-number part from position i on, then what follows it.
double readWhole(Reading& r, std::size_t i) {
  uint64_t whole = 0;
  bool exact = true;
  auto settle = [&] {
    if (exact) r.value = static_cast<double>(whole);
    exact = false;
  };
  for (; i < r.length; ++i) {
    const char c = r.text[i];
    if (c == ' ') continue;
    if (c == '.') {
      settle();
      return readFraction(r, i);
    }
    if (isExponentLetter(c)) {
      if (!r.digitSeen) return withSign(r.sign, 1.0);
      settle();
      r.value = withSign(r.sign, r.value);
      return readExponent(r, i);
    }
    const int d = digitOf(c);
    if (d < 0) break;
    r.digitSeen = true;
    if (exact && whole <= exactWholeLimit) {
      whole = whole * 10 + static_cast<unsigned>(d);
      continue;
    }
    settle();
    if (r.value > overflowRisk && !r.mayRisk()) return 0.0;
    r.value =
        static_cast<double>(static_cast<long double>(d) + static_cast<long double>(ten) * r.value);
  }
  if (!r.digitSeen) return 0.0;
  settle();
  return withSign(r.sign, r.value);
}

double readReal(Reading& r) {
  const char* text = r.text;
  const std::size_t length = r.length;
  if (length == 0) return 0.0;
  std::size_t i = 0;
  while (i < length && text[i] == ' ') ++i;
  if (i == length) return 0.0;
  if (text[i] == '+') {
    ++i;
  } else if (text[i] == '-') {
    r.sign = -1;
    ++i;
  }
  if (i == length) return 0.0;
  return readWhole(r, i);
}

double heldReading(Reading r) { return readReal(r); }

// A text whose steps could overflow is read again with the traps held:
// changing their settings costs more than the reading itself.
[[gnu::noinline]] double steppedReading(const char* s, std::size_t length) {
  Reading quick{s, length, false};
  const double value = readReal(quick);
  if (!quick.needsHold) return value;
  return platform::fpu::held(heldReading, Reading{s, length, true});
}

float single(double value) { return static_cast<float>(value); }

}  // namespace

// Most texts are plain numbers, read at once; the others step by step.
double detail::readText(const char* text, std::size_t length) {
  double plain;  // written when the reading succeeds
  if (platform::numeric::readPlainReal(text, length, plain)) return plain;
  return steppedReading(text, length);
}

// A text inside its value, in 16 bytes of its own that the plain reading
// may read whole.
double detail::readShortText(TextBytes bytes, std::size_t length) {
  char text[sizeof bytes];
  std::memcpy(text, &bytes, sizeof text);
  return readText(text, length);
}

float detail::toSingle(double value) {
  if (std::fabs(value) <= FLT_MAX) return static_cast<float>(value);
  return platform::fpu::held(single, value);
}

double doubleOf(RtString text) {
  const double result = textToReal(RtString(text));
  release(text);
  return result;
}

float floatOf(RtString text) {
  const float result = textToFloat(RtString(text));
  release(text);
  return result;
}

}  // namespace rt
