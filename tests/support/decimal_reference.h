// An independent exact reference for the digit strings and the texts of
// reals, built on GNU MPFR: the digits come from MPFR's correctly rounded
// decimal conversion of the double, the layout from the rules written out
// plainly with std::string. Tests compare the runtime and the platform
// against it over many random values.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace reference {

struct Digits {
  std::string digits;
  int pointPosition;
};

// The digit-string contracts: count significant digits (1..40), or count
// places after the point (from 0, at most 40 digits), with at most 18 digits
// taken from the value and zeros after them.
Digits significant(double value, int count);
Digits fixed(double value, int count);

// The text of value with digits significant digits, from the layout rules.
std::string realText(double value, int digits);

// Random test values: any finite bit pattern, or a short decimal (1 to 17
// digits, a power of ten from 10^-25 to 10^25) read by strtod.
double randomFinite(std::mt19937_64& random);
double randomDecimal(std::mt19937_64& random);

// How many values a reference run compares: `normal` in the normal build, a
// tenth of it under the sanitizers, or the count in the environment
// variable TOVRIN_REAL_REFERENCE_COUNT (the longer opt-in run).
long referenceCount(long normal);

}  // namespace reference
