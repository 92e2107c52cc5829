/*
 * Paints a page button as one filled box with a centred caption, and only when its look has
 * changed. A skin line becomes a control in create, reset fits the box to the size, and each draw
 * compares the base's shown and pressed states with those of the last paint. Both reset and
 * prepare set redraw_, which makes the next draw paint whatever the states are.
 */
#include "controls/input/JtDefPageSel.h"

#include <new>
#include <utility>

#include "controls/display/DrawnBox.h"
#include "controls/input/JtInputArgs.h"
#include "controls/input/JtLabel.h"
#include "skin/JtControlFactory.h"
#include "skin/JtFont.h"
#include "skin/JtLineReader.h"

JtDefPageSel::JtDefPageSel(JtPlugin* plugin, int32_t page, std::unique_ptr<char[]> caption, JtFont* font,
                           const JtColour& offColour, const JtColour& onColour, const JtColour& pressedColour)
    : JtPageSelBase(plugin, page),
      caption_(std::move(caption)),
      font_(font),
      offColour_(offColour),
      onColour_(onColour),
      pressedColour_(pressedColour) {}

JtControl* JtDefPageSel::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 6)) return nullptr;
    const int32_t page = readSkinInteger(args[1]);
    JtFont* font = jt::input::findFont(skin, args[2]);
    JtColour off, on, pressed;
    if (page < 1 || !font || !jt::input::findColour(skin, args[3], off) ||
        !jt::input::findColour(skin, args[4], on) || !jt::input::findColour(skin, args[5], pressed))
        return nullptr;
    // Copied only once the page, font and colours have passed; the unique_ptr frees the copy if
    // the allocation below fails.
    std::unique_ptr<char[]> caption = copyCaption(args[0]);
    if (!caption) return nullptr;
    return new (std::nothrow) JtDefPageSel(plugin, page, std::move(caption), font, off, on, pressed);
}

void JtDefPageSel::reset() {
    JtPageSelBase::reset();
    box_ = jt::box::normalised(0, 0, width(), height());
    redraw_ = true;
}

void JtDefPageSel::prepare(JtSurface&) { redraw_ = true; }

void JtDefPageSel::draw(JtSurface& surface) {
    const bool selected = isShown();
    const bool isPressed = pressed();
    if (selected == selectedDrawn_ && isPressed == pressedDrawn_ && !redraw_) return;
    // Pressed is tested first, so a press shows even on the button whose page is already shown.
    jt::box::fill(surface, box_, isPressed ? pressedColour_ : selected ? onColour_ : offColour_);
    font_->drawTextInRect(surface, caption_.get(), box_, JtFont::kAlignCentre);
    selectedDrawn_ = selected;
    pressedDrawn_ = isPressed;
    redraw_ = false;
}
