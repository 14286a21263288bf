// The UTF-8 decoder byte by byte: characters of one to four bytes, bytes
// that start none, and a character broken by a byte that cannot continue
// it (that byte is given back, to be read afresh).
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/fixture.h"

namespace {

using platform::utf8::Decoder;
using Utf8Test = tovrin_test::Test;

// What the bytes decode to: each character as U+XXXX, "?" for a dropped
// byte, "!" for a broken character (its breaking byte is fed again).
std::string decode(const std::string& bytes) {
  Decoder d;
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const Decoder::Step step = d.add(static_cast<uint8_t>(bytes[i]));
    if (step != Decoder::Step::broken) ++i;
    char text[16];
    switch (step) {
      case Decoder::Step::character:
        std::snprintf(text, sizeof text, "U+%04X ", static_cast<unsigned>(d.value()));
        out += text;
        break;
      case Decoder::Step::none: out += "? "; break;
      case Decoder::Step::broken: out += "! "; break;
      case Decoder::Step::more: break;
    }
  }
  if (d.pending()) out += "...";
  return out;
}

TEST_F(Utf8Test, BytesToCharacters) {
  const struct {
    const char* bytes;
    const char* decoded;
  } cases[] = {
      {"a\x7f", "U+0061 U+007F "},
      {"\xc3\xa9", "U+00E9 "},
      {"\xe2\x94\x80", "U+2500 "},
      {"\xf0\x9f\x98\x80", "U+1F600 "},
      {"\x80\xbf\xc0\xc1\xf5\xff", "? ? ? ? ? ? "},  // no character starts with these
      {"\xc3(", "! U+0028 "},                        // broken: the ( is read afresh
      {"\xe2\x94\xe2\x94\x80", "! U+2500 "},
      {"\xe2\x94", "..."},  // waiting for the rest
  };
  for (const auto& c : cases)
    EXPECT_EQ(decode(c.bytes), c.decoded) << ::testing::PrintToString(std::string(c.bytes));
}

}  // namespace
