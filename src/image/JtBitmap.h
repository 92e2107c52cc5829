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
    bool allocate(int32_t w, int32_t h) { return make(w, h, true); }

    // As allocate, but the pixels are left as they come, for a writer that sets every
    // one of them: clearing them first would be a pass over memory for nothing.
    bool allocateForOverwrite(int32_t w, int32_t h) { return make(w, h, false); }

    uint32_t* row(int32_t y) { return pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(width); }
    const uint32_t* row(int32_t y) const {
        return pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(width);
    }

private:
    bool make(int32_t w, int32_t h, bool zeroed) {
        pixels.reset();
        width = height = 0;
        if (w <= 0 || h <= 0) return false;
        const uint64_t count = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
        if (count >= (uint64_t{1} << 30) || count > SIZE_MAX / sizeof(uint32_t)) return false;
        const size_t n = static_cast<size_t>(count);
        pixels.reset(zeroed ? new (std::nothrow) uint32_t[n]() : new (std::nothrow) uint32_t[n]);
        if (!pixels) return false;
        width = w;
        height = h;
        return true;
    }
};
