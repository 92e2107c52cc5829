#pragma once
// The font interface text-drawing controls use, and the GDI font a DefFont line
// declares. Fonts are created while the skin loads and used by the editor's
// thread while painting; they never lock.
#include <cstdint>

#include "base/JtGeometry.h"
#include "gui/JtTextGdi.h"

class JtFont {
public:
    static constexpr int32_t kAlignLeft = 0;
    static constexpr int32_t kAlignCentre = 1;
    static constexpr int32_t kAlignRight = 2;

    virtual ~JtFont() = default;
    virtual int32_t getHeight() const = 0;
    // The GDI font the font owns (a text box shows its text with it); may be null.
    virtual JtFontHandle getHandle() const = 0;
    // Width in pixels of the text on one line.
    virtual int32_t textWidth(JtSurface& surface, const char* text) = 0;
    // Draws the text on one line in the box (x, y, w, h) of the surface's current
    // viewport, aligned by align (0 left, 1 centred, 2 right; other values left)
    // and always centred vertically.
    virtual void drawText(JtSurface& surface, const char* text, int32_t x, int32_t y, int32_t w, int32_t h,
                          int32_t align) = 0;
    virtual void drawTextInRect(JtSurface& surface, const char* text, const JtRect& rect, int32_t align);
};

// A system font chosen by GDI from the family (swiss) and the OEM character set,
// drawn in the colour of a colour resource (its alpha is not used).
class JtDefFont : public JtFont {
public:
    JtDefFont(int32_t size, const JtColour& colour);
    ~JtDefFont() override;
    JtDefFont(const JtDefFont&) = delete;
    JtDefFont& operator=(const JtDefFont&) = delete;

    int32_t getHeight() const override { return height_; }
    JtFontHandle getHandle() const override { return handle_; }
    int32_t textWidth(JtSurface& surface, const char* text) override;
    void drawText(JtSurface& surface, const char* text, int32_t x, int32_t y, int32_t w, int32_t h,
                  int32_t align) override;

    const JtColour& colour() const { return colour_; }

private:
    JtColour colour_;
    int32_t height_;
    JtFontHandle handle_ = nullptr;
};
