// The readers' core against the same steps written out one at a time in
// extended precision. The fraction steps: at every place of the table and
// past it, one step at a time (a short text) and sixteen places at a time
// (a text of 16 bytes or more), across the boundaries of the sixteen-place
// blocks. The plain numbers of short texts: against the stepwise reading of
// the whole text, and every other short text left to the readers.
#include "platform/numeric/real_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "support/decimal_reference.h"
#include "support/stepwise_real.h"

namespace {

using platform::numeric::addFractionDigits;
using platform::numeric::readPlainReal;

// The steps of digits (up to the first non-digit) from place on, added to
// value, as the readers define them.
double stepwise(double value, int sign, std::size_t place, const std::string& digits) {
  volatile double factor = sign * 0.1;
  for (std::size_t k = 0; k < place; ++k) {
    factor = static_cast<double>(static_cast<long double>(0.1) * factor);
  }
  for (const char c : digits) {
    if (c < '0' || c > '9') break;
    value = static_cast<double>(value + (c - '0') * static_cast<long double>(factor));
    factor = static_cast<double>(static_cast<long double>(0.1) * factor);
  }
  return value;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The digits read from text, which holds lead bytes before them; out: stop,
// how many characters the steps took.
double added(double value, int sign, std::size_t place, const std::string& digits, std::size_t lead,
             std::size_t& stop) {
  const std::string text = std::string(lead, '#') + digits;
  const char* start = text.data() + lead;
  const char* end =
      addFractionDigits(value, sign, place, text.data(), start, text.data() + text.size());
  stop = static_cast<std::size_t>(end - start);
  return value;
}

// Every place's factor, from the first to past the one where it reaches 0,
// is the stored product of the one before and 0.1; a digit there adds
// digit x factor the extended way, to 0 and to a value, of either sign, in
// a short text and a long one.
TEST(NumericFractionSteps, EveryPlaceFollowsTheStoredSteps) {
  for (std::size_t place = 0; place < 340; ++place) {
    for (const int sign : {1, -1}) {
      for (const double start : {0.0, 1.0, 123456.75}) {
        for (const std::size_t lead : {std::size_t{0}, std::size_t{20}}) {
          std::size_t stop = 0;
          const double got = added(sign * start, sign, place, "7x", lead, stop);
          EXPECT_EQ(stop, 1u);
          EXPECT_TRUE(sameBits(got, stepwise(sign * start, sign, place, "7")))
              << "place " << place << " from " << sign * start << " lead " << lead;
        }
      }
    }
  }
  for (const std::size_t lead : {std::size_t{0}, std::size_t{20}}) {
    std::size_t stop = 1;
    EXPECT_EQ(added(2.5, 1, 0, "", lead, stop), 2.5);
    EXPECT_EQ(stop, 0u);
    const double zero = added(-0.0, -1, 0, "000", lead, stop);
    EXPECT_TRUE(std::signbit(zero) && zero == 0.0);
    EXPECT_EQ(stop, 3u);
    // A run across the end of the table's places goes on the extended way.
    const std::string run(320, '3');
    EXPECT_TRUE(sameBits(added(0.0, 1, 0, run, lead, stop), stepwise(0.0, 1, 0, run)));
    EXPECT_EQ(stop, run.size());
  }
}

// Random runs of digits on random values, in short and long texts, ending
// at the text's end or at another character: the value is that of the
// steps in every bit. The values reach just below powers of two, where a
// block's sum crosses into the next binade, and zeros lead some runs; runs
// of up to 40 digits cover every position of the ends of the 16-place
// blocks, and their sums land near halfway between two doubles now and
// then, where the two roundings part.
TEST(NumericFractionSteps, RandomRunsMatchTheSteps) {
  std::mt19937_64 random(20261222);
  const long n = reference::referenceCount(300000);
  for (long i = 0; i < n; ++i) {
    double value = 0.0;
    switch (random() % 5) {
      case 0: break;
      case 1: value = static_cast<double>(random() % 100000); break;
      case 2: value = std::ldexp(1.0, static_cast<int>(random() % 60)) - 1.0; break;
      case 3: value = std::nextafter(std::ldexp(1.0, static_cast<int>(random() % 60)), 0.0); break;
      default: value = reference::randomDecimal(random); break;
    }
    value = std::fabs(value);
    std::string digits;
    if (random() % 3 == 0) digits.assign(random() % 12, '0');
    const std::size_t length = 1 + random() % 40;
    const bool nines = random() % 8 == 0;
    for (std::size_t k = 0; k < length; ++k) {
      digits += nines ? '9' : static_cast<char>('0' + random() % 10);
    }
    if (random() % 2) digits += random() % 2 ? "e5" : " 1";
    const int sign = random() % 4 == 0 ? -1 : 1;
    const std::size_t place = random() % 8 == 0 ? random() % 310 : 0;
    const std::size_t lead = random() % 3 == 0 ? 0 : random() % 24;
    std::size_t stop = 0;
    const double got = added(sign * value, sign, place, digits, lead, stop);
    const double expected = stepwise(sign * value, sign, place, digits);
    ASSERT_TRUE(sameBits(got, expected))
        << digits << " at place " << place << " on " << sign * value << " lead " << lead << ": got "
        << got << ", expected " << expected;
    ASSERT_EQ(stop, digits.find_first_not_of("0123456789") == std::string::npos
                        ? digits.size()
                        : digits.find_first_not_of("0123456789"));
  }
}

// The plain reading of text: a short one in 16 bytes whose rest is not the
// text's, a longer one as it is.
bool readPlain(const std::string& text, double& value) {
  if (text.size() >= 16) return readPlainReal(text.data(), text.size(), value);
  char bytes[16];
  std::memset(bytes, '7', sizeof bytes);
  std::memcpy(bytes, text.data(), text.size());
  return readPlainReal(bytes, text.size(), value);
}

// Random plain numbers of up to 31 characters: every part present or not,
// zeros leading the fraction, powers of ten near and beyond the table's
// 10^+-38. Those within it are read at once, to the stepwise value in every
// bit; the others are left to the readers.
TEST(NumericPlainReals, RandomShortTextsMatchTheSteps) {
  std::mt19937_64 random(20261223);
  const long n = reference::referenceCount(300000);
  auto digits = [&](std::size_t count, bool zeros) {
    std::string d;
    for (std::size_t k = 0; k < count; ++k) {
      d += zeros && random() % 2 ? '0' : static_cast<char>('0' + random() % 10);
    }
    return d;
  };
  for (long i = 0; i < n; ++i) {
    std::string text = random() % 4 == 0 ? (random() % 2 ? "-" : "+") : "";
    const std::string whole = digits(random() % (random() % 4 == 0 ? 16 : 7), false);
    text += whole;
    std::string fraction;
    if (random() % 3 != 0) {
      fraction = digits(random() % (random() % 2 ? 24 : 9), random() % 3 == 0);
      text += "." + fraction;
    }
    int power = 0;
    if (random() % 3 == 0) {
      const int exponent = static_cast<int>(random() % (random() % 4 == 0 ? 60 : 30));
      const bool negative = random() % 2 != 0;
      text += std::string(random() % 2 ? "e" : "E") +
              (negative       ? "-"
               : random() % 2 ? "+"
                              : "") +
              std::to_string(exponent);
      power = negative ? -exponent : exponent;
    }
    if (whole.empty() && fraction.empty()) continue;
    if (text.size() > 31) continue;
    double value = 0.0;
    const bool plain = readPlain(text, value);
    ASSERT_EQ(plain, power >= -38 && power <= 38 && whole.size() <= 15) << text;
    if (plain) {
      ASSERT_TRUE(sameBits(value, reference::stepwiseReal(text)))
          << text << ": got " << value << ", expected " << reference::stepwiseReal(text);
    }
  }
}

// The plain reading's edges: what it takes, and what it leaves to the
// readers (spaces, a missing part, a second point or exponent, another
// character, a long text, a power beyond the table).
TEST(NumericPlainReals, EdgesOfAPlainNumber) {
  const struct {
    const char* text;
    double value;
  } taken[] = {{"5.", 5.0},
               {".5", 0.5},
               {"-.5e1", -5.0},
               {"5.e3", 5000.0},
               {"+7", 7.0},
               {"-0", -0.0},
               {"0.3", 0.30000000000000004},
               {"1e65536", 1.0},
               {"1e65538", 100.0},
               {"1E-38", 1e-38},
               {"999999999999999", 999999999999999.0},
               {"999999999999999.5", 999999999999999.5},
               {"-2.5e-3", -0.0025000000000000001}};
  for (const auto& t : taken) {
    double value = 0.0;
    EXPECT_TRUE(readPlain(t.text, value)) << t.text;
    EXPECT_TRUE(sameBits(value, t.value)) << t.text << ": " << value;
  }
  for (const char* text : {"",
                           "-",
                           "+",
                           ".",
                           ".e3",
                           "e3",
                           "1 2",
                           " 1",
                           "1 ",
                           "1e",
                           "1e+",
                           "1e-",
                           "1x",
                           "+-1",
                           "--1",
                           "1.2.3",
                           "1e5e5",
                           "1e3.5",
                           "1e39",
                           "1e-39",
                           "1234567890123456.5",
                           "0.1234567890123456789012345678901",
                           "1.5e-0000000000000000005",
                           "0x10",
                           "1\t"}) {
    double value = 42.0;
    EXPECT_FALSE(readPlain(text, value)) << text;
    EXPECT_EQ(value, 42.0) << text;
  }
}

}  // namespace
