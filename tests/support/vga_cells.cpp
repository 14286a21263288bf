// The test's own reading of the console font and its cell comparison.
#include "support/vga_cells.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/screen/screen.h"
#include "platform/text/cp437.h"
#include "platform/text/utf8.h"

namespace tovrin_test {
namespace {

// Builds the dots an 80x25 text screen should show and lists the cells where a picture departs
// from them. VgaFont::load must succeed first, as it fills the glyph rows that dots widens to
// nine. screenBytes or modelBytes supplies 2000 bytes, row after row, centred supplies the
// screen's place, and differingCells brings these together with the picture. Code page 437 links
// bytes to characters both for the font and for the text.
constexpr uint32_t grey = 0xAAAAAA;

// A file that cannot be opened gives no bytes, and a read error ends the loop with those read so
// far, so load has to check lengths itself.
std::vector<uint8_t> gunzip(const std::string& path) {
  std::vector<uint8_t> out;
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  uint8_t chunk[4096];
  for (int n; (n = gzread(f, chunk, sizeof chunk)) > 0;) out.insert(out.end(), chunk, chunk + n);
  gzclose(f);
  return out;
}

uint32_t le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// UTF-8 characters of a string, in order.
std::vector<char32_t> characters(const std::string& text) {
  std::vector<char32_t> out;
  platform::utf8::Decoder decoder;
  for (std::size_t i = 0; i < text.size();) {
    const auto step = decoder.add(static_cast<uint8_t>(text[i]));
    // A byte that breaks a character is given to the decoder again, since it may begin the next
    // one.
    if (step != platform::utf8::Decoder::Step::broken) ++i;
    if (step == platform::utf8::Decoder::Step::character) out.push_back(decoder.value());
  }
  return out;
}

}  // namespace

bool VgaFont::load(const std::string& path) {
  const std::vector<uint8_t> f = gunzip(path);
  std::size_t count = 0, size = 0, at = 0;
  bool table = false, psf2 = false;
  if (f.size() >= 4 && f[0] == 0x36 && f[1] == 0x04) {
    count = (f[2] & 1) ? 512 : 256;
    table = (f[2] & 2) != 0;
    size = f[3];
    at = 4;
  } else if (f.size() >= 32 && le32(f.data()) == 0x864AB572) {
    psf2 = true;
    at = le32(&f[8]);
    table = (le32(&f[12]) & 1) != 0;
    count = le32(&f[16]);
    size = le32(&f[20]);
  } else {
    return false;
  }
  // glyphs_ holds 16 rows a glyph, so other heights are refused, as is a file that ends before its
  // last glyph.
  if (size != 16 || f.size() < at + count * size) return false;
  // The Unicode table: the first glyph that shows each character.
  std::map<char32_t, std::size_t> glyphOf;
  std::size_t p = at + count * size, glyph = 0;
  bool sequence = false;
  while (table && glyph < count && p < f.size()) {
    if (!psf2) {
      if (p + 1 >= f.size()) break;
      const uint16_t u = static_cast<uint16_t>(f[p] | f[p + 1] << 8);
      p += 2;
      // 0xFFFF ends a glyph's entries; 0xFFFE begins its sequences of several characters, which
      // are skipped up to that end.
      if (u == 0xFFFF)
        ++glyph, sequence = false;
      else if (u == 0xFFFE)
        sequence = true;
      else if (!sequence)
        glyphOf.emplace(u, glyph);
    } else {
      const uint8_t b = f[p];
      if (b == 0xFF || b == 0xFE) {
        ++p;
        if (b == 0xFF)
          ++glyph, sequence = false;
        else
          sequence = true;
        continue;
      }
      // The lead byte and the continuation bytes (10xxxxxx) after it make one character.
      std::size_t end = p + 1;
      while (end < f.size() && (f[end] & 0xC0) == 0x80) ++end;
      const std::vector<char32_t> c = characters(std::string(f.data() + p, f.data() + end));
      if (!sequence && !c.empty()) glyphOf.emplace(c[0], glyph);
      p = end;
    }
  }
  for (int b = 0; b < 256; ++b) {
    std::size_t index = static_cast<std::size_t>(b);
    // Byte 0xC4, for example, is looked up as U+2500. Without a table, or for a character it
    // lacks, the byte itself is the glyph's index.
    if (!glyphOf.empty()) {
      const auto found = glyphOf.find(platform::cp437::toUnicode(static_cast<uint8_t>(b)));
      if (found != glyphOf.end()) index = found->second;
    }
    if (index >= count) index = 0;
    std::memcpy(glyphs_[b], &f[at + index * size], 16);
  }
  // Bytes 0 and 32 are blank whatever the font draws for them.
  std::memset(glyphs_[0], 0, 16);
  std::memset(glyphs_[32], 0, 16);
  return true;
}

// A glyph row 0x81 becomes 0x102, its ninth dot dark; for bytes 0xC0-0xDF bit 0 is copied too,
// giving 0x103. y must be 0-15.
uint16_t VgaFont::dots(uint8_t byte, int y) const {
  const uint16_t eight = static_cast<uint16_t>(glyphs_[byte][y] << 1);
  return byte >= 0xC0 && byte <= 0xDF ? eight | (glyphs_[byte][y] & 1) : eight;
}

void writeEveryByte(int row) {
  for (int b = 0; b < 256; ++b) {
    // Four rows are filled, row to row + 3: byte 200 goes to column 9 of row + 3.
    platform::screen::setCursor(b % 64 + 1, b / 64 + row);
    const bool control = b == 7 || b == 8 || b == 9 || b == 10 || b == 13;
    platform::screen::put(control ? '#' : static_cast<uint8_t>(b));
  }
}

std::vector<uint8_t> modelBytes() {
  std::vector<uint8_t> bytes;
  for (int row = 1; row <= 25; ++row) {
    const uint8_t* cells = platform::screen::rowCells(row);
    bytes.insert(bytes.end(), cells, cells + 80);
  }
  return bytes;
}

std::vector<uint8_t> screenBytes(const std::vector<std::string>& rows) {
  std::vector<uint8_t> bytes(80 * 25, ' ');
  for (std::size_t r = 0; r < rows.size() && r < 25; ++r) {
    const std::vector<char32_t> c = characters(rows[r]);
    for (std::size_t i = 0; i < c.size() && i < 80; ++i) {
      const uint8_t byte = platform::cp437::fromUnicode(c[i]);
      // fromUnicode's 0 is taken as "no such character" and shown as '?'.
      bytes[r * 80 + i] = byte != 0 ? byte : '?';
    }
  }
  return bytes;
}

Placement centred(int width, int height) {
  Placement at;
  // 1280x1024 gives min(1, 2) = 1, left 280 and top 312. A picture 640 wide gives 0, raised to 1,
  // and left becomes -40.
  at.scale = std::max(1, std::min(width / 720, height / 400));
  at.left = (width - 720 * at.scale) / 2;
  at.top = (height - 400 * at.scale) / 2;
  return at;
}

std::vector<std::string> differingCells(const PngImage& picture, const VgaFont& font,
                                        const std::vector<uint8_t>& bytes, const Placement& at) {
  std::vector<std::string> differing;
  const int s = at.scale;
  // Outside the picture the value is neither grey nor black, so a cell that is cut off counts as
  // different.
  auto pixel = [&](int x, int y) -> uint32_t {
    return x >= 0 && y >= 0 && x < picture.width && y < picture.height ? picture.at(x, y)
                                                                       : 0xFFFFFFFF;
  };
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const uint8_t byte = bytes[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
      const bool cursor = column == at.cursorColumn && row == at.cursorRow;
      bool same = true;
      for (int y = 0; y < 16 * s && same; ++y) {
        const uint16_t dots = cursor && y / s >= 14 ? 0x1FF : font.dots(byte, y / s);
        for (int x = 0; x < 9 * s && same; ++x) {
          // At scale 2, x 0 and 1 both test bit 8, the leftmost dot.
          const uint32_t want = (dots & (0x100 >> (x / s))) != 0 ? grey : 0;
          same = pixel(at.left + (column - 1) * 9 * s + x, at.top + (row - 1) * 16 * s + y) == want;
        }
      }
      if (!same) differing.push_back(std::to_string(column) + "," + std::to_string(row));
    }
  }
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const bool inside =
          x >= at.left && y >= at.top && x < at.left + 720 * s && y < at.top + 400 * s;
      // One stray pixel is enough: "outside" is added once, after the cells.
      if (!inside && picture.at(x, y) != 0) {
        differing.push_back("outside");
        return differing;
      }
    }
  }
  return differing;
}

}  // namespace tovrin_test
