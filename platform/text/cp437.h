// Code page 437, the character set of the text screen, shown as Unicode,
// and Unicode characters typed or read back as the bytes that show them.
#pragma once

#include <cstdint>
#include <string>

namespace platform::cp437 {

// The Unicode character that shows the glyph of a CP437 byte. 0 shows as a
// blank, 1-31 and 127 as their pictures (☺, ♥, ⌂, ...).
char32_t toUnicode(uint8_t byte);

// Appends the UTF-8 form of the glyph of a CP437 byte.
void appendUtf8(std::string& out, uint8_t byte);

// The byte 32-255 whose glyph is the character c (127 for U+2302), or 0 when
// code page 437 has none. The pictures of 0-31 give 0 too: as bytes they
// would be control codes, not the characters.
uint8_t fromUnicode(char32_t c);

}  // namespace platform::cp437
