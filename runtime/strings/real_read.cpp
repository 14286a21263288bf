// Reading a real from text. The reader walks the text once, character by
// character, through the whole-number part, the fraction and the exponent;
// each part is one function below, entered where the previous one met its
// "." or exponent letter.
//
// Every step that changes the value or the fraction's weight computes in
// long double (the platform's extended precision) and stores the result as a
// double. While the whole-number digits form an integer below 2^53 every such
// step is exact, so they are gathered in an integer until then, which gives
// the same value faster. The exponent step leaves zero and infinity as they
// are (it never forms 0 x infinity), so no text gives a not-a-number value.
#include "runtime/strings/real_read.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/fpu.h"
#include "platform/numeric.h"

namespace rt {
namespace {

constexpr float ten = 10.0f;    // the whole-number step's factor, a single
constexpr double tenth = 0.1;   // the fraction's factor, the double nearest to 0.1
constexpr uint64_t exactWholeLimit = ((1ULL << 53) - 9) / 10;  // x 10 + 9 stays below 2^53

// The reading state of one call.
struct Reading {
  const char* text;
  std::size_t length;
  double value = 0.0;
  int16_t sign = 1;
  bool digitSeen = false;
  double factor = 0.0;
  uint16_t exponent = 0;  // wraps at 16 bits
  int16_t exponentSign = 1;
};

// 0-9 for a digit, -1 for every other character.
int digitOf(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

bool isExponentLetter(char c) { return c == 'E' || c == 'e'; }

double withSign(int16_t sign, double value) {
  return static_cast<double>(static_cast<long double>(sign) * value);
}

// value x 10^(exponentSign x exponent), the product in 16 bits as it wraps.
double exponentApplied(const Reading& r) {
  const auto power = static_cast<int16_t>(r.exponentSign * static_cast<int16_t>(r.exponent));
  if (r.value == 0.0 || std::isinf(r.value)) return r.value;
  return static_cast<double>(r.value * platform::numeric::powerOfTen(power));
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

// The fraction, from the point at i on.
double readFraction(Reading& r, std::size_t i) {
  r.value = withSign(r.sign, r.value);
  if (i == r.length - 1 && !r.digitSeen) return r.value;
  r.factor = withSign(r.sign, tenth);
  for (std::size_t j = i + 1; j < r.length; ++j) {
    const char c = r.text[j];
    if (c == ' ') continue;
    if (isExponentLetter(c)) return r.digitSeen ? readExponent(r, j) : r.value;
    const int d = digitOf(c);
    if (d < 0) return r.value;
    r.value = static_cast<double>(r.value + static_cast<long double>(d) * r.factor);
    r.factor = static_cast<double>(static_cast<long double>(tenth) * r.factor);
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
    r.value = static_cast<double>(static_cast<long double>(d) +
                                  static_cast<long double>(ten) * r.value);
  }
  if (!r.digitSeen) return 0.0;
  settle();
  return withSign(r.sign, r.value);
}

double readReal(const char* text, std::size_t length) {
  if (length == 0) return 0.0;
  std::size_t i = 0;
  while (i < length && text[i] == ' ') ++i;
  if (i == length) return 0.0;
  Reading r{text, length};
  if (text[i] == '+') {
    ++i;
  } else if (text[i] == '-') {
    r.sign = -1;
    ++i;
  }
  if (i == length) return 0.0;
  return readWhole(r, i);
}

}  // namespace

// The result is stored (volatile) inside the hold, so no part of the
// arithmetic can be moved past the return of the traps.
double textToReal(RtString text) {
  volatile double result;
  {
    platform::fpu::TrapHold hold;
    const char* s = cStr(text);
    result = readReal(s, std::strlen(s));
  }
  release(text);
  return result;
}

float textToFloat(RtString text) {
  volatile float result;
  {
    platform::fpu::TrapHold hold;
    const char* s = cStr(text);
    result = static_cast<float>(readReal(s, std::strlen(s)));
  }
  release(text);
  return result;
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
