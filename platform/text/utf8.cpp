// The UTF-8 decoder's one step.
#include "platform/text/utf8.h"

namespace platform::utf8 {

Decoder::Step Decoder::add(uint8_t byte) {
  if (left_ > 0) {
    if ((byte & 0xC0) != 0x80) {
      // Clearing the count first lets the same byte, fed again, start a character.
      left_ = 0;
      return Step::broken;
    }
    value_ = (value_ << 6) | (byte & 0x3F);
    return --left_ > 0 ? Step::more : Step::character;
  }
  if (byte < 0x80) {
    value_ = byte;
    return Step::character;
  }
  // C0 and C1 could only begin overlong forms of ASCII, and F5 upwards would pass U+10FFFF.
  if (byte < 0xC2 || byte > 0xF4) return Step::none;
  left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
  value_ = byte & (byte >= 0xF0 ? 0x07 : byte >= 0xE0 ? 0x0F : 0x1F);
  return Step::more;
}

}  // namespace platform::utf8
