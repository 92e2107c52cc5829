#ifdef _WIN32
#error "the native surface is for builds without GDI; Windows uses gui/win32"
#endif
#include <memory>
#include <new>

#include "gui/JtSurface.h"

// No device context natively: the surface is its buffer.
struct JtSurface::Platform {
    std::unique_ptr<uint32_t[]> buffer;
};

namespace {
// The same limit the bitmaps use: the word count stays far from any size overflow.
constexpr uint64_t maxPixels = uint64_t{1} << 30;
}  // namespace

void JtSurface::create(JtDeviceContext) {
    if (width_ <= 0 || height_ <= 0) return;
    const uint64_t count = static_cast<uint64_t>(width_) * static_cast<uint64_t>(height_);
    if (count >= maxPixels) return;
    platform_ = new (std::nothrow) Platform;
    if (!platform_) return;
    platform_->buffer.reset(new (std::nothrow) uint32_t[static_cast<size_t>(count)]());
    pixels_ = platform_->buffer.get();
}

void JtSurface::destroy() {
    pixels_ = nullptr;
    delete platform_;
    platform_ = nullptr;
}

void JtSurface::clearClip() {}
void JtSurface::applyClip() {}

JtDeviceContext JtSurface::deviceContext() const { return nullptr; }
