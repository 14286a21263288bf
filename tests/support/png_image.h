// Reading a PNG file back for tests of the graphics snapshot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovrin_test {

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
  uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// False when the file is not an 8-bit RGB PNG that libpng can read.
bool readPng(const std::string& path, PngImage& image);  // out: image

}  // namespace tovrin_test
