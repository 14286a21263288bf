// The stepwise reference reader and its random texts.
#include "support/stepwise_real.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/numeric/digit_strings.h"
#include "support/decimal_reference.h"

namespace reference {
namespace {

// Works out the value of a number text one digit at a time and holds another reader against it.
// firstBeyondTheLastBit draws texts from randomRealText, gives each to that reader and to
// stepwiseReal, and sorts the pair: identical bits, neighbouring doubles, or a difference that
// ends the run.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string digits(std::mt19937_64& random, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>('0' + random() % 10);
  return s;
}

std::string printed(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// A space put in at a random place now and then.
std::string withSpaces(std::string text, std::mt19937_64& random) {
  if (random() % 16 == 0) text.insert(random() % (text.size() + 1), " ");
  return text;
}

std::string randomRealText(std::mt19937_64& random) {
  const std::string sign = random() % 5 == 0 ? "-" : "";
  switch (random() % 10) {
    case 0: {  // as typed
      std::string t = std::to_string(random() % 1000);
      if (random() % 2) t += "." + digits(random, 1 + static_cast<int>(random() % 3));
      if (random() % 4 == 0)
        t += (random() % 2 ? "E" : "e") + std::to_string(static_cast<int>(random() % 13) - 6);
      return withSpaces(sign + t, random);
    }
    case 1:  // money
      return sign + std::to_string(random() % 1000000) + "." + digits(random, 2);
    case 2:  // counts
      return sign + std::to_string(random() % (random() % 2 ? 100 : 10000000));
    case 3: {  // 16 significant digits, fixed or with an exponent
      // The power runs from 10^-30 to just under 10^30 and the factor from 1 to just under 2, so
      // the values spread over magnitudes instead of crowding at the large end.
      const double v = std::pow(10.0, static_cast<double>(random() % 60000) / 1000.0 - 30.0) *
                       (1.0 + static_cast<double>(random() % 1000000) / 1e6);
      return sign + printed(random() % 2 ? "%.16g" : "%.15e", v);
    }
    case 4:
    case 5: {  // random decimals
      std::string d = digits(random, 1 + static_cast<int>(random() % 25));
      // The point may fall before the first digit or after the last: "123" can become ".123" or
      // "123.".
      const std::size_t point = random() % (d.size() + 1);
      std::string t = d.substr(0, point) + "." + d.substr(point);
      if (random() % 2) t += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
      return withSpaces(sign + t, random);
    }
    case 6:  // a long fraction, past any table of factors
      return sign + digits(random, 1 + static_cast<int>(random() % 3)) + "." +
             digits(random, 20 + static_cast<int>(random() % 80));
    case 7:  // whole parts beyond 2^53
      return sign + "1" + digits(random, 15 + static_cast<int>(random() % 30)) +
             (random() % 2 ? "." + digits(random, 3) : "");
    case 8:  // leading zeros
      return sign + std::string(random() % 4, '0') + "." + std::string(random() % 12, '0') +
             digits(random, 1 + static_cast<int>(random() % 17));
    default:  // any finite double
      // The value brings its own sign, so the one drawn above is not added.
      return printed("%.17g", randomFinite(random));
  }
}

}  // namespace

// For "-12.5e1" the value goes 1, 12, then -12 with the sign, -12.5 after the fraction and -125
// after the scaling.
double stepwiseReal(const std::string& text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto skipSpaces = [&] {
    while (i < n && text[i] == ' ') ++i;
  };
  skipSpaces();
  int sign = 1;
  if (i < n && (text[i] == '+' || text[i] == '-')) sign = text[i++] == '-' ? -1 : 1;
  // volatile makes each step store a real double, so no extra precision is carried from one digit
  // to the next.
  volatile double value = 0.0;
  for (; i < n && (isDigit(text[i]) || text[i] == ' '); ++i) {
    if (text[i] != ' ') value = static_cast<double>((text[i] - '0') + 10.0L * value);
  }
  // The sign goes in before the fraction, so "-0" gives a negative zero; factor carries the sign
  // too, and the fraction digits move the value away from zero.
  value = static_cast<double>(static_cast<long double>(sign) * value);
  if (i < n && text[i] == '.') {
    volatile double factor = sign * 0.1;
    for (++i; i < n && (isDigit(text[i]) || text[i] == ' '); ++i) {
      if (text[i] == ' ') continue;
      value = static_cast<double>(value + (text[i] - '0') * static_cast<long double>(factor));
      // The factor is multiplied by the double nearest 0.1, merely widened, not by 0.1L. Its
      // rounding error builds up from digit to digit and is part of the expected result.
      factor = static_cast<double>(static_cast<long double>(0.1) * factor);
    }
  }
  if (i == n || (text[i] != 'E' && text[i] != 'e')) return value;
  ++i;
  skipSpaces();
  int exponentSign = 1;
  if (i < n && (text[i] == '+' || text[i] == '-')) exponentSign = text[i++] == '-' ? -1 : 1;
  // The exponent wraps at 16 bits: "e65537" counts as e1.
  uint16_t exponent = 0;
  for (; i < n; ++i) {
    if (text[i] != ' ') exponent = static_cast<uint16_t>(exponent * 10 + (text[i] - '0'));
  }
  const auto power = static_cast<int16_t>(exponentSign * static_cast<int16_t>(exponent));
  // A zero stays a zero and an infinity an infinity: no 0 x infinity.
  const long double scale = platform::numeric::powerOfTen(power);
  // A scale of 0 turns even an infinity into a zero, with the sign of the value.
  if (value == 0.0 || std::isinf(value)) return scale == 0.0L ? std::copysign(0.0, value) : value;
  return static_cast<double>(value * scale);
}

// Stops at the first text that differs by more than the last bit, so lastBit then covers only the
// texts before it.
std::string firstBeyondTheLastBit(const std::function<double(const std::string&)>& read,
                                  uint64_t seed, long count, long& lastBit) {
  std::mt19937_64 random(seed);
  for (long i = 0; i < count; ++i) {
    const std::string text = randomRealText(random);
    const double got = read(text);
    const double expected = stepwiseReal(text);
    // Comparing bytes tells 0.0 from -0.0, which == would not.
    if (std::memcmp(&got, &expected, sizeof got) == 0) continue;
    // nextafter also steps from the largest finite double to infinity and across zero, so those
    // pairs are ruled out first.
    const bool sameKind =
        !std::isinf(got) && !std::isinf(expected) && std::signbit(got) == std::signbit(expected);
    if (sameKind && std::nextafter(expected, got) == got) {
      // Adds to the caller's count without clearing it, so the caller sets the starting value.
      ++lastBit;
      continue;
    }
    char line[160];
    std::snprintf(line, sizeof line, "'%s' gave %a, expected %a", text.c_str(), got, expected);
    return line;
  }
  return "";
}

}  // namespace reference
