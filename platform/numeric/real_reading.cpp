// The readers' core: the fraction steps, three ways to the same doubles,
// and the plain numbers read at once.
//
// The factors 0.1, 0.1 x 0.1, ... of the first 300 places, every one of
// them a normal double, come from a table worked out by the compiler in
// the same extended arithmetic; further ones reach 0 some 25 places on.
// A step value + d x factor is rounded twice: to the 64-bit significand,
// then to the double's 53 bits. The product d x factor (at most 57 bits) is
// exact, so the steps of a negative number are those of its magnitude,
// negated, and everything below works on magnitudes.
//
// The extended way forms each step as written, one after the other. On a
// processor with a fused multiply-add the other two are taken.
//
// One step at a time (short texts): the step is formed by one fused
// multiply-add, rounded once. The two roundings give another double only
// when the exact sum x lies within half a unit of the 64th bit of a point
// halfway between two doubles (or on it), so each fused step y also works
// out the exact sum less y, and a step whose x lay that close to halfway is
// formed again the extended way.
//
// Sixteen places at once (a text of 16 bytes or more): let v >= 2^E be the
// value before the block, U = 2^(E-52) the unit of its last bit and
// Q = 2^(E-63) that of the 64th. While the sums stay below 2^(E+1), every
// value met is a multiple of U, the first rounding is to a multiple of Q and
// the second to a multiple of U, so a step adds to the value exactly
// A = t rounded to a multiple of U, t = d x factor, unless t lies within
// Q/2 of an odd multiple of U/2: there the two roundings may part, and a
// tie's direction would depend on the value. A depends on the digit and the
// place alone, so the 16 terms are formed side by side as
// A = (2^E + t rounded) - 2^E (both exact), each checked like a single fused
// step, and added up in any order: multiples of U below 2^(E+1) are all
// doubles, so every partial sum is exact. The block stands only when no term
// was near halfway and v + sum < 2^(E+1); a step that reached 2^(E+1) (its x
// there, or rounded up to it) would have made the sum reach it as well, so
// when the sum stays below, each step before it stayed below, the value
// after step k is v + the first k terms, and the result is that of the
// steps. Otherwise the block's places are stepped one at a time: all of
// them after a term near halfway, and after a sum that crossed only as far
// as the step that crossed, with a new block in the new binade from there
// (after its first significant digit a number holds more than half its
// final value, so its steps cross a power of two at most once). The terms
// of the lanes past the digits are dropped.
//
// The check, in both forms: the residual r = t - A (or x - y), formed by a
// second fused multiply-add from the exact y - v, is rounded once, and
// |r| >= U/2 - Q/2 is where the roundings could part. Since U/2 - Q/2 is a
// double and rounding is monotonic, every such step has a rounded |r| above
// U/2 - Q, the bound tested; a step below it is more than Q/2 from halfway,
// where the first rounding cannot carry it across. The bound is formed from
// v's binade, which for one step at a time is that of the value before the
// step: never above that of x, so never too large.
//
// A plain number (see real_reading.h) is found from the bits of the lanes
// that hold digits, in one or two 16-byte vectors; its whole-number digits
// are joined exactly from the vector (fewer than 2^53), its fraction goes
// to the same steps (up to four places one after the other, more in
// blocks), and the power of ten within the near table can neither
// overflow nor trap in the product.
#include "platform/numeric/real_reading.h"

#include <cpuid.h>
#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/numeric/digit_strings.h"

namespace platform::numeric {
namespace {

constexpr std::size_t factorCount = 300;
constexpr std::size_t blockPlaces = 16;

struct FactorTable {
  double values[factorCount + blockPlaces];  // then zeros, for a block's lanes past the table
  constexpr FactorTable() : values() {
    double factor = 0.1;
    for (std::size_t k = 0; k < factorCount; ++k) {
      values[k] = factor;
      factor = static_cast<double>(static_cast<long double>(0.1) * factor);
    }
  }
};
constexpr FactorTable factors;

// U/2 - Q as a fraction of 2^E.
constexpr double margin = 0x1p-53 - 0x1p-63;

// The factor of place k without its sign.
double factorAt(std::size_t k) {
  if (k < factorCount) return factors.values[k];
  double factor = factors.values[factorCount - 1];
  for (std::size_t i = factorCount - 1; i < k && factor != 0.0; ++i) {
    factor = static_cast<double>(static_cast<long double>(0.1) * factor);
  }
  return factor;
}

// One step the extended way. Out of line, so that the fused steps branch to
// it rather than wait for it.
[[gnu::noinline]] double extendedStep(double value, double digit, double factor) {
  return static_cast<double>(value + static_cast<long double>(digit) * factor);
}

// The digit at p, or 10 and more for any other character.
unsigned digitAt(const char* p) {
  return static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
}

// The steps the extended way, from p on while there are digits before end.
// out: value; returns where they stopped.
const char* extendedSteps(double& value, int sign, std::size_t place, const char* p,
                          const char* end) {
  double factor = sign * factorAt(place);
  for (; p < end && digitAt(p) <= 9; ++p) {
    value = static_cast<double>(value + static_cast<long double>(digitAt(p)) * factor);
    factor = static_cast<double>(static_cast<long double>(0.1) * factor);
  }
  return p;
}

// What the processor offers: a fused multiply-add, and the vectors of four
// doubles and their integer operations beside it, with the bit counts of
// the same generation, and the system keeping the registers they work in.
// Asked of the processor at the first reading: the compiler's own feature
// test would bring its library's constructor, which asks the processor
// everything at every start of the program, reading numbers or not.
struct Features {
  bool fused;
  bool vectors;
};

Features detected() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return Features{false, false};
  constexpr unsigned fma = 1u << 12, osxsave = 1u << 27, avx = 1u << 28;
  if ((c & fma) == 0 || (c & osxsave) == 0 || (c & avx) == 0) return Features{false, false};
  unsigned low = 0, high = 0;
  asm("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  if ((low & 6u) != 6u) return Features{false, false};  // the SSE and AVX state kept
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return Features{true, false};
  constexpr unsigned bmi = 1u << 3, avx2 = 1u << 5, bmi2 = 1u << 8;
  return Features{true, (b & bmi) != 0 && (b & avx2) != 0 && (b & bmi2) != 0};
}

// Inline, so that a reading pays only the guard's test of the static.
[[gnu::always_inline]] inline const Features& can() {
  static const Features features = detected();
  return features;
}

// The least value other than 0 that the fused steps take at place: that of
// the place before (1 before the first), as a reader's value is, holding
// the whole-number part or the earlier places' digits. A digit then adds
// less than the value holds, so that a step's y is below twice the value
// and the value less y is exact.
double floorOf(std::size_t place) { return place == 0 ? 1.0 : factors.values[place - 1]; }

// 2^E for a value in [2^E, 2^(E+1)), from its exponent bits.
double binadeOf(double v) {
  return std::bit_cast<double>(std::bit_cast<uint64_t>(v) & 0x7ff0000000000000);
}

// One fused step from a value other than 0, checked, and formed again the
// extended way when its sum lay near halfway.
[[gnu::target("fma")]] inline double fusedStep(double v, unsigned digit, double factor) {
  const double d = digit;
  const double y = __builtin_fma(d, factor, v);
  const double r = __builtin_fma(d, factor, v - y);  // the exact sum less y, rounded
  if (__builtin_expect(std::fabs(r) > binadeOf(v) * margin, 0)) return extendedStep(v, d, factor);
  return y;
}

// The fused steps one at a time, from p on while there are digits before
// limit, which lies within the table's places; value is a finite
// magnitude. While the value is 0, a step is d x factor rounded once, exact
// in extended precision before that. out: p (where they stopped)
[[gnu::target("fma")]] double singleSteps(double value, std::size_t place, const char*& p,
                                          const char* limit) {
  const double* factor = factors.values + place;
  const char* q = p;
  double v = value;
  for (; q < limit && v == 0.0 && digitAt(q) <= 9; ++q, ++factor) v += digitAt(q) * *factor;
  for (; q < limit && digitAt(q) <= 9; ++q, ++factor) v = fusedStep(v, digitAt(q), *factor);
  p = q;
  return v;
}

// The 16 bytes from p on, with 0 for those from end on. Reads only bytes
// from end - 16 to end, which must all be the text's: the 16 from p, or,
// nearer the end, the last 16 moved down.
[[gnu::target("avx2,fma,bmi,bmi2")]] __m128i window(const char* p, const char* end) {
  // Lane i takes byte shifts[16 - n + i] of the 16 loaded; 0x80 clears it.
  alignas(16) static constexpr unsigned char shifts[32] = {
      0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,
      11,   12,   13,   14,   15,   0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
      0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
  const std::ptrdiff_t n = end - p < 16 ? end - p : 16;
  const __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
  return _mm_shuffle_epi8(loaded,
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(shifts + 16 - n)));
}

// The lanes of each 4 bits as a mask of four doubles.
struct LaneMasks {
  uint64_t masks[16][4];
  constexpr LaneMasks() : masks() {
    for (unsigned bits = 0; bits < 16; ++bits) {
      for (unsigned lane = 0; lane < 4; ++lane) masks[bits][lane] = (bits >> lane & 1) ? ~0ULL : 0;
    }
  }
};
alignas(32) constexpr LaneMasks laneMasks;

// Whether the sum of a block's terms from place on is sure to stay below
// room, without waiting for it: the digits from place on add at most
// 9 x (factor_place + factor_place+1 + ...), a hair over the factor of the
// place before, and each of at most 16 terms rounds up by at most U/2.
bool roomy(double binade, double room, std::size_t place) {
  return room > 2 * floorOf(place) + binade * 0x1p-48;
}

// The terms of four places: digits d at the factors f, of the lanes in
// lanes (4 bits). out: far, set in the lanes whose term lay near halfway.
[[gnu::target("avx2,fma,bmi,bmi2")]] __m256d termsOf(__m128i digits, const double* f,
                                                     unsigned lanes, __m256d binade, __m256d bound,
                                                     __m256d& far) {
  const __m256d d = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(digits));
  const __m256d factor = _mm256_loadu_pd(f);
  const __m256d keep = _mm256_load_pd(reinterpret_cast<const double*>(laneMasks.masks[lanes]));
  const __m256d y = _mm256_fmadd_pd(d, factor, binade);
  const __m256d r = _mm256_fmadd_pd(d, factor, _mm256_sub_pd(binade, y));
  const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), r);
  far = _mm256_and_pd(keep, _mm256_cmp_pd(magnitude, bound, _CMP_GT_OQ));
  return _mm256_and_pd(keep, _mm256_sub_pd(y, binade));
}

// One block: the digits of the lanes below count (count <= 16, at the
// places from place on, which the table holds), added to the finite
// magnitude v; their characters are also at p, for the steps one at a
// time. Returns where the steps got to: p + count, or, when the sum crossed
// into the next binade, the character after the step that crossed, for a
// new block from there. out: v
[[gnu::target("avx2,fma,bmi,bmi2")]] const char* blockStep(double& v, std::size_t place,
                                                           const char* p, __m128i digits,
                                                           std::size_t count) {
  unsigned lanes = (1u << count) - 1;
  std::size_t first = 0;  // the first place of the block's terms
  if (v == 0.0) {
    const unsigned nonzero =
        lanes &
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(digits, _mm_setzero_si128())));
    if (nonzero == 0) return p + count;
    first = static_cast<std::size_t>(std::countr_zero(nonzero));
    v = digitAt(p + first) * factors.values[place + first];  // from 0: rounded once
    ++first;
    lanes &= ~0u << first;
  }
  const char* const stop = p + count;
  if (lanes == 0) return stop;
  const double* f = factors.values + place;
  const double binade = binadeOf(v);
  const double room = binade - (v - binade);  // 2^(E+1) - v, exactly
  const __m256d b = _mm256_set1_pd(binade);
  const __m256d bound = _mm256_set1_pd(binade * margin);
  __m256d far[4];
  const __m256d a0 = termsOf(digits, f, lanes & 15, b, bound, far[0]);
  const __m256d a1 = termsOf(_mm_srli_si128(digits, 4), f + 4, lanes >> 4 & 15, b, bound, far[1]);
  const __m256d a2 = termsOf(_mm_srli_si128(digits, 8), f + 8, lanes >> 8 & 15, b, bound, far[2]);
  const __m256d a3 = termsOf(_mm_srli_si128(digits, 12), f + 12, lanes >> 12, b, bound, far[3]);
  const __m256d sum = _mm256_add_pd(_mm256_add_pd(a0, a1), _mm256_add_pd(a2, a3));
  const __m256d anyFar = _mm256_or_pd(_mm256_or_pd(far[0], far[1]), _mm256_or_pd(far[2], far[3]));
  const __m128d half = _mm_add_pd(_mm256_castpd256_pd128(sum), _mm256_extractf128_pd(sum, 1));
  const double terms = _mm_cvtsd_f64(_mm_add_sd(half, _mm_unpackhi_pd(half, half)));
  const bool nearHalfway = _mm256_movemask_pd(anyFar) != 0;
  if (!nearHalfway && (roomy(binade, room, place) || terms < room)) {
    v += terms;
    return stop;
  }
  // The upper halves are done with; left dirty, they make every step after
  // it, and the extended one most of all, slower.
  _mm256_zeroupper();
  const char* q = p + first;
  if (nearHalfway) {
    v = singleSteps(v, place + first, q, stop);
    return stop;
  }
  // The sum crossed 2^(E+1): one step at a time into the next binade.
  for (const double* factor = f + first; q < stop && binadeOf(v) == binade; ++q, ++factor) {
    v = fusedStep(v, digitAt(q), *factor);
  }
  return q;
}

// The steps sixteen places at a time from p on, while there are digits
// before end and places in the table; the 16 bytes before end are the
// text's. value is a finite magnitude. The digits and their terms are
// formed in every lane and the lanes past the run dropped only from the
// terms, which keeps the search for the run's end off the terms' path.
// out: value, place; returns where the steps stopped.
[[gnu::target("avx2,fma,bmi,bmi2")]] const char* blockSteps(double& value, std::size_t& place,
                                                            const char* p, const char* end) {
  double v = value;
  for (;;) {
    const __m128i digits = _mm_sub_epi8(window(p, end), _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digits, _mm_set1_epi8(9)), digits);
    const auto digitBits = static_cast<unsigned>(_mm_movemask_epi8(isDigit));
    std::size_t count = static_cast<std::size_t>(std::countr_one(digitBits));  // at most 16
    if (count > factorCount - place) count = factorCount - place;
    const char* const q = blockStep(v, place, p, digits, count);
    place += static_cast<std::size_t>(q - p);
    const bool whole = q == p + count;
    p = q;
    if (whole && (count < blockPlaces || place == factorCount)) break;
  }
  value = v;
  return p;
}

// ---- Plain numbers in short texts ----

// The 16 lanes' numbers.
[[gnu::target("avx2,fma,bmi,bmi2")]] __m128i laneNumbers() {
  return _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

// The integer of the digits (0-9 in bytes) of the count lanes from first on
// (first + count <= 16, count <= 15): moved to the last lanes, then joined
// in pairs, fours and eights.
[[gnu::target("avx2,fma,bmi,bmi2")]] uint64_t integerOf(__m128i digits, unsigned first,
                                                        unsigned count) {
  const __m128i lane = laneNumbers();
  const __m128i from = _mm_add_epi8(lane, _mm_set1_epi8(static_cast<char>(first + count - 16)));
  const __m128i before = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(16 - count)), lane);
  const __m128i aligned = _mm_shuffle_epi8(digits, _mm_or_si128(from, before));  // before: 0
  const __m128i pairs = _mm_maddubs_epi16(
      aligned, _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
  const __m128i packed = _mm_packus_epi32(fours, fours);
  const __m128i eights =
      _mm_madd_epi16(packed, _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1));
  const auto both = static_cast<uint64_t>(_mm_cvtsi128_si64(eights));
  return (both & 0xffffffff) * 100000000 + (both >> 32);
}

// The first four places' steps one after the other, those at count and
// beyond with the digit 0, which add nothing: shorter than a block for the
// few places of a short text, and without a branch on how many there are.
// From 0, a step is rounded once, exactly, and not checked.
[[gnu::target("avx2,fma,bmi,bmi2")]] double fourSteps(double v, __m128i digits, unsigned count) {
  const __m128i kept =
      _mm_and_si128(digits, _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(count)), laneNumbers()));
  alignas(16) double d[4];
  const __m128i four = _mm_cvtepu8_epi32(kept);
  _mm_store_pd(d, _mm_cvtepi32_pd(four));
  _mm_store_pd(d + 2, _mm_cvtepi32_pd(_mm_srli_si128(four, 8)));
  for (int k = 0; k < 4; ++k) {
    const double factor = factors.values[k];
    const double y = __builtin_fma(d[k], factor, v);
    const double r = __builtin_fma(d[k], factor, v - y);
    // 2^E x margin, or infinity from 0, without a branch on the value.
    const __m128d from = _mm_set_sd(v);
    const __m128d zero = _mm_cmpeq_sd(from, _mm_setzero_pd());
    const double bound =
        _mm_cvtsd_f64(_mm_or_pd(_mm_mul_sd(_mm_set_sd(binadeOf(v)), _mm_set_sd(margin)),
                                _mm_and_pd(zero, _mm_set_sd(HUGE_VAL))));
    if (__builtin_expect(std::fabs(r) > bound, 0)) {
      v = extendedStep(v, d[k], factor);
    } else {
      v = y;
    }
  }
  return v;
}

bool isSign(char c) { return c == '-' || c == '+'; }

// The parts of a plain number, from the bits of the lanes that hold digits
// (lane i, bit i; none at or past the length), or not plain.
struct PlainShape {
  bool plain = false;
  unsigned start = 0;  // of the whole-number digits: 1 after a sign
  unsigned whole = 0;
  unsigned fractionStart = 0;
  unsigned fraction = 0;
  unsigned exponentStart = 0;
  unsigned exponentDigits = 0;
  bool negativeExponent = false;
};

// Inline in both readers, so that the shape stays in registers.
[[gnu::always_inline]] inline PlainShape shapeOf(const char* text, unsigned length,
                                                 uint32_t digitBits) {
  PlainShape s;
  s.start = isSign(text[0]) ? 1 : 0;
  s.whole = static_cast<unsigned>(std::countr_one(digitBits >> s.start));
  unsigned at = s.start + s.whole;
  const bool point = at < length && text[at] == '.';
  s.fractionStart = at + (point ? 1 : 0);
  s.fraction = point ? static_cast<unsigned>(std::countr_one(digitBits >> s.fractionStart)) : 0;
  if (s.whole + s.fraction == 0) return s;
  at = s.fractionStart + s.fraction;
  if (at < length) {
    if ((text[at] | 0x20) != 'e') return s;
    ++at;
    s.negativeExponent = at < length && text[at] == '-';
    if (at < length && isSign(text[at])) ++at;
    s.exponentStart = at;
    s.exponentDigits = static_cast<unsigned>(std::countr_one(digitBits >> at));
    if (s.exponentDigits == 0 || at + s.exponentDigits != length) return s;
  }
  s.plain = true;
  return s;
}

// The power of ten of an exponent's digits (gathered modulo 2^16 and
// signed in 16 bits, as the readers do), or false beyond the near table.
bool nearPower(uint64_t digits, bool negative, int& power) {
  const auto exponent = static_cast<uint16_t>(digits);
  power = static_cast<int16_t>((negative ? -1 : 1) * static_cast<int16_t>(exponent));
  return power >= -detail::nearPowerLimit && power <= detail::nearPowerLimit;
}

// The whole number's value times the power, with the sign. Below 10^53 at
// most, so no product overflows, underflows or traps. The product is the
// x87's, which a block's dirty upper halves slow.
[[gnu::target("avx2,fma,bmi,bmi2")]] double finished(double v, int power, const char* text) {
  _mm256_zeroupper();
  if (power != 0) v = static_cast<double>(v * powerOfTen(power));
  return text[0] == '-' ? -v : v;
}

// The digit bits of 16 lanes of digits (bytes less '0').
[[gnu::target("avx2,fma,bmi,bmi2")]] uint32_t digitBitsOf(__m128i digits) {
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(digits, _mm_set1_epi8(9)), digits)));
}

// A text of up to 15 characters, in 16 bytes that may be read: its digits
// are lanes of one vector from start to end.
[[gnu::target("avx2,fma,bmi,bmi2")]] bool plainShortReal(const char* bytes, unsigned length,
                                                         double& value) {
  const __m128i lane = laneNumbers();
  const __m128i inText = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(length)), lane);
  const __m128i raw =
      _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), inText);
  const __m128i digits = _mm_sub_epi8(raw, _mm_set1_epi8('0'));
  const PlainShape s = shapeOf(bytes, length, digitBitsOf(digits));
  if (!s.plain) return false;
  int power = 0;
  if (s.exponentDigits != 0 &&
      !nearPower(integerOf(digits, s.exponentStart, s.exponentDigits), s.negativeExponent, power)) {
    return false;
  }
  double v = static_cast<double>(integerOf(digits, s.start, s.whole));  // below 10^15: exact
  const char* p = bytes + s.fractionStart;
  if (s.fraction != 0 && s.fraction <= 4) {
    v = fourSteps(
        v,
        _mm_shuffle_epi8(digits,
                         _mm_add_epi8(lane, _mm_set1_epi8(static_cast<char>(s.fractionStart)))),
        s.fraction);
  }
  std::size_t place = 0;
  for (std::size_t left = s.fraction > 4 ? s.fraction : 0; left != 0;) {
    const __m128i from =
        _mm_shuffle_epi8(digits, _mm_add_epi8(lane, _mm_set1_epi8(static_cast<char>(p - bytes))));
    const char* const q = blockStep(v, place, p, from, left);
    left -= static_cast<std::size_t>(q - p);
    place += static_cast<std::size_t>(q - p);
    p = q;
  }
  value = finished(v, power, bytes);
  return true;
}

// A text of 16 to 31 characters: its first 16 and its last 16 bytes, the
// fraction in blocks from the text itself. At most 15 whole-number digits,
// and the exponent's digits among the last 16.
[[gnu::target("avx2,fma,bmi,bmi2")]] bool plainLongReal(const char* text, unsigned length,
                                                        double& value) {
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i head = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text)), zero);
  const unsigned tailStart = length - 16;
  const __m128i tail =
      _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + tailStart)), zero);
  const PlainShape s = shapeOf(text, length, digitBitsOf(head) | digitBitsOf(tail) << tailStart);
  if (!s.plain || s.whole > 15) return false;
  int power = 0;
  if (s.exponentDigits != 0 &&
      (s.exponentStart < tailStart ||
       !nearPower(integerOf(tail, s.exponentStart - tailStart, s.exponentDigits),
                  s.negativeExponent, power))) {
    return false;
  }
  double v = static_cast<double>(integerOf(head, s.start, s.whole));  // below 10^15: exact
  const __m128i lane = laneNumbers();
  const char* p = text + s.fractionStart;
  std::size_t place = 0;
  for (std::size_t left = s.fraction; left != 0;) {
    // The 16 lanes from p, from the two vectors rather than loaded again:
    // a text just copied into its buffer is still in the store queue, and
    // a load across two of its stores waits until they are written.
    const auto at = static_cast<char>(p - text);
    const __m128i fromHead = _mm_add_epi8(lane, _mm_set1_epi8(at));
    const __m128i fromTail = _mm_sub_epi8(fromHead, _mm_set1_epi8(static_cast<char>(tailStart)));
    const __m128i digits = _mm_or_si128(
        _mm_shuffle_epi8(head, _mm_or_si128(fromHead, _mm_cmpgt_epi8(fromHead, _mm_set1_epi8(15)))),
        _mm_shuffle_epi8(tail, fromTail));
    const char* const q = blockStep(v, place, p, digits, left < blockPlaces ? left : blockPlaces);
    left -= static_cast<std::size_t>(q - p);
    place += static_cast<std::size_t>(q - p);
    p = q;
  }
  value = finished(v, power, text);
  return true;
}

}  // namespace

bool readPlainReal(const char* text, std::size_t length, double& value) {
  if (length == 0 || length > 31 || !can().vectors) return false;
  const auto n = static_cast<unsigned>(length);
  return n < 16 ? plainShortReal(text, n, value) : plainLongReal(text, n, value);
}

const char* addFractionDigits(double& value, int sign, std::size_t place, const char* text,
                              const char* digits, const char* end) {
  const char* p = digits;
  double v = sign < 0 ? -value : value;
  if (place < factorCount && can().fused && std::isfinite(v) && (v == 0.0 || v >= floorOf(place))) {
    if (end - text >= 16 && can().vectors) {
      p = blockSteps(v, place, p, end);
    } else {
      const std::size_t room = factorCount - place;
      const char* limit = static_cast<std::size_t>(end - p) > room ? p + room : end;
      v = singleSteps(v, place, p, limit);
      place += static_cast<std::size_t>(p - digits);
    }
    value = sign < 0 ? -v : v;
    if (place < factorCount || p == end) return p;  // a character other than a digit, or the end
  }
  return extendedSteps(value, sign, place, p, end);
}

}  // namespace platform::numeric
