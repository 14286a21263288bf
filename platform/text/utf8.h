// UTF-8 decoding, one byte at a time, for every reader of UTF-8 text: the
// terminal's keys, the window's text input and a console font's Unicode
// table. A character is a byte 0x00-0x7F, or a lead byte 0xC2-0xF4 and the
// one to three continuation bytes (0x80-0xBF) its value asks for. Any other
// byte starts no character; a byte that cannot continue the character under
// way ends that character unread and is then read afresh by the caller.
#pragma once

#include <cstdint>

namespace platform::utf8 {

class Decoder {
 public:
  enum class Step : uint8_t {
    character,  // the byte ended a character: value() holds it
    more,       // the byte began or continued a character: more bytes to come
    none,       // the byte starts no character: dropped
    broken,     // the byte cannot continue the character under way, which is
                // dropped; the byte itself was not taken: feed it again
  };

  Step add(uint8_t byte);
  char32_t value() const { return value_; }
  bool pending() const { return left_ > 0; }
  void reset() { *this = Decoder(); }

 private:
  char32_t value_ = 0;
  int left_ = 0;  // continuation bytes still to come
};

}  // namespace platform::utf8
