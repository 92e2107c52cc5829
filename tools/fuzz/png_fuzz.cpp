// Feeds arbitrary bytes to both decode entry points: neither may crash, read or write
// out of bounds, or disagree with the other about the code or the pixels.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "image/PngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> a(data, data + size), b(data, data + size);
    PngInfo infoA, infoB;
    std::unique_ptr<unsigned char[]> rgba;
    JtBitmap bitmap;
    const int codeA = decodePng(a.data(), a.size(), infoA, rgba);
    const int codeB = decodePngToBitmap(b.data(), b.size(), infoB, bitmap);
    if (codeA != codeB) std::abort();
    if (codeA != kPngOk) {
        if (rgba || bitmap.pixels) std::abort();
        return 0;
    }
    const uint64_t pixels = static_cast<uint64_t>(infoA.width) * infoA.height;
    if (pixels == 0) {
        if (rgba || bitmap.pixels) std::abort();
        return 0;
    }
    if (!rgba || !bitmap.pixels || static_cast<uint64_t>(bitmap.width) * bitmap.height != pixels) std::abort();
    for (uint64_t i = 0; i < pixels; ++i) {
        const unsigned char* p = rgba.get() + 4 * i;
        const uint32_t expected = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        if (bitmap.pixels[i] != expected) std::abort();
    }
    return 0;
}
