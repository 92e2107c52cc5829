/*
 * Gives resources their names, checks their kind and finds the cell of a frame in an image laid
 * out as a grid. The bitmap-taking image constructor hands on to the sharing one, which swaps a
 * missing bitmap for a constant empty one, so later code dereferences bitmap_ without a null test.
 */
#include "skin/JtResource.h"

#include <new>
#include <utility>

#include "base/JtText.h"
#include "gui/JtPrimitives.h"
#include "skin/JtFont.h"

void JtResource::setName(const char* name) { jtCopyText(name_, name); }

bool isResourceOfType(const JtResource* resource, const char* typeName) {
    return resource && jtEqualsNoCase(resource->typeName(), typeName);
}

namespace {

std::shared_ptr<const JtBitmap> orEmpty(std::shared_ptr<const JtBitmap> bitmap) {
    if (bitmap) return bitmap;
    // Points at one constant empty bitmap and owns nothing, so it cannot fail.
    static const JtBitmap empty;
    return std::shared_ptr<const JtBitmap>(std::shared_ptr<const JtBitmap>(), &empty);
}

std::shared_ptr<const JtBitmap> share(JtBitmap&& bitmap) {
    try {
        return std::make_shared<const JtBitmap>(std::move(bitmap));
    } catch (const std::bad_alloc&) {
        // orEmpty turns this null into the empty bitmap, so running out of memory here gives an
        // image that draws nothing.
        return nullptr;
    }
}

}  // namespace

JtImageResource::JtImageResource(JtBitmap&& bitmap, int32_t frameWidth, int32_t frameHeight,
                                 int32_t frameCount)
    : JtImageResource(share(std::move(bitmap)), frameWidth, frameHeight, frameCount) {}

// rows_ and columns_ read bitmap_, so it must stay declared before them. Division drops partial
// cells: a width of 100 with frames 30 wide gives 3 columns.
JtImageResource::JtImageResource(std::shared_ptr<const JtBitmap> bitmap, int32_t frameWidth,
                                 int32_t frameHeight, int32_t frameCount)
    : bitmap_(orEmpty(std::move(bitmap))),
      frameWidth_(frameWidth),
      frameHeight_(frameHeight),
      frameCount_(frameCount),
      rows_(frameHeight > 0 ? bitmap_->height / frameHeight : 0),
      columns_(frameWidth > 0 ? bitmap_->width / frameWidth : 0) {}

bool JtImageResource::frameRect(int32_t index, JtRect& out) const {
    if (!bitmap_->pixels || bitmap_->width <= 0 || bitmap_->height <= 0) return false;
    if (frameWidth_ <= 0 || frameHeight_ <= 0) return false;
    // rows and columns are at most the bitmap size, so the product fits in 64 bits.
    const int64_t cells = int64_t{rows_} * columns_;
    // Without a whole row or column cells is 0 and every index fails, so the division below never
    // sees columns_ at 0.
    if (cells < frameCount_ || index < 0 || index >= cells) return false;
    // Frames run row by row: with 3 columns, index 4 is column 1, row 1.
    const int32_t column = index % columns_;
    const int32_t row = index / columns_;
    out.left = column * frameWidth_;
    out.top = row * frameHeight_;
    out.right = out.left + frameWidth_;
    out.bottom = out.top + frameHeight_;
    return true;
}

void JtImageResource::drawFrame(JtSurface& surface, int32_t index) const {
    JtRect source;
    if (!frameRect(index, source)) return;
    blitBitmap(surface, bitmap_.get(), source, JtPoint{});
}

JtFontResource::JtFontResource(std::unique_ptr<JtFont> font) : font_(std::move(font)) {}
// Defined here because destroying font_ needs the complete JtFont, which the header only declares.
JtFontResource::~JtFontResource() = default;
