#pragma once
// A caption drawn once into the back buffer by prepare, on one line, centred in the
// label's rectangle in its font's colour. No snapshot, no state, no input.
//
// Editor thread only; the constructor allocates the copy of the text.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "controls/display/JtControl.h"

class JtFont;

// The longest caption kept: a skin line holds no more.
constexpr size_t kMaxCaption = 255;
// An owned copy of a caption, cut to kMaxCaption characters (a null text copies as
// empty); null only when memory ran out.
std::unique_ptr<char[]> copyCaption(const char* text);

class JtLabel : public JtControl {
public:
    // Copies the text with copyCaption; the font is the skin's.
    JtLabel(JtPlugin* plugin, const char* text, JtFont* font);

    void reset() override;
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    // False when the copy of the text could not be made.
    bool valid() const { return text_ != nullptr; }
    const char* text() const { return text_.get(); }
    JtFont* font() const { return font_; }

private:
    std::unique_ptr<char[]> text_;
    JtFont* font_;
};
