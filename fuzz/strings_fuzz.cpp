// Fuzzing the string operations with arbitrary texts (any bytes 1-255, of
// any length) and arbitrary 16-bit positions, counts and codes. Beyond "no
// crash and no undefined behaviour" (the sanitizers watch every access), each
// result is checked against the limits it must keep and against the same
// work done on std::string, and every buffer must be released at the end.
// The padding of the output routing is checked the same way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/runtime.h"
#include "support/fuzz_support.h"

namespace {

// A small number now and then, so positions inside short texts come up.
int16_t position(fuzz::Input& in) {
  const int16_t n = in.word();
  return (n & 0x4000) ? n : static_cast<int16_t>(n % 320 - 10);
}

using fuzz::check;

std::string of(const rt::RtString& s) { return rt::cStr(s); }

// The slice the substring operations must give, worked out on std::string.
std::string expectedMid(const std::string& s, int first, int last) {
  if (last < first || first < 0 || static_cast<std::size_t>(first) >= s.size()) return "";
  if (last - first > 256) last = first + 256;
  return s.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
}

void exercise(fuzz::Input& in) {
  const std::string a = in.text(), b = in.text();
  const int16_t p = position(in), q = position(in), n = in.word();
  rt::RtString left(a.c_str()), right(b.c_str());

  check(of(rt::strFrom(left, p)) ==
        expectedMid(a, p, a.size() > 32767 ? 32767 : int(a.size()) - 1));
  check(of(rt::strMid(left, p, q)) == expectedMid(a, p, q));
  check(of(rt::charAt(left, p)) == expectedMid(a, p, p));
  check(rt::strLen(left) == static_cast<int16_t>(a.size() > 32767 ? 32767 : a.size()));
  check(of(rt::strChr(n)) == std::string((n & 0xFF) ? 1 : 0, static_cast<char>(n & 0xFF)));
  check(rt::strAsc(left) == (a.empty() ? 0 : static_cast<int8_t>(a[0])));
  const bool found = !b.empty() && a.find(b) != std::string::npos;
  check(of(rt::strFind(left, right)) == (found ? b : ""));
  const int16_t letter = rt::isLetter(left), digit = rt::isDigit(left);
  check(letter >= -1 && letter <= 1 && (digit == 0 || digit == 1));

  check(of(rt::concat(left, right)) == (a + b).substr(0, 256));
  check(of(rt::concatText(left, b.c_str())) == (a + b).substr(0, 256));
  const int16_t order = rt::compare(left, right);
  check((order == 0) == (a == b) && rt::equals(left, right) == (a == b ? 1 : 0));
  check((rt::compareNoCase(left, right) == 0) == (rt::equalsNoCase(left, right) == 1));
  if (p >= 0 && static_cast<std::size_t>(p) <= a.size() && q >= p - 1)
    check(std::string(rt::scratchSlice(left, p, q)) == expectedMid(a, p, q));
  else
    rt::scratchSlice(left, p, q);  // outside its requirements: only safety counts

  const std::string upper = of(rt::strUpper(left)), lower = of(rt::strLower(left));
  check(upper.size() == (a.size() < 256 ? a.size() : 256) && lower.size() == upper.size());
  check(rt::equalsTextNoCase(rt::RtString(upper.c_str()), lower.c_str()) == 1);
  check(rt::textToInt(left) == static_cast<int16_t>(rt::textToLong(left)));
  check(rt::longOf(left) == rt::textToLong(left) && rt::intOf(left) == rt::textToInt(left));
  check(rt::textToLong(rt::longToText(rt::textToLong(left))) == rt::textToLong(left));
  check(rt::textToInt(rt::intToText(n)) == n);
  const int16_t d = rt::digitAt(left, p);
  check(d <= 9 && (d < 0 || (a[static_cast<std::size_t>(p)] >= '0' &&
                             a[static_cast<std::size_t>(p)] <= '9')));

  rt::RtString target(b.c_str());
  rt::assign(target, left);
  check(of(target) == a &&
        target.capacity >= static_cast<int16_t>(a.size() > 32767 ? 32767 : a.size()));
  rt::assignText(target, b.c_str());
  check(of(target) == b);

  // Padding by any count from any column: at most 256 spaces, the column
  // moved by the full amount in 16-bit arithmetic.
  const int16_t column = rt::printColumn();
  const std::string pad = of(rt::paddingFor(p, n));
  const int16_t moved = static_cast<int16_t>(column + p);
  const int asked = n >= 0 ? n : static_cast<int16_t>(-n) - moved;
  check(pad.size() == static_cast<std::size_t>(asked <= 0 ? 0 : asked > 256 ? 256 : asked));
  check(pad.find_first_not_of(' ') == std::string::npos);
  check(rt::printColumn() == (n >= 0 ? static_cast<int16_t>(moved + n) : static_cast<int16_t>(-n)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::size_t before = rt::liveStringBuffers();
  fuzz::Input in(data, size);
  do exercise(in);
  while (in.more());
  check(rt::liveStringBuffers() == before);
  return 0;
}
