// Case conversion and integer text. The case conversions copy the text a
// byte at a time into a work area of the join limit, turning only the 26
// letters of one case, which is what building the result by appending one
// character after another gives, without a temporary per character. The
// integer conversions stand on the platform's decimal text services.
#include "runtime/strings/case_and_integers.h"

#include <cstring>
#include <utility>

#include "platform/numeric/integer_text.h"

namespace rt {
namespace {

// text's first 256 characters with the bytes from..to moved by shift.
RtString shiftedCase(const RtString& text, unsigned char from, unsigned char to, int shift) {
  char work[joinLimit + 1];
  const char* source = cStr(text);
  std::size_t i = 0;
  for (; i < joinLimit && source[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(source[i]);
    work[i] = static_cast<char>(c >= from && c <= to ? c + shift : c);
  }
  work[i] = '\0';
  return RtString(work);
}

RtString decimal(int32_t value) {
  char work[platform::numeric::decimalTextSize];
  platform::numeric::decimalText(value, work);
  return RtString(work);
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
  const int32_t value = platform::numeric::decimalValue(cStr(text));
  release(text);
  return value;
}

int16_t textToInt(RtString text) {
  // The low 16 bits read as signed: modulo 2^16, as C++20 defines it.
  return static_cast<int16_t>(textToLong(std::move(text)));
}

// The second names hand on a copy of their own and then release the
// argument they were given.
int32_t longOf(RtString text) {
  const int32_t value = textToLong(RtString(text));
  release(text);
  return value;
}

int16_t intOf(RtString text) {
  const int16_t value = textToInt(RtString(text));
  release(text);
  return value;
}

int16_t digitAt(RtString text, int16_t position) {
  int16_t result = -1;
  if (position >= 0 && static_cast<std::size_t>(position) < std::strlen(cStr(text))) {
    const int16_t c =
        static_cast<int8_t>(static_cast<unsigned char>(scratchSlice(text, position, position)[0]));
    result = c > '9' ? -1 : static_cast<int16_t>(c - '0');
  }
  release(text);
  return result;
}

}  // namespace rt
