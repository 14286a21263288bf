// Writing reals: any double or single bit pattern with any digit count gives
// a defined text behind its sign position, with the traps on. The digit
// strings keep their lengths and hold digits only.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/numeric/fpu.h"
#include "platform/numeric/digit_strings.h"
#include "runtime/runtime.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void checkText(const rt::RtString& s) {
  const char* t = rt::cStr(s);
  const std::size_t length = std::strlen(t);
  check(length >= 4 && length <= 40);
  check(t[0] == ' ' || t[0] == '-');
}

void checkDigits(const platform::numeric::DigitString& d, int expectedLength) {
  if (expectedLength >= 0) check(d.length == expectedLength);
  check(d.length <= 40 && static_cast<int>(std::strlen(d.digits)) == d.length);
  for (int i = 0; i < d.length; ++i) check(d.digits[i] >= '0' && d.digits[i] <= '9');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 14) return 0;
  double value;
  float single;
  int16_t digits;
  std::memcpy(&value, data, 8);
  std::memcpy(&single, data + 8, 4);
  std::memcpy(&digits, data + 12, 2);
  platform::fpu::enableTraps();
  checkText(rt::realToText(value, digits));
  checkText(rt::doubleToText(value));
  checkText(rt::floatToText(single));
  checkText(rt::floatToTextDigits(single, digits));
  const uint64_t bits = [&] {
    uint64_t b;
    std::memcpy(&b, &value, 8);
    return b;
  }();
  const bool finite = ((bits >> 52) & 0x7ff) != 0x7ff;
  const int significantLength = digits < 1 ? 1 : digits > 40 ? 40 : digits;
  checkDigits(platform::numeric::significantDigits(value, digits), finite ? significantLength : 0);
  checkDigits(platform::numeric::fixedDigits(value, digits), finite ? -1 : 0);
  int16_t point = 0;
  int16_t negative = 0;
  rt::RtString s = rt::fixedDigits(value, digits, point, negative);
  check(negative == static_cast<int16_t>(bits >> 63));
  platform::fpu::disableTraps();
  return 0;
}
