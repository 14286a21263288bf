// The console font's loader: zlib's gzip reader (which reads plain files as
// they are) and the two PSF formats with their Unicode tables.
#include "platform/graphics/console_font.h"

#include <zlib.h>

#include <cstring>
#include <unordered_map>

#include "platform/text/cp437.h"
#include "platform/text/utf8.h"

namespace platform::graphics {
namespace {

constexpr std::size_t fontFileLimit = 1 << 20;

bool readGzip(const std::string& path, std::vector<uint8_t>& out) {  // out: the whole file
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  uint8_t chunk[4096];
  int got = 0;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0) {
    out.insert(out.end(), chunk, chunk + got);
    if (out.size() > fontFileLimit) break;
  }
  const bool ok = got == 0 && out.size() <= fontFileLimit;
  gzclose(file);
  return ok;
}

uint32_t readLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// One UTF-8 character of a PSF2 table; 0xFFFFFFFF when malformed. p moves
// past the character, or up to the byte that broke it.
uint32_t decodeUtf8(const uint8_t*& p, const uint8_t* end) {
  utf8::Decoder decoder;
  while (p < end) {
    const utf8::Decoder::Step step = decoder.add(*p);
    if (step == utf8::Decoder::Step::broken) break;
    ++p;
    if (step == utf8::Decoder::Step::character) return decoder.value();
    if (step == utf8::Decoder::Step::none) break;
  }
  return 0xFFFFFFFF;
}

struct Font {
  std::size_t glyphCount = 0;
  std::size_t charSize = 0;
  const uint8_t* glyphData = nullptr;
  std::unordered_map<uint32_t, std::size_t> byUnicode;  // first glyph of each character
};

bool parsePsf1(const std::vector<uint8_t>& file, Font& font) {  // out: font
  if (file.size() < 4 || file[0] != 0x36 || file[1] != 0x04) return false;
  const uint8_t mode = file[2];
  font.charSize = file[3];
  font.glyphCount = (mode & 1) ? 512 : 256;
  if (font.charSize != glyphHeight) return false;
  const std::size_t tableAt = 4 + font.glyphCount * font.charSize;
  if (file.size() < tableAt) return false;
  font.glyphData = file.data() + 4;
  if ((mode & 2) == 0) return true;
  std::size_t glyph = 0;
  bool inSequence = false;
  for (std::size_t i = tableAt; i + 1 < file.size() && glyph < font.glyphCount; i += 2) {
    const uint16_t u = static_cast<uint16_t>(file[i] | (file[i + 1] << 8));
    if (u == 0xFFFF) {
      ++glyph;
      inSequence = false;
    } else if (u == 0xFFFE) {
      inSequence = true;
    } else if (!inSequence) {
      font.byUnicode.emplace(u, glyph);
    }
  }
  return true;
}

bool parsePsf2(const std::vector<uint8_t>& file, Font& font) {  // out: font
  if (file.size() < 32 || readLe32(file.data()) != 0x864AB572) return false;
  const uint32_t headerSize = readLe32(&file[8]);
  const uint32_t flags = readLe32(&file[12]);
  const uint32_t length = readLe32(&file[16]);
  const uint32_t charSize = readLe32(&file[20]);
  const uint32_t height = readLe32(&file[24]);
  const uint32_t width = readLe32(&file[28]);
  if (width != glyphWidth || height != glyphHeight || charSize != glyphHeight) return false;
  // A font without glyphs has nothing to draw with: not a font.
  if (length == 0 || headerSize < 32 || headerSize > file.size() || length > file.size())
    return false;
  const std::size_t tableAt = headerSize + static_cast<std::size_t>(length) * charSize;
  if (file.size() < tableAt) return false;
  font.glyphCount = length;
  font.charSize = charSize;
  font.glyphData = file.data() + headerSize;
  if ((flags & 1) == 0) return true;
  const uint8_t* p = file.data() + tableAt;
  const uint8_t* end = file.data() + file.size();
  std::size_t glyph = 0;
  bool inSequence = false;
  while (p < end && glyph < font.glyphCount) {
    if (*p == 0xFF) {
      ++glyph;
      inSequence = false;
      ++p;
    } else if (*p == 0xFE) {
      inSequence = true;
      ++p;
    } else {
      const uint32_t c = decodeUtf8(p, end);
      if (!inSequence && c != 0xFFFFFFFF) font.byUnicode.emplace(c, glyph);
    }
  }
  return true;
}

// Fills the CP437 glyph table: each byte's Unicode character through the
// font's table when it has one, else the glyph at the byte's own index.
void takeGlyphs(const Font& font, GlyphTable& glyphs) {  // out: glyphs
  for (int b = 0; b < 256; ++b) {
    std::size_t index = static_cast<std::size_t>(b);
    if (!font.byUnicode.empty()) {
      const auto found = font.byUnicode.find(cp437::toUnicode(static_cast<uint8_t>(b)));
      if (found != font.byUnicode.end()) index = found->second;
    }
    if (index >= font.glyphCount) index = 0;
    std::memcpy(glyphs[b], font.glyphData + index * font.charSize, glyphHeight);
  }
  std::memset(glyphs[0], 0, glyphHeight);  // the byte 0 shows as a blank
  std::memset(glyphs[32], 0, glyphHeight);
}

}  // namespace

bool parseConsoleFont(const std::vector<uint8_t>& file, GlyphTable& glyphs) {
  Font font;
  if (!parsePsf1(file, font) && !parsePsf2(file, font)) return false;
  takeGlyphs(font, glyphs);
  return true;
}

bool loadConsoleFont(const std::string& path, GlyphTable& glyphs) {
  std::vector<uint8_t> file;
  return readGzip(path, file) && parseConsoleFont(file, glyphs);
}

}  // namespace platform::graphics
