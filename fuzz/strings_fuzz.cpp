// Fuzzing the string operations with arbitrary texts (any bytes 1-255, of
// any length) and arbitrary 16-bit positions, counts and codes. Beyond "no
// crash and no undefined behaviour" (the sanitizers watch every access), each
// result is checked against the same work done on std::string, its length
// against its text, and every buffer must be released at the end. Texts of
// every length meet, so values held inside and values with heap buffers,
// variables passed as copies and temporaries handed over, all take part,
// and copies sharing a text are changed one after another.
// The padding of the output routing is checked the same way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The text of a value, whose recorded length must be that of its text.
std::string of(const rt::RtString& s) {
  check(std::strlen(rt::cStr(s)) == s.length);
  return rt::cStr(s);
}

int16_t clamped(std::size_t n) { return static_cast<int16_t>(n > 32767 ? 32767 : n); }
int sign(int v) { return (v > 0) - (v < 0); }

// Case-blind order folds only 'a'-'z'.
std::string folded(std::string s) {
  for (char& c : s) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  return s;
}

std::string shifted(const std::string& s, char from, char to, int shift) {
  std::string out = s.substr(0, 256);
  for (char& c : out) c = c >= from && c <= to ? static_cast<char>(c + shift) : c;
  return out;
}

// The slice the substring operations must give, worked out on std::string.
std::string expectedMid(const std::string& s, int first, int last) {
  if (last < first || first < 0 || static_cast<std::size_t>(first) >= s.size()) return "";
  if (last - first > 256) last = first + 256;
  return s.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
}

// Values that share a text, changed one at a time in any order: each must
// keep its own text and capacity, as worked out for it alone, whatever its
// copies and the joins made from it do. The model's capacity is -1 for a
// released value. The texts are read by their lengths, their addresses
// handed out (by cStr or `text`) only in steps of their own: a handed-out
// text keeps any join from writing after it.
struct Model {
  std::string text;
  int capacity;
};

void keepsItsOwn(const rt::RtString& value, const Model& model) {
  check(std::string(rt::detail::textOf(value), value.length) == model.text);
  check(model.capacity < 0 ? rt::detail::isReleased(value) : value.capacity == model.capacity);
}

int16_t grown(const Model& m, std::size_t length) {
  const int16_t wanted = clamped(length);
  return m.capacity < 0 ? wanted : std::max<int16_t>(static_cast<int16_t>(m.capacity), wanted);
}

void changeCopies(fuzz::Input& in, const std::string& a, const std::string& b) {
  constexpr int count = 4;
  rt::RtString first(a.c_str());
  rt::RtString values[count] = {first, first, rt::RtString(b.c_str()), first};
  Model models[count] = {{a, clamped(a.size())},
                         {a, clamped(a.size())},
                         {b, clamped(b.size())},
                         {a, clamped(a.size())}};
  rt::assign(values[3], values[0]);  // shares when longer than what it held
  models[3].capacity = grown(models[3], a.size());
  for (int step = in.byte() % 12; step > 0; --step) {
    const int k = in.byte() % count, j = in.byte() % count, i = in.byte() % count;
    Model& m = models[k];
    const Model other = models[j];
    const int16_t p = position(in), q = position(in);
    switch (in.byte() % 11) {
      case 0: {
        const std::string t = in.text();
        rt::assignText(values[k], t.c_str());
        m = {t, grown(m, t.size())};
        break;
      }
      case 1:
        rt::assign(values[k], values[j]);
        m = {other.text, grown(m, other.text.size())};
        break;
      case 2:
        if (j == k) break;  // a self-assignment leaves even a released value as it is
        values[k] = values[j];
        m = {other.text, grown(m, other.text.size())};
        break;
      case 3: {
        const std::string joined = (m.text + other.text).substr(0, 256);
        rt::assign(values[k], rt::concat(values[k], values[j]));
        m = {joined, grown(m, joined.size())};
        break;
      }
      case 4:
        values[k] = rt::RtString(values[j]);  // a temporary copy handed over whole
        m = {other.text, clamped(other.text.size())};
        break;
      case 5:
        rt::release(values[k]);
        m = {"", -1};
        break;
      case 6: {
        const std::string part = expectedMid(other.text, p, q);
        rt::assign(values[k], rt::strMid(values[j], p, q));
        m = {part, grown(m, part.size())};
        break;
      }
      case 7: {  // a join kept apart from the value it starts with
        const std::string joined = (other.text + models[i].text).substr(0, 256);
        rt::assign(values[k], rt::concat(values[j], values[i]));
        m = {joined, grown(m, joined.size())};
        break;
      }
      case 8: {
        const std::string joined = (m.text + other.text).substr(0, 256);
        rt::assign(values[k], rt::concatText(values[k], of(values[j]).c_str()));
        m = {joined, grown(m, joined.size())};
        break;
      }
      case 9:  // handed out, as a C string or as `text`
        check(of(values[k]) == m.text);
        if (other.capacity >= 0) check(std::string(values[j].text) == other.text);
        break;
      default:
        if (j == k) break;
        values[k] = std::move(values[j]);
        m = other;
        models[j] = {"", -1};
        break;
    }
    for (int v = 0; v < count; ++v) keepsItsOwn(values[v], models[v]);
  }
  check(of(first) == a && first.capacity == clamped(a.size()));
}

void exercise(fuzz::Input& in) {
  const std::string a = in.text(), b = in.text();
  const int16_t p = position(in), q = position(in), n = in.word();
  rt::RtString left(a.c_str()), right(b.c_str());

  check(of(rt::strFrom(left, p)) ==
        expectedMid(a, p, a.size() > 32767 ? 32767 : int(a.size()) - 1));
  check(of(rt::strMid(left, p, q)) == expectedMid(a, p, q));
  check(of(rt::strMid(rt::RtString(a.c_str()), p, q)) == expectedMid(a, p, q));
  check(of(rt::charAt(left, p)) == expectedMid(a, p, p));
  check(rt::strLen(left) == clamped(a.size()) &&
        rt::strLength(rt::RtString(left)) == clamped(a.size()));
  check(of(rt::strChr(n)) == std::string((n & 0xFF) ? 1 : 0, static_cast<char>(n & 0xFF)));
  check(rt::strAsc(left) == (a.empty() ? 0 : static_cast<int8_t>(a[0])));
  const bool found = !b.empty() && a.find(b) != std::string::npos;
  check(of(rt::strFind(left, right)) == (found ? b : ""));
  // A sought cut out of the text itself, so that long ones are found too.
  const std::string inside = expectedMid(a, p, q);
  check(of(rt::strFind(left, rt::RtString(inside.c_str()))) == inside);
  const int16_t letter = rt::isLetter(left), digit = rt::isDigit(left);
  check(letter >= -1 && letter <= 1 && (digit == 0 || digit == 1));

  check(of(rt::concat(left, right)) == (a + b).substr(0, 256));
  check(of(rt::concatText(left, b.c_str())) == (a + b).substr(0, 256));
  check(sign(rt::compare(left, right)) == sign(a.compare(b)) &&
        rt::equals(left, right) == (a == b ? 1 : 0));
  check(sign(rt::compareText(left, b.c_str())) == sign(a.compare(b)));
  check(rt::equalsText(left, b.c_str()) == (a == b ? 1 : 0));
  const int blind = sign(folded(a).compare(folded(b)));
  check(sign(rt::compareNoCase(left, right)) == blind &&
        sign(rt::compareTextNoCase(left, b.c_str())) == blind);
  check(rt::equalsNoCase(left, right) == (blind == 0 ? 1 : 0) &&
        rt::equalsTextNoCase(left, b.c_str()) == (blind == 0));
  if (p >= 0 && static_cast<std::size_t>(p) <= a.size() && q >= p - 1)
    check(std::string(rt::scratchSlice(left, p, q)) == expectedMid(a, p, q));
  else
    rt::scratchSlice(left, p, q);  // outside its requirements: only safety counts

  const std::string upper = of(rt::strUpper(left)), lower = of(rt::strLower(left));
  check(upper == shifted(a, 'a', 'z', -32) && lower == shifted(a, 'A', 'Z', 32));
  check(rt::equalsTextNoCase(rt::RtString(upper.c_str()), lower.c_str()) == 1);
  check(rt::textToInt(left) == static_cast<int16_t>(rt::textToLong(left)));
  check(rt::longOf(left) == rt::textToLong(left) && rt::intOf(left) == rt::textToInt(left));
  const int32_t whole = rt::textToLong(left);
  check(of(rt::longToText(whole)) == std::to_string(whole) &&
        of(rt::intToText(n)) == std::to_string(n));
  check(rt::textToLong(rt::longToText(whole)) == whole && rt::textToInt(rt::intToText(n)) == n);
  const int16_t d = rt::digitAt(left, p);
  check(d <= 9 && (d < 0 || (a[static_cast<std::size_t>(p)] >= '0' &&
                             a[static_cast<std::size_t>(p)] <= '9')));

  // Assignments keep the larger capacity; copies have their length's.
  rt::RtString target(b.c_str());
  rt::assign(target, left);
  check(of(target) == a && target.capacity == std::max(clamped(a.size()), clamped(b.size())));
  rt::assignText(target, b.c_str());
  check(of(target) == b && target.capacity == std::max(clamped(a.size()), clamped(b.size())));
  rt::assign(target, rt::concat(left, right));
  check(of(target) == (a + b).substr(0, 256));
  const rt::RtString copy(target);
  check(of(copy) == of(target) && copy.capacity == clamped(copy.length));

  changeCopies(in, a, b);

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
