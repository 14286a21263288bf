// Decimal text of integers and integers from decimal text, written out by
// hand so that the wrapping rules hold exactly: the C library's strtol
// saturates where this system's numbers wrap modulo 2^32.
#include "platform/numeric/integer_text.h"

namespace platform::numeric {

int32_t decimalValue(const char* text) {
  if (text == nullptr) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p == ' ' || (*p >= 9 && *p <= 13)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  uint32_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);  // modulo 2^32, as C++20 defines it
}

}  // namespace platform::numeric
