// The console font loader of graphics mode on any file: the bytes as they
// are, gzip-compressed, or compressed and then cut or damaged. A font is
// taken exactly when its bytes are a whole PSF1 or PSF2 font of 8x16 glyphs
// (at least one glyph, all of them present); then every character written
// to the screen is painted as one of the font's glyphs in the text colour
// on the background - the glyph at the character's own index when the font
// has no Unicode table - and the blank and the byte 0 as blanks. A file
// that is not taken paints nothing. The sanitizers watch every read of the
// file's bytes.
#include <zlib.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/screen/screen.h"
#include "platform/testing/testing.h"
#include "support/fuzz_support.h"

namespace {

namespace graphics = platform::graphics;
namespace screen = platform::screen;

constexpr int glyphBytes = graphics::cellHeight;

uint32_t le32(const std::string& b, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at + i]));
  };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

// Where the glyphs of a whole font lie, or none.
struct FontLayout {
  bool whole = false;
  std::size_t glyphsAt = 0;
  std::size_t count = 0;
  bool table = false;
};

FontLayout layoutOf(const std::string& b) {
  FontLayout f;
  if (b.size() >= 4 && b[0] == '\x36' && b[1] == '\x04') {
    f.count = (b[2] & 1) ? 512 : 256;
    f.glyphsAt = 4;
    f.table = (b[2] & 2) != 0;
    f.whole = b[3] == glyphBytes && b.size() >= 4 + f.count * glyphBytes;
  } else if (b.size() >= 32 && le32(b, 0) == 0x864AB572) {
    const uint64_t header = le32(b, 8), length = le32(b, 16);
    f.count = length;
    f.glyphsAt = header;
    f.table = (le32(b, 12) & 1) != 0;
    f.whole = header >= 32 && length >= 1 && le32(b, 20) == glyphBytes &&
              le32(b, 24) == glyphBytes && le32(b, 28) == 8 &&
              header + length * glyphBytes <= b.size();
  }
  return f;
}

std::string gzip(const std::string& bytes) {
  z_stream z{};
  fuzz::check(deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK);
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  fuzz::check(deflate(&z, Z_FINISH) == Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The painted cell of a character, as 16 rows of 8 bits; false when a pixel
// is neither the text colour nor the background.
bool paintedCell(int column, int row, std::string& bits) {
  bits.assign(glyphBytes, '\0');
  for (int y = 0; y < glyphBytes; ++y) {
    for (int x = 0; x < graphics::cellWidth; ++x) {
      const uint8_t p =
          graphics::pixel((column - 1) * graphics::cellWidth + x, (row - 1) * glyphBytes + y);
      if (p != 0 && p != graphics::textColour) return false;
      if (p != 0)
        bits[static_cast<std::size_t>(y)] =
            static_cast<char>(bits[static_cast<std::size_t>(y)] | (0x80 >> x));
    }
  }
  return true;
}

bool isControl(int b) { return b == 7 || b == 8 || b == 9 || b == 10 || b == 13; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::quietStderr(argc, argv);  // a font not taken is said on stderr
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const uint8_t how = in.byte();
  const uint16_t damageAt = static_cast<uint16_t>(in.word());
  const std::string font = in.rest();
  std::string file = font;
  bool known = true;  // whether the loader reads exactly the font's bytes
  switch (how % 3) {
    case 0: known = font.size() < 2 || font.substr(0, 2) != "\x1f\x8b"; break;  // read as it is
    case 1: file = gzip(font); break;
    default:
      file = gzip(font);
      if (how & 4) {
        file.resize(damageAt % (file.size() + 1));
      } else if (!file.empty()) {
        file[damageAt % file.size()] = static_cast<char>(file[damageAt % file.size()] ^ (how | 1));
      }
      known = false;
  }
  const std::string path = fuzz::scratchDirectory() + "/font";
  fuzz::writeFile(path, file);

  platform::testing::resetScreen();
  graphics::closeGraph();  // a fresh frame at the next open; cheaper than a reset
  platform::testing::setFontPath(path);
  graphics::registerDriver();
  int16_t driver = 0, mode = 0;
  graphics::initGraph(driver, mode, "");
  fuzz::check(graphics::isOpen());
  const FontLayout layout = layoutOf(font);
  if (known) fuzz::check(platform::testing::fontLoaded() == layout.whole);

  // Every byte but the control ones, each in a cell of its own.
  for (int b = 0; b < 256; ++b) {
    if (isControl(b)) continue;
    screen::setCursor(b % 80 + 1, b / 80 + 1);
    screen::put(static_cast<uint8_t>(b));
  }
  auto glyph = [&](std::size_t i) {
    return font.substr(layout.glyphsAt + i * glyphBytes, glyphBytes);
  };
  std::set<std::string> glyphs;
  if (known && layout.whole && layout.table) {
    for (std::size_t i = 0; i < layout.count; ++i) glyphs.insert(glyph(i));
  }
  std::string bits;
  for (int b = 0; b < 256; ++b) {
    if (isControl(b)) continue;
    fuzz::check(paintedCell(b % 80 + 1, b / 80 + 1, bits));
    const bool blank = bits == std::string(glyphBytes, '\0');
    if (!platform::testing::fontLoaded() || b == 0 || b == 32) {
      fuzz::check(blank);
      continue;
    }
    if (!known) continue;
    if (layout.table) {
      fuzz::check(glyphs.count(bits) == 1);
    } else {
      fuzz::check(
          bits ==
          glyph(static_cast<std::size_t>(b) < layout.count ? static_cast<std::size_t>(b) : 0));
    }
  }
  return 0;
}
