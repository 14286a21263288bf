// The PNG writer over zlib: the signature, the header chunk, the rows each
// behind the filter byte 0 (none) deflated into one data chunk, and the end
// chunk, every chunk with its CRC. Written here rather than by libpng, which
// brings the math library into every start of the program.
#include "platform/graphics/png_writer.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace platform::graphics {
namespace {

void putBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void putChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data,
              std::size_t size) {
  putBigEndian(out, static_cast<uint32_t>(size));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(size + 4));
  putBigEndian(out, static_cast<uint32_t>(crc));
}

// The whole file, or nothing when the image cannot be one.
std::vector<uint8_t> encodePng(const uint8_t* rgb, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  std::vector<uint8_t> filtered(static_cast<std::size_t>(height) * (rowBytes + 1));
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    uint8_t* row = filtered.data() + y * (rowBytes + 1);
    row[0] = 0;
    std::memcpy(row + 1, rgb + y * rowBytes, rowBytes);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK)
    return {};

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  putBigEndian(header, static_cast<uint32_t>(width));
  putBigEndian(header, static_cast<uint32_t>(height));
  // 8 bits a sample, RGB, deflate, the adaptive filter set, no interlace
  header.insert(header.end(), {8, 2, 0, 0, 0});
  putChunk(file, "IHDR", header.data(), header.size());
  putChunk(file, "IDAT", packed.data(), packedSize);
  putChunk(file, "IEND", nullptr, 0);
  return file;
}

}  // namespace

bool writeRgbPng(const std::string& path, const uint8_t* rgb, int width, int height) {
  const std::vector<uint8_t> png = encodePng(rgb, width, height);
  if (png.empty()) return false;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace platform::graphics
