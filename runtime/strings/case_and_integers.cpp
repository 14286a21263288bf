// Case conversion and integer text. The case conversions copy the text a
// byte at a time into the result, at most the join limit of it, turning
// only the 26 letters of one case, which is what building the result by
// appending one character after another gives, without a temporary per
// character. The integer conversions stand on the platform's decimal text
// services.
#include "runtime/strings/case_and_integers.h"

#include <utility>

#include "platform/numeric/integer_text.h"

namespace rt {
namespace {

// text's first 256 characters with the bytes from..to moved by shift.
RtString shiftedCase(const RtString& text, unsigned char from, unsigned char to, int shift) {
  const std::size_t length = text.length < joinLimit ? text.length : joinLimit;
  RtString result(detail::unfilled, length);
  const char* source = detail::textOf(text);
  char* const out = detail::ownText(result);
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(source[i]);
    out[i] = static_cast<char>(c >= from && c <= to ? c + shift : c);
  }
  return result;
}

RtString decimal(int32_t value) {
  RtString result(detail::unfilled,
                  static_cast<std::size_t>(platform::numeric::decimalLength(value)));
  platform::numeric::writeDecimal(value, detail::ownText(result));
  return result;
}

}  // namespace

RtString strUpper(RtString text) {
  RtString result = shiftedCase(text, 'a', 'z', -32);
  release(text);
  return result;
}

RtString strLower(RtString text) {
  RtString result = shiftedCase(text, 'A', 'Z', 32);
  release(text);
  return result;
}

RtString intToText(int16_t value) { return decimal(value); }
RtString longToText(int32_t value) { return decimal(value); }
RtString textOf(int16_t value) { return intToText(value); }
RtString textOf(int32_t value) { return longToText(value); }

int32_t textToLong(RtString text) {
  const int32_t value = platform::numeric::decimalValue(detail::terminatedText(text));
  release(text);
  return value;
}

int16_t textToInt(RtString text) {
  // The low 16 bits read as signed: modulo 2^16, as C++20 defines it.
  return static_cast<int16_t>(textToLong(std::move(text)));
}

// The second names hand on the argument they were given, which is theirs
// to release: the copy they would make of it would be the same text.
int32_t longOf(RtString text) { return textToLong(std::move(text)); }
int16_t intOf(RtString text) { return textToInt(std::move(text)); }

int16_t digitAt(RtString text, int16_t position) {
  int16_t result = -1;
  if (position >= 0 && static_cast<uint32_t>(position) < text.length) {
    const int16_t c =
        static_cast<int8_t>(static_cast<unsigned char>(detail::textOf(text)[position]));
    result = c > '9' ? -1 : static_cast<int16_t>(c - '0');
  }
  release(text);
  return result;
}

}  // namespace rt
