// PNG reading with libpng's simplified interface.
#include "support/png_image.h"

#include <png.h>

namespace tovrin_test {

// Decodes a PNG in two libpng steps, first the header for the size, then the pixels. image is
// touched only after both succeed, so a false return leaves it unchanged.
bool readPng(const std::string& path, PngImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGB;
  // The size depends on format, which must be set before this.
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return false;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    // Bytes 0x12, 0x34, 0x56 become 0x123456.
    image.pixels[i] =
        (uint32_t{rgb[i * 3]} << 16) | (uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
  }
  return true;
}

}  // namespace tovrin_test
