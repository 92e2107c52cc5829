/*
 * Draws a captioned page selector in one of three fills, chosen from the press state and the page
 * now shown. The page number is fixed at creation, while the selected state is asked for at each
 * draw. selectedDrawn_ remembers what the last paint showed.
 */
#include "controls/input/JtTextPageSel.h"

#include <new>
#include <utility>

#include "skin/JtControlFactory.h"
#include "skin/JtLineReader.h"

JtTextPageSel::JtTextPageSel(JtPlugin* plugin, int32_t page, JtCaptionBox box, const JtColour& offColour,
                             const JtColour& onColour, const JtColour& pressedColour)
    : JtPageSelBase(plugin, page),
      box_(std::move(box)),
      offColour_(offColour),
      onColour_(onColour),
      pressedColour_(pressedColour) {}

JtControl* JtTextPageSel::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 7)) return nullptr;
    // The number is not checked: only a wrong argument count, an invalid box or a failed
    // allocation gives null.
    const int32_t page = readSkinInteger(args[0]);
    JtColour fills[3];
    JtCaptionBox box = JtCaptionBox::read(skin, args, fills, 3);
    if (!box.valid()) return nullptr;
    return new (std::nothrow) JtTextPageSel(plugin, page, std::move(box), fills[0], fills[1], fills[2]);
}

void JtTextPageSel::reset() {
    JtPageSelBase::reset();
    box_.layout(width(), height());
}

void JtTextPageSel::prepare(JtSurface& surface) {
    box_.drawFrame(surface);
    markDirty();
}

void JtTextPageSel::draw(JtSurface& surface) {
    const bool selected = isShown();
    // The page can change without a press on this control, so the state is compared with the last
    // one drawn.
    if (!beginPaint(surface, selected != selectedDrawn_)) return;
    // A held button keeps pressedColour even once its page is shown.
    box_.drawInner(surface, pressed() ? pressedColour_ : selected ? onColour_ : offColour_);
    selectedDrawn_ = selected;
    endPaint();
}
