#pragma once
// A small PNG writer for the tool's renders: 8-bit RGB, no interlace, the image data
// in stored (uncompressed) deflate blocks. Large files, but nothing to get wrong,
// and any reader takes them. The product itself never writes images.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace skintool {

uint32_t crc32(const unsigned char* data, size_t size, uint32_t crc = 0);
uint32_t adler32(const unsigned char* data, size_t size);

// width x height words 0x00RRGGBB (the high byte is ignored), rows from the top.
// False for a size that is not positive or whose file could not be addressed.
bool encodePng(const uint32_t* pixels, int32_t width, int32_t height, std::vector<unsigned char>& out);

// encodePng into a file; false when the file cannot be written.
bool writePngFile(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height);

}  // namespace skintool
