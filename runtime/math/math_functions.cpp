// The arithmetic statements other than the mathematical functions, which
// are inline in the header. The integer helpers avoid the two
// divisions that trap on this processor (by zero, and the most negative
// integer by -1); the real helpers compare and widen by the bits of their
// operands, so NaN operands raise nothing even while the traps are on.
#include "runtime/math/math_functions.h"

#include <bit>
#include <cmath>
#include <string>

#include "runtime/strings/case_and_integers.h"

namespace rt {
namespace {

constexpr uint64_t signBit = 0x8000'0000'0000'0000ULL;
constexpr uint64_t infinityBits = 0x7ff0'0000'0000'0000ULL;

uint64_t bitsOf(double x) { return std::bit_cast<uint64_t>(x); }
uint64_t magnitudeOf(double x) { return bitsOf(x) & ~signBit; }
bool isNaN(double x) { return magnitudeOf(x) > infinityBits; }

// A float as a double without the invalid operation that converting a
// signalling NaN raises: a NaN keeps its sign and payload and becomes quiet.
double widen(float x) {
  uint32_t bits = std::bit_cast<uint32_t>(x);
  if ((bits & 0x7fff'ffffU) <= 0x7f80'0000U) return static_cast<double>(x);
  uint64_t sign = static_cast<uint64_t>(bits >> 31) << 63;
  uint64_t payload = static_cast<uint64_t>(bits & 0x003f'ffffU) << 29;
  return std::bit_cast<double>(sign | 0x7ff8'0000'0000'0000ULL | payload);
}

// x < 0 for a real: false for NaN, -0 and +0.
bool isBelowZero(double x) {
  return (bitsOf(x) & signBit) != 0 && magnitudeOf(x) != 0 && !isNaN(x);
}

// a < b by the bits: the order of the reals, -0 equal to +0, false with a NaN.
bool isLess(double a, double b) {
  if (isNaN(a) || isNaN(b)) return false;
  auto key = [](double x) {
    int64_t magnitude = static_cast<int64_t>(magnitudeOf(x));
    return (bitsOf(x) & signBit) != 0 ? -magnitude : magnitude;
  };
  return key(a) < key(b);
}

// The decimal digits of a whole number held in a long double (at most
// about 1.8e310): its 64-bit significand shifted into 32-bit limbs, then
// divided by 10^9 until nothing is left.
std::string wholeDigits(long double whole) {
  int exponent = 0;
  long double fraction = std::frexp(whole, &exponent);  // whole = fraction * 2^exponent
  if (exponent <= 0) return "0";
  auto significand = static_cast<uint64_t>(std::ldexp(fraction, 64));
  int shift = exponent - 64;
  if (shift <= 0) return std::to_string(significand >> -shift);
  uint32_t limbs[40] = {};  // little-endian; 2^(64 + 1024) fits in 34 limbs
  int count = shift / 32 + 3;
  int bitShift = shift % 32;
  unsigned __int128 wide = static_cast<unsigned __int128>(significand) << bitShift;
  for (int i = 0; i < 3; ++i) limbs[shift / 32 + i] = static_cast<uint32_t>(wide >> (32 * i));
  std::string groups;
  while (count > 0) {
    uint64_t remainder = 0;
    for (int i = count - 1; i >= 0; --i) {
      uint64_t current = (remainder << 32) | limbs[i];
      limbs[i] = static_cast<uint32_t>(current / 1'000'000'000U);
      remainder = current % 1'000'000'000U;
    }
    while (count > 0 && limbs[count - 1] == 0) --count;
    std::string group = std::to_string(remainder);
    if (count > 0) group.insert(0, 9 - group.size(), '0');
    groups.insert(0, group);
  }
  return groups;
}

}  // namespace

int32_t modulo(int32_t a, int32_t b) {
  if (b == 0) return a;   // a = 0 * b + a
  if (b == -1) return 0;  // also for -2147483648, whose quotient does not fit
  // 1. The remainder of truncating division.
  int32_t r = a % b;
  // 2. A dividend of 0 or more keeps it, whatever the divisor's sign; so does
  //    any dividend with a negative divisor.
  if (a >= 0 || b < 0) return r;
  // 3. A negative dividend and a positive divisor: into 0..b-1.
  return r == 0 ? 0 : b + r;
}

int32_t smallestDivisor(int32_t n) {
  // 1. The magnitude, 2147483648 for -2147483648.
  uint32_t m = n < 0 ? 0U - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  // 2. and 3.
  if (m <= 1) return 1;
  if (m == 2) return 0;
  if (m % 2 == 0) return 2;
  // 4. to 6. Odd trial divisors up to the square root and one beyond.
  auto limit = static_cast<uint32_t>(std::sqrt(static_cast<double>(m))) + 1;
  for (uint32_t d = 3; d <= limit; d += 2)
    if (m % d == 0) return static_cast<int32_t>(d);
  return 0;
}

RtString moneyText(double x) {
  // 3. The sign follows x, not the rounded amount.
  std::string text = isBelowZero(x) ? "-$" : "$";
  if (isNaN(x)) return RtString("$NAN");
  if (magnitudeOf(x) == infinityBits) return RtString((text + "INF").c_str());
  // 1. Whole cents, halves upward: the product and the sum in extended
  //    precision with the single-precision constants, then truncation.
  long double cents = static_cast<long double>(std::fabs(x)) * static_cast<long double>(100.0F) +
                      static_cast<long double>(0.5F);
  if (cents < 2147483648.0L) {
    // 2. The dollars as longToText writes them, ".", and two digits.
    auto whole = static_cast<int32_t>(cents);
    text += detail::terminatedText(longToText(whole / 100));
    text += '.';
    text += static_cast<char>('0' + whole / 10 % 10);
    text += static_cast<char>('0' + whole % 10);
  } else {
    // Beyond 32-bit cents the same rule, with as many digits as it takes.
    std::string digits = wholeDigits(std::trunc(cents));
    text += digits.substr(0, digits.size() - 2);
    text += '.';
    text += digits.substr(digits.size() - 2);
  }
  // 4. A new string; amounts of any length are kept whole.
  return RtString(text.c_str());
}

int16_t absInt(int16_t value) {
  return static_cast<int16_t>(value < 0 ? -static_cast<int32_t>(value) : value);
}

int32_t absLong(int32_t value) {
  auto bits = static_cast<uint32_t>(value);
  return static_cast<int32_t>(value < 0 ? 0U - bits : bits);
}

double absFloat(float value) { return std::fabs(widen(value)); }
double absReal(double value) { return std::fabs(value); }

int16_t signOf(float value) { return isBelowZero(widen(value)) ? -1 : 1; }
int16_t signOf(double value) { return isBelowZero(value) ? -1 : 1; }

int16_t minOf(int16_t a, int16_t b) { return a < b ? a : b; }
int32_t minOf(int32_t a, int32_t b) { return a < b ? a : b; }
double minOf(float a, float b) { return minOf(widen(a), widen(b)); }
double minOf(double a, double b) { return isLess(a, b) ? a : b; }
int16_t maxOf(int16_t a, int16_t b) { return a > b ? a : b; }
int32_t maxOf(int32_t a, int32_t b) { return a > b ? a : b; }
double maxOf(float a, float b) { return maxOf(widen(a), widen(b)); }
double maxOf(double a, double b) { return isLess(b, a) ? a : b; }

}  // namespace rt
