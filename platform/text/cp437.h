// Code page 437, the character set of the text screen, shown as Unicode.
#pragma once

#include <cstdint>
#include <string>

namespace platform::cp437 {

// The Unicode character that shows the glyph of a CP437 byte. 0 shows as a
// blank, 1-31 and 127 as their pictures (☺, ♥, ⌂, ...).
char32_t toUnicode(uint8_t byte);

// Appends the UTF-8 form of the glyph of a CP437 byte.
void appendUtf8(std::string& out, uint8_t byte);

}  // namespace platform::cp437
