/*
 * Backs the surface with a DIB section selected into a memory device context, so GDI and direct
 * writes through pixels_ reach the same memory. create may stop part way; destroy then releases
 * whichever handles were made.
 */
#ifndef _WIN32
#error "the DIB-section surface needs Windows; native builds use gui/portable"
#endif
#include <windows.h>

#include <new>

#include "gui/JtSurface.h"

struct JtSurface::Platform {
    BITMAPINFO info{};
    HBITMAP dib = nullptr;
    HDC dc = nullptr;
    HRGN clip = nullptr;
    // The bitmap the context held at first, put back before the DIB is deleted.
    HGDIOBJ saved = nullptr;
};

namespace {
// biSizeImage is a 32-bit field; larger surfaces are refused like a failed DIB section.
constexpr uint64_t maxBytes = uint64_t{1} << 30;
}  // namespace

void JtSurface::create(JtDeviceContext windowDc) {
    platform_ = new (std::nothrow) Platform;
    if (!platform_) return;
    Platform& p = *platform_;
    HDC window = static_cast<HDC>(windowDc);
    // A null windowDc gives a context compatible with the screen.
    p.dc = CreateCompatibleDC(window);

    BITMAPINFOHEADER& header = p.info.bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width_;
    header.biHeight = -height_;  // top-down rows
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    const uint64_t bytes =
        width_ > 0 && height_ > 0 ? static_cast<uint64_t>(width_) * static_cast<uint64_t>(height_) * 4u : 0;
    // pixels_ stays null here, which makes the constructor set the size to 0 x 0. A 16384 x 16384
    // surface needs exactly maxBytes and is refused.
    if (bytes == 0 || bytes >= maxBytes || !p.dc) return;
    header.biSizeImage = static_cast<DWORD>(bytes);

    void* bits = nullptr;
    // RGB colours use no palette, so any DC will do; the memory DC is at hand.
    p.dib = CreateDIBSection(p.dc, &p.info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!p.dib || !bits) return;
    p.saved = SelectObject(p.dc, p.dib);
    pixels_ = static_cast<uint32_t*>(bits);
}

void JtSurface::destroy() {
    pixels_ = nullptr;
    if (!platform_) return;
    Platform& p = *platform_;
    // GDI does not delete a bitmap that is still selected into a context, so the order is
    // deselect, delete the bitmap, delete the context.
    if (p.dc && p.saved) SelectObject(p.dc, p.saved);
    if (p.dib) DeleteObject(p.dib);
    if (p.dc) DeleteDC(p.dc);
    delete platform_;
    platform_ = nullptr;
}

void JtSurface::clearClip() {
    if (!platform_ || !platform_->clip) return;
    // A null region removes clipping from the context.
    if (platform_->dc) SelectClipRgn(platform_->dc, nullptr);
    DeleteObject(platform_->clip);
    platform_->clip = nullptr;
}

void JtSurface::applyClip() {
    if (!platform_ || !platform_->dc) return;
    // Overwrites clip without freeing it, so clearClip must have run first, as setViewport
    // ensures. Region coordinates are the context's own, not relative to the viewport, and the
    // right and bottom sides are exclusive.
    platform_->clip =
        CreateRectRgn(originX_, originY_, originX_ + viewportWidth_, originY_ + viewportHeight_);
    if (platform_->clip) SelectClipRgn(platform_->dc, platform_->clip);
}

JtDeviceContext JtSurface::deviceContext() const { return platform_ ? platform_->dc : nullptr; }
