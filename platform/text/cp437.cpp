// The CP437 glyph table, its UTF-8 encoding, and the table sorted by
// character for the way back (built at compile time).
#include "platform/text/cp437.h"

#include <algorithm>
#include <array>

namespace platform::cp437 {
namespace {

// Indexed by the byte itself. Byte 0 shares the space with byte 32, so the reverse table must
// leave this range out to stay free of duplicates.
constexpr char32_t low[32] = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// Indexed by the byte less 128, so byte 130 reads entry 2, U+00E9.
constexpr char32_t high[128] = {
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

// Byte 127 has to be tested before the ASCII range, which would otherwise return it unchanged as
// the DEL control character.
constexpr char32_t glyphOf(uint8_t byte) {
  if (byte < 32) return low[byte];
  if (byte == 127) return U'\u2302';
  if (byte < 128) return byte;
  return high[byte - 128];
}

struct Entry {
  char32_t character;
  uint8_t byte;
};

// Bytes 32-255 by their characters, for a binary search.
constexpr auto byCharacter = [] {
  // 256 bytes less the 32 left out. Each remaining character occurs once, so a match names exactly
  // one byte.
  std::array<Entry, 224> entries{};
  // The counter is wider than a byte because a uint8_t could never reach 256 and the loop would
  // not end.
  for (std::size_t b = 32; b < 256; ++b)
    entries[b - 32] = {glyphOf(static_cast<uint8_t>(b)), static_cast<uint8_t>(b)};
  // The search in fromUnicode() relies on this order and has to compare by the same field.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.character < b.character; });
  return entries;
}();

}  // namespace

char32_t toUnicode(uint8_t byte) { return glyphOf(byte); }

uint8_t fromUnicode(char32_t c) {
  const auto found =
      std::lower_bound(byCharacter.begin(), byCharacter.end(), c,
                       [](const Entry& e, char32_t wanted) { return e.character < wanted; });
  // The search stops at the first character not below c, which may be a different one: U+20AC
  // lands on U+2219 and gives 0. The end test comes first because a c above every entry leaves
  // nothing to read.
  return found != byCharacter.end() && found->character == c ? found->byte : 0;
}

void appendUtf8(std::string& out, uint8_t byte) {
  const char32_t c = toUnicode(byte);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 becomes C3 A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // U+2500 becomes E2 94 80. Three bytes are enough, as both tables stay below U+10000.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace platform::cp437
