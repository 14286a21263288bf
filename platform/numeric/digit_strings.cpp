// Numeric library services: the power of ten and the two digit-string
// conversions of a double.
//
// Digit generation scales the value |x| = m x 2^e (m with its top bit set)
// by a power of ten so that its integer part has 18 or 19 digits, using a
// table of powers of ten truncated to 128 bits: y = |x| x 10^s is then known
// to within a few units of 2^-64, which decides the rounding at the digit
// wanted in all but the cases that lie next to a tie. Those are settled
// exactly with big-integer arithmetic on the double's own bits, so every
// result is the correctly rounded decimal expansion, ties to even.
#include "platform/numeric/digit_strings.h"

#include <dlfcn.h>
#include <gnu/lib-names.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/numeric/fpu.h"
#include "platform/system/standard_output.h"

namespace platform::numeric {
namespace {

using u128 = unsigned __int128;

// ---- Limits of the digit strings ----

constexpr int computedLimit = 18;   // digits taken from the value
constexpr int deliveredLimit = 40;  // digits delivered at most

constexpr uint64_t tenTo[20] = {1ULL,
                                10ULL,
                                100ULL,
                                1000ULL,
                                10000ULL,
                                100000ULL,
                                1000000ULL,
                                10000000ULL,
                                100000000ULL,
                                1000000000ULL,
                                10000000000ULL,
                                100000000000ULL,
                                1000000000000ULL,
                                10000000000000ULL,
                                100000000000000ULL,
                                1000000000000000ULL,
                                10000000000000000ULL,
                                100000000000000000ULL,
                                1000000000000000000ULL,
                                10000000000000000000ULL};

// ---- A small unsigned big integer, enough for 2^2048 ----

struct Big {
  static constexpr int capacity = 64;
  uint32_t limb[capacity];  // least significant first
  int size;                 // limbs in use; no leading zero limb

  explicit Big(u128 v) : limb(), size(0) {
    while (v != 0) {
      limb[size++] = static_cast<uint32_t>(v);
      v >>= 32;
    }
  }

  void multiplySmall(uint32_t factor) {
    uint64_t carry = 0;
    for (int i = 0; i < size; ++i) {
      const uint64_t product = static_cast<uint64_t>(limb[i]) * factor + carry;
      limb[i] = static_cast<uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limb[size++] = static_cast<uint32_t>(carry);
  }

  void divideSmall(uint32_t divisor) {
    uint64_t remainder = 0;
    for (int i = size - 1; i >= 0; --i) {
      const uint64_t part = (remainder << 32) | limb[i];
      limb[i] = static_cast<uint32_t>(part / divisor);
      remainder = part % divisor;
    }
    while (size > 0 && limb[size - 1] == 0) --size;
  }

  void multiplyPowerOfTen(int n) {
    for (; n >= 9; n -= 9) multiplySmall(1000000000U);
    if (n > 0) multiplySmall(static_cast<uint32_t>(tenTo[n]));
  }

  void shiftLeft(int bits) {
    if (size == 0 || bits == 0) return;
    const int words = bits / 32;
    const int rest = bits % 32;
    int top = size + words;
    limb[top] = 0;
    for (int i = size - 1; i >= 0; --i) {
      const uint64_t wide = static_cast<uint64_t>(limb[i]) << rest;
      limb[i + words + 1] |= static_cast<uint32_t>(wide >> 32);
      limb[i + words] = static_cast<uint32_t>(wide);
    }
    for (int i = 0; i < words; ++i) limb[i] = 0;
    size = limb[top] != 0 ? top + 1 : top;
  }

  int bitLength() const {
    if (size == 0) return 0;
    return 32 * (size - 1) + 32 - std::countl_zero(limb[size - 1]);
  }

  // The 64 bits of this number from bit offset on (offset >= 0).
  uint64_t bitsFrom(int offset) const {
    uint64_t result = 0;
    for (int b = 0; b < 64; b += 32) {
      const int at = offset + b;
      const int word = at / 32;
      const int rest = at % 32;
      const uint64_t lo = word < size ? limb[word] : 0;
      const uint64_t hi = word + 1 < size ? limb[word + 1] : 0;
      const uint32_t piece = static_cast<uint32_t>(((hi << 32) | lo) >> rest);
      result |= static_cast<uint64_t>(piece) << b;
    }
    return result;
  }
};

int compare(const Big& a, const Big& b) {
  if (a.size != b.size) return a.size < b.size ? -1 : 1;
  for (int i = a.size - 1; i >= 0; --i) {
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  }
  return 0;
}

// ---- Powers of ten truncated to 128 bits ----

// 10^s lies in [significand, significand + 1) x 2^binaryExponent, with the
// significand's top bit set.
struct Power {
  uint64_t high;
  uint64_t low;
  int binaryExponent;
};

// Scaling exponents needed for every finite double (see scaledValue).
constexpr int minPower = -292;
constexpr int maxPower = 344;

struct PowerTable128 {
  Power entries[maxPower - minPower + 1];

  static Power truncated(const Big& b, int extraExponent) {
    const int length = b.bitLength();
    Power p{};
    if (length <= 128) {
      const u128 v = (static_cast<u128>(b.bitsFrom(64)) << 64 | b.bitsFrom(0)) << (128 - length);
      p.high = static_cast<uint64_t>(v >> 64);
      p.low = static_cast<uint64_t>(v);
    } else {
      p.high = b.bitsFrom(length - 64);
      p.low = b.bitsFrom(length - 128);
    }
    p.binaryExponent = length - 128 + extraExponent;
    return p;
  }

  PowerTable128() : entries() {
    Big up(1);
    for (int s = 0; s <= maxPower; ++s) {
      entries[s - minPower] = truncated(up, 0);
      up.multiplySmall(10);
    }
    // floor(2^k / 10^j) by repeated exact division; its top 128 bits are a
    // truncation of 10^-j too.
    constexpr int k = 1408;
    Big down(1);
    down.shiftLeft(k);
    for (int j = 1; j <= -minPower; ++j) {
      down.divideSmall(10);
      entries[-j - minPower] = truncated(down, -k);
    }
  }
};

const Power& powerOf(int s) {
  static const PowerTable128 powers;
  return powers.entries[s - minPower];
}

// 10^s rounded to the 64-bit significand of a long double, to nearest with
// ties to even. The entries for 0 <= s <= 55 are exact (5^55 < 2^128); the
// others are truncations, which lie below 10^s, so dropped bits of exactly
// one half mean more than a half.
long double roundedPower(int s) {
  const Power& p = powerOf(s);
  constexpr uint64_t half = 1ULL << 63;
  const bool exact = s >= 0 && s <= 55;
  uint64_t significand = p.high;
  int exponent = p.binaryExponent + 64;  // 10^s ~ significand x 2^exponent
  if (p.low > half || (p.low == half && (!exact || (significand & 1) != 0))) {
    if (++significand == 0) {
      significand = half;
      ++exponent;
    }
  }
  // The x87 extended format: the significand with its explicit leading bit,
  // then the sign and the biased exponent of the leading bit.
  static_assert(std::numeric_limits<long double>::digits == 64);
  unsigned char bytes[sizeof(long double)] = {};
  const uint16_t biased = static_cast<uint16_t>(exponent + 63 + 16383);
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &biased, 2);
  long double result;
  std::memcpy(&result, bytes, sizeof result);
  return result;
}

// ---- Scaling and rounding ----

// y = |x| x 10^s as its integer part and the top 64 bits of its fraction.
// The true value lies in [whole.fraction, whole.fraction + 4 units of 2^-64).
struct Scaled {
  uint64_t whole;
  uint64_t fraction;
};

Scaled scaledValue(uint64_t m, int e, int s) {
  const Power& p = powerOf(s);
  const u128 low = static_cast<u128>(m) * p.low;
  const u128 high = static_cast<u128>(m) * p.high;
  const u128 middle = (low >> 64) + static_cast<uint64_t>(high);
  const uint64_t z[3] = {static_cast<uint64_t>(low), static_cast<uint64_t>(middle),
                         static_cast<uint64_t>((high >> 64) + (middle >> 64))};
  // y = z x 2^-shift; the ranges of m, the table and y keep shift in 127..135.
  const int shift = -(e + p.binaryExponent);
  auto bitsFrom = [&z](int n) {
    const int word = n / 64;
    const int rest = n % 64;
    const uint64_t lo = z[word];
    const uint64_t hi = word + 1 < 3 ? z[word + 1] : 0;
    return rest == 0 ? lo : (lo >> rest) | (hi << (64 - rest));
  };
  return {bitsFrom(shift), bitsFrom(shift - 64)};
}

// The exact sign of 2y - (2n + 1) x unit, y = m x 2^e x 10^s: whether y lies
// below, on or above the point halfway between n and n + 1 units.
int compareWithHalfway(uint64_t m, int e, int s, uint64_t n, uint64_t unit) {
  Big value(m);
  Big halfway((2 * static_cast<u128>(n) + 1) * unit);
  if (e + 1 >= 0) {
    value.shiftLeft(e + 1);
  } else {
    halfway.shiftLeft(-(e + 1));
  }
  if (s >= 0) {
    value.multiplyPowerOfTen(s);
  } else {
    halfway.multiplyPowerOfTen(-s);
  }
  return compare(value, halfway);
}

// Whether y, cut to n = floor(y / unit) units, rounds up to n + 1 units.
bool roundsUp(const Scaled& y, uint64_t n, uint64_t unit, uint64_t m, int e, int s) {
  constexpr u128 margin = 4;
  const u128 rest = static_cast<u128>(y.whole - n * unit) << 64 | y.fraction;
  const u128 half = static_cast<u128>(unit) << 63;
  if (rest > half) return true;
  if (rest + margin <= half) return false;
  const int side = compareWithHalfway(m, e, s, n, unit);
  return side > 0 || (side == 0 && (n & 1) != 0);
}

// A nonzero magnitude rounded to `count` digits; count 0 means it rounded to
// zero.
struct Decimal {
  uint64_t digits;
  int count;
  int pointPosition;
};

// Rounds |x| = m x 2^e to `places` places after the point when fixed is
// set, else to `places` significant digits, with at most 18 digits kept.
Decimal roundedDecimal(uint64_t m, int e, bool fixed, int places) {
  // An estimate q of floor(log10 |x|), exact or one too low, puts y in
  // [10^17, 10^19); a product that the truncated power leaves just below
  // 10^17 is scaled once more.
  const int binaryMagnitude = e + 63;
  const int q = (binaryMagnitude * 78913) >> 18;  // floor(binaryMagnitude x log10 2)
  int s = computedLimit - 1 - q;
  Scaled y = scaledValue(m, e, s);
  if (y.whole < tenTo[17]) y = scaledValue(m, e, ++s);
  const int length = y.whole >= tenTo[18] ? 19 : 18;
  const int point = length - s;
  int count = fixed ? point + places : places;
  if (count > computedLimit) count = computedLimit;
  if (count < 0) return {0, 0, 1};
  const uint64_t unit = tenTo[length - count];
  uint64_t n = y.whole / unit;
  if (roundsUp(y, n, unit, m, e, s)) ++n;
  if (count == 0) return n == 0 ? Decimal{0, 0, 1} : Decimal{1, 1, point + 1};
  if (n == tenTo[count]) return {tenTo[count - 1], count, point + 1};
  return {n, count, point};
}

// ---- The static result area ----

struct DigitArea {
  char text[deliveredLimit + 1] = {};
};
DigitArea area;

DigitString zeroDigits(int count, bool negative) {
  std::memset(area.text, '0', static_cast<std::size_t>(count));
  area.text[count] = '\0';
  return {area.text, count, 1, negative};
}

// Writes the decimal's digits and then "0" up to length characters.
DigitString deliver(const Decimal& d, int length, bool negative) {
  uint64_t n = d.digits;
  for (int i = d.count - 1; i >= 0; --i) {
    area.text[i] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  std::memset(area.text + d.count, '0', static_cast<std::size_t>(length - d.count));
  area.text[length] = '\0';
  return {area.text, length, static_cast<int16_t>(d.pointPosition), negative};
}

// The value's bits: sign, and for a finite nonzero value m x 2^e with m
// normalised to a set top bit.
struct Parts {
  bool negative;
  bool finite;
  bool zero;
  uint64_t m;
  int e;
};

Parts partsOf(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const uint64_t fraction = bits & ((1ULL << 52) - 1);
  Parts p{(bits >> 63) != 0, biased != 0x7ff, biased == 0 && fraction == 0, 0, 0};
  if (!p.finite || p.zero) return p;
  p.m = biased == 0 ? fraction : fraction | (1ULL << 52);
  p.e = biased == 0 ? -1074 : biased - 1075;
  const int shift = std::countl_zero(p.m);
  p.m <<= shift;
  p.e -= shift;
  return p;
}

DigitString noDigits(bool negative) {
  area.text[0] = '\0';
  return {area.text, 0, 0, negative};
}

// ---- The near powers, worked out by the compiler ----

constexpr int bitLength(u128 v) {
  int n = 0;
  for (; v != 0; v >>= 1) ++n;
  return n;
}

// significand x 2^exponent, exactly (the significand has at most 64 bits).
constexpr long double timesPowerOfTwo(uint64_t significand, int exponent) {
  long double x = static_cast<long double>(significand);
  for (; exponent > 0; --exponent) x *= 2.0L;
  for (; exponent < 0; ++exponent) x *= 0.5L;
  return x;
}

// significand + 1 (when up) x 2^exponent, carried into the exponent at 2^64.
constexpr long double roundedUp(uint64_t significand, bool up, int exponent) {
  if (up && ++significand == 0) {
    significand = 1ULL << 63;
    ++exponent;
  }
  return timesPowerOfTwo(significand, exponent);
}

// 10^n rounded to a 64-bit significand, to nearest (n from -38 to 38, so
// 10^|n| < 2^127). A tie cannot occur: 10^|n| is not a power of two, and
// the odd part 5^n of 10^n (n > 27) has at least two bits beyond 64, where
// a tie would need exactly one.
constexpr long double nearPower(int n) {
  u128 ten = 1;
  for (int i = 0; i < (n < 0 ? -n : n); ++i) ten *= 10;
  const int length = bitLength(ten);
  if (n >= 0) {
    if (length <= 64) return timesPowerOfTwo(static_cast<uint64_t>(ten), 0);
    const int drop = length - 64;
    const u128 rest = ten & ((static_cast<u128>(1) << drop) - 1);
    return roundedUp(static_cast<uint64_t>(ten >> drop), rest > static_cast<u128>(1) << (drop - 1),
                     drop);
  }
  // floor(2^(63 + length) / 10^-n), one bit at a time, lies in [2^63, 2^64).
  u128 remainder = 1;
  uint64_t quotient = 0;
  for (int i = 0; i < 63 + length; ++i) {
    remainder <<= 1;
    quotient <<= 1;
    if (remainder >= ten) {
      remainder -= ten;
      quotient |= 1;
    }
  }
  return roundedUp(quotient, 2 * remainder > ten, -(63 + length));
}

constexpr std::array<long double, 2 * detail::nearPowerLimit + 1> nearPowerTable() {
  std::array<long double, 2 * detail::nearPowerLimit + 1> table{};
  for (int n = -detail::nearPowerLimit; n <= detail::nearPowerLimit; ++n) {
    table[static_cast<std::size_t>(n + detail::nearPowerLimit)] = nearPower(n);
  }
  return table;
}

// The math library's powl, loaded the first time an exponent lies beyond
// the tables: linking it would load the library at every start of the
// program, for a power almost no number needs. It comes with the C library,
// so it is there wherever the program runs.
long double libraryPowl(long double x, long double y) {
  using Powl = long double (*)(long double, long double);
  static const Powl powl = [] {
    void* library = dlopen(LIBM_SO, RTLD_NOW | RTLD_LOCAL);
    void* found = library != nullptr ? dlsym(library, "powl") : nullptr;
    if (found == nullptr) {
      standard_output::release();
      std::fprintf(stderr, "tovrin: the math library cannot be loaded\n");
      std::abort();
    }
    return reinterpret_cast<Powl>(found);
  }();
  return powl(x, y);
}

}  // namespace

constinit const std::array<long double, 2 * detail::nearPowerLimit + 1> detail::nearPowers =
    nearPowerTable();

long double detail::distantPowerOfTen(int exponent) {
  if (exponent < -4932) return 0.0L;
  if (exponent > 4932) return std::numeric_limits<long double>::infinity();
  if (exponent >= minPower && exponent <= maxPower) return roundedPower(exponent);
  return fpu::held([](long double e) { return libraryPowl(10.0L, e); },
                   static_cast<long double>(exponent));
}

DigitString significantDigits(double value, int count) {
  if (count < 1) count = 1;
  if (count > deliveredLimit) count = deliveredLimit;
  const Parts p = partsOf(value);
  if (!p.finite) return noDigits(p.negative);
  if (p.zero) return zeroDigits(count, p.negative);
  return deliver(roundedDecimal(p.m, p.e, false, count), count, p.negative);
}

DigitString fixedDigits(double value, int count) {
  if (count < 0) count = 0;
  const int zeroLength = count < deliveredLimit ? count + 1 : deliveredLimit;
  const Parts p = partsOf(value);
  if (!p.finite) return noDigits(p.negative);
  if (p.zero) return zeroDigits(zeroLength, p.negative);
  const Decimal d = roundedDecimal(p.m, p.e, true, count);
  if (d.count == 0) return zeroDigits(zeroLength, p.negative);
  const int length =
      d.pointPosition + count < deliveredLimit ? d.pointPosition + count : deliveredLimit;
  return deliver(d, length, p.negative);
}

}  // namespace platform::numeric
