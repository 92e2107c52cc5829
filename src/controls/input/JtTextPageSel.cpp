#include "controls/input/JtTextPageSel.h"

#include <new>
#include <utility>

#include "controls/display/DrawnBox.h"
#include "controls/input/JtInputArgs.h"
#include "controls/input/JtLabel.h"
#include "skin/JtControlFactory.h"
#include "skin/JtFont.h"
#include "skin/JtLineReader.h"

JtTextPageSel::JtTextPageSel(JtPlugin* plugin, int32_t page, std::unique_ptr<char[]> caption, JtFont* font,
                             const JtColour& frameColour, const JtColour& offColour, const JtColour& onColour,
                             const JtColour& pressedColour)
    : JtPageSelBase(plugin, page),
      caption_(std::move(caption)),
      font_(font),
      frameColour_(frameColour),
      offColour_(offColour),
      onColour_(onColour),
      pressedColour_(pressedColour) {}

JtControl* JtTextPageSel::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 7)) return nullptr;
    const int32_t page = readSkinInteger(args[0]);
    JtFont* font = jt::input::findFont(skin, args[2]);
    JtColour frame, off, on, pressed;
    if (!font || !jt::input::findColour(skin, args[3], frame) || !jt::input::findColour(skin, args[4], off) ||
        !jt::input::findColour(skin, args[5], on) || !jt::input::findColour(skin, args[6], pressed))
        return nullptr;
    std::unique_ptr<char[]> caption = copyCaption(args[1]);
    if (!caption) return nullptr;
    return new (std::nothrow) JtTextPageSel(plugin, page, std::move(caption), font, frame, off, on, pressed);
}

void JtTextPageSel::reset() {
    JtPageSelBase::reset();
    outer_ = jt::box::normalised(0, 0, width(), height());
    inner_ = jt::box::normalised(2, 2, int64_t{width()} - 2, int64_t{height()} - 2);
}

void JtTextPageSel::prepare(JtSurface& surface) {
    jt::box::fill(surface, outer_, frameColour_);
    markDirty();
}

void JtTextPageSel::draw(JtSurface& surface) {
    const bool selected = isShown();
    if (!beginPaint(surface, selected != selectedDrawn_)) return;
    jt::box::fill(surface, inner_, pressed() ? pressedColour_ : selected ? onColour_ : offColour_);
    font_->drawTextInRect(surface, caption_.get(), inner_, JtFont::kAlignCentre);
    selectedDrawn_ = selected;
    endPaint();
}
