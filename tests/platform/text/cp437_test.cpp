// Code page 437 both ways: every printable byte comes back from its
// character, and characters the code page lacks (or shows only as the
// pictures of control bytes) give no byte.
#include "platform/text/cp437.h"

#include <gtest/gtest.h>

#include "support/fixture.h"

namespace {

namespace cp437 = platform::cp437;

using Cp437Test = tovrin_test::Test;

TEST_F(Cp437Test, EveryByteFrom32ComesBackFromItsCharacter) {
  for (int b = 32; b < 256; ++b) {
    EXPECT_EQ(cp437::fromUnicode(cp437::toUnicode(static_cast<uint8_t>(b))), b) << b;
  }
}

TEST_F(Cp437Test, CharactersWithoutAPrintableByteGiveNone) {
  const struct {
    char32_t character;
    uint8_t byte;
  } cases[] = {
      {U'A', 'A'},        {U'\u00e9', 130}, {U'\u2500', 196},
      {U'\u00a0', 255},   {U'\u2302', 127},  // the house is byte 127's glyph
      {U'\u263a', 0},                        // the smiling face is byte 1's picture: a control byte
      {U'\x7f', 0},       {U'\t', 0},       {U'\u20ac', 0},
      {U'\U0001F600', 0}, {0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cp437::fromUnicode(c.character), c.byte) << static_cast<int>(c.character);
}

}  // namespace
