#pragma once
// What AddResource lines declare: images with a frame grid, colours and fonts.
// Resources are created while the skin loads, owned by the skin and read by the
// editor's thread while painting; nothing here locks.
#include <cstdint>
#include <memory>

#include "base/JtGeometry.h"
#include "image/JtBitmap.h"

class JtFont;
class JtSurface;

class JtResource {
public:
    static constexpr int32_t kMaxNameLength = 24;

    virtual ~JtResource() = default;
    // "JtImageResource", "JtColourResource" or "JtFontResource"; compare it without
    // regard to case before using a resource as a kind.
    virtual const char* typeName() const = 0;

    const char* name() const { return name_; }
    // Keeps the first 24 characters.
    void setName(const char* name);

private:
    char name_[kMaxNameLength + 1] = {};
};

// True when the resource exists and is of the kind named by typeName.
bool isResourceOfType(const JtResource* resource, const char* typeName);

class JtImageResource : public JtResource {
public:
    static constexpr const char* kTypeName = "JtImageResource";

    // Takes the bitmap; the grid is derived from its size and the frame size.
    JtImageResource(JtBitmap&& bitmap, int32_t frameWidth, int32_t frameHeight, int32_t frameCount);
    // Shares an immutable bitmap (an embedded image decoded once for every instance);
    // null is an image without pixels.
    JtImageResource(std::shared_ptr<const JtBitmap> bitmap, int32_t frameWidth, int32_t frameHeight,
                    int32_t frameCount);
    const char* typeName() const override { return kTypeName; }

    // Draws frame index at (0, 0) of the surface's viewport; nothing for an index
    // outside the grid, a grid that cannot hold frameCount frames, or no bitmap.
    void drawFrame(JtSurface& surface, int32_t index) const;

    const JtBitmap& bitmap() const { return *bitmap_; }
    int32_t frameWidth() const { return frameWidth_; }
    int32_t frameHeight() const { return frameHeight_; }
    int32_t frameCount() const { return frameCount_; }
    int32_t rows() const { return rows_; }
    int32_t columns() const { return columns_; }
    // Source rectangle of a frame within the grid; false for an index the grid
    // does not draw.
    bool frameRect(int32_t index, JtRect& out) const;

private:
    // Never null: an image without pixels holds an empty bitmap.
    std::shared_ptr<const JtBitmap> bitmap_;
    int32_t frameWidth_;
    int32_t frameHeight_;
    int32_t frameCount_;
    int32_t rows_;
    int32_t columns_;
};

class JtColourResource : public JtResource {
public:
    static constexpr const char* kTypeName = "JtColourResource";

    explicit JtColourResource(const JtColour& colour) : colour_(colour) {}
    const char* typeName() const override { return kTypeName; }
    const JtColour& colour() const { return colour_; }

private:
    JtColour colour_;
};

class JtFontResource : public JtResource {
public:
    static constexpr const char* kTypeName = "JtFontResource";

    explicit JtFontResource(std::unique_ptr<JtFont> font);
    ~JtFontResource() override;
    const char* typeName() const override { return kTypeName; }
    JtFont* font() const { return font_.get(); }

private:
    std::unique_ptr<JtFont> font_;
};
