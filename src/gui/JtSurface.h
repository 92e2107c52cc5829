#pragma once
// The back buffer every control draws into: width x height 32-bit words 0x00RRGGBB
// (bytes blue, green, red, 0 in memory), rows from the top without gaps, addressed as
// pixels()[y * width() + x]. One pixel view serves both builds: on Windows the words
// are the memory of a top-down DIB section selected into a memory device context (so
// GDI text and BitBlt work on the same pixels); natively the surface owns a plain
// buffer. The primitives (JtPrimitives.h) write the memory directly.
//
// The viewport is the rectangle a control may draw into: every primitive takes
// coordinates relative to its origin and never touches a pixel outside it. On Windows
// it is also the device context's clip region, so GDI text is cut the same way.
//
// Threads: user-interface thread only, like the window that owns it. Construction
// allocates; nothing else does. No locks.
#include <cstddef>
#include <cstdint>
#include <memory>

// An HDC on Windows; ignored by native builds.
using JtDeviceContext = void*;

class JtSurface {
public:
    // Supersampling used by fillShape on edge pixels: 4 x 4 samples per pixel.
    static constexpr int32_t samplesPerAxis = 4;
    static constexpr double sampleStep = 0.25;
    static constexpr double sampleWeight = 0.0625;

    // Windows: a memory device context compatible with windowDc holding a
    // width x height DIB section. Native builds allocate the buffer and ignore windowDc.
    // New pixels are 0 (black). When the pixel memory cannot be created (for example a
    // zero or negative size) the surface reports 0 x 0, has no pixels, and every
    // primitive on it draws nothing.
    JtSurface(int32_t width, JtDeviceContext windowDc, int32_t height);
    // The same with a device context compatible with the screen (tests, tools).
    JtSurface(int32_t width, int32_t height);
    virtual ~JtSurface();

    JtSurface(const JtSurface&) = delete;
    JtSurface& operator=(const JtSurface&) = delete;

    // Origin = (x, y) clamped to the surface (a negative x or y moves the rectangle to
    // the edge without reducing w or h); the size is cut at the right and bottom edges
    // (a negative w or h gives an empty viewport). Replaces the GDI clip region.
    void setViewport(int32_t x, int32_t y, int32_t w, int32_t h);
    // Whole surface, no clip region.
    void resetViewport();

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    uint32_t* pixels() { return pixels_; }
    const uint32_t* pixels() const { return pixels_; }
    int32_t originX() const { return originX_; }
    int32_t originY() const { return originY_; }
    int32_t viewportWidth() const { return viewportWidth_; }
    int32_t viewportHeight() const { return viewportHeight_; }

    // Surface coordinates (not viewport); callers keep 0 <= x < width, 0 <= y < height.
    uint32_t pixelAt(int32_t x, int32_t y) const {
        return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    }

    // The memory device context with the DIB section selected (an HDC for BitBlt and
    // text); null natively or when creation failed.
    JtDeviceContext deviceContext() const;

private:
    struct Platform;

    // Per build (win32/ or portable/): make and free the pixel memory, drop and set
    // the clip region of the current viewport.
    void create(JtDeviceContext windowDc);
    void destroy();
    void clearClip();
    void applyClip();

    int32_t width_ = 0;
    int32_t height_ = 0;
    uint32_t* pixels_ = nullptr;
    Platform* platform_ = nullptr;  // owned; defined by the build's implementation
    int32_t originX_ = 0;
    int32_t originY_ = 0;
    int32_t viewportWidth_ = 0;
    int32_t viewportHeight_ = 0;
};
