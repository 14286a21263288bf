// The PNG writer: an RGB image, three bytes a pixel row by row, written as
// an 8-bit RGB PNG file.
#pragma once

#include <cstdint>
#include <string>

namespace platform::graphics {

// False when the file cannot be created or written.
bool writeRgbPng(const std::string& path, const uint8_t* rgb, int width, int height);

}  // namespace platform::graphics
