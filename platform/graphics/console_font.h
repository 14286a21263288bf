// The console font: the system's VGA font file (PSF1 or PSF2 with 8x16
// glyphs, gzip-compressed or plain) read into a table of glyphs by CP437
// byte. A font with a Unicode table gives each byte the glyph of its CP437
// character; one without gives each byte the glyph at its own index. The
// bytes 0 and 32 are blank whatever the font holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::graphics {

inline constexpr int glyphWidth = 8;
inline constexpr int glyphHeight = 16;

// One row a byte, the high bit the left pixel.
using GlyphTable = uint8_t[256][glyphHeight];

// The glyphs of a font file's bytes (already decompressed) into glyphs.
// False, with glyphs untouched, when it is not a PSF font of 8x16 glyphs.
bool parseConsoleFont(const std::vector<uint8_t>& file, GlyphTable& glyphs);  // out: glyphs

// The font file at path, read and parsed. False, with glyphs untouched, when
// it cannot be read, holds more than 1 MiB or is no such font.
bool loadConsoleFont(const std::string& path, GlyphTable& glyphs);  // out: glyphs

}  // namespace platform::graphics
