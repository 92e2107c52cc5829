#pragma once
// A plain owned pixel buffer: width x height words 0xAARRGGBB (bytes blue, green,
// red, alpha in memory), rows from the top without gaps.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

struct JtBitmap {
    std::unique_ptr<uint32_t[]> pixels;
    int32_t width = 0;
    int32_t height = 0;

    // Allocates a zeroed w x h buffer; false (and an empty bitmap) when the size is
    // not positive, too large, or cannot be allocated.
    bool allocate(int32_t w, int32_t h) {
        pixels.reset();
        width = height = 0;
        if (w <= 0 || h <= 0) return false;
        const uint64_t count = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
        if (count >= (uint64_t{1} << 30) || count > SIZE_MAX / sizeof(uint32_t)) return false;
        pixels.reset(new (std::nothrow) uint32_t[static_cast<size_t>(count)]());
        if (!pixels) return false;
        width = w;
        height = h;
        return true;
    }

    uint32_t* row(int32_t y) { return pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(width); }
    const uint32_t* row(int32_t y) const {
        return pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(width);
    }
};
