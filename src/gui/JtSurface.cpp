/*
 * Keeps the surface's size and viewport, leaving pixel memory and clip region to the build's
 * create, destroy, clearClip and applyClip. Each viewport change clears the old clip before a new
 * one is set.
 */
#include "gui/JtSurface.h"

#include <algorithm>

JtSurface::JtSurface(int32_t width, JtDeviceContext windowDc, int32_t height) : width_(width), height_(height) {
    create(windowDc);
    if (!pixels_) width_ = height_ = 0;
    resetViewport();
}

JtSurface::JtSurface(int32_t width, int32_t height) : JtSurface(width, nullptr, height) {}

JtSurface::~JtSurface() {
    // The clip goes first, because clearClip works through platform_, which destroy frees.
    clearClip();
    resetViewport();
    destroy();
}

void JtSurface::setViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
    clearClip();
    originX_ = std::clamp(x, int32_t{0}, width_);
    originY_ = std::clamp(y, int32_t{0}, height_);
    // A negative size would make a region reaching left of or above the origin.
    viewportWidth_ = std::max(int32_t{0}, std::min(w, width_ - originX_));
    // Uses the clamped origin: height 100, y 90 and h 20 leave 10 rows.
    viewportHeight_ = std::max(int32_t{0}, std::min(h, height_ - originY_));
    applyClip();
}

void JtSurface::resetViewport() {
    clearClip();
    originX_ = 0;
    originY_ = 0;
    viewportWidth_ = width_;
    viewportHeight_ = height_;
}
