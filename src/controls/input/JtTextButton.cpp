/*
 * Draws a captioned box that lights up with its parameter, on top of the press handling inherited
 * from JtButtonBase. Skin arguments become a button or null in create. After that reset lays the
 * box out, prepare paints its frame, and draw fills the inside.
 */
#include "controls/input/JtTextButton.h"

#include <new>
#include <utility>

#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"

JtTextButton::JtTextButton(JtPlugin* plugin, int32_t parameter, JtCaptionBox box, const JtColour& offColour,
                           const JtColour& onColour)
    : JtButtonBase(plugin, parameter), box_(std::move(box)), offColour_(offColour), onColour_(onColour) {}

JtControl* JtTextButton::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 6) || !plugin) return nullptr;
    const int32_t parameter = JtControl::findParameter(plugin, args[0]);
    if (parameter < 0) return nullptr;
    JtColour fills[2];
    JtCaptionBox box = JtCaptionBox::read(skin, args, fills, 2);
    if (!box.valid()) return nullptr;
    // fills holds the off colour first, then the on colour; a failed allocation gives null, just
    // like a rejected argument.
    return new (std::nothrow) JtTextButton(plugin, parameter, std::move(box), fills[0], fills[1]);
}

void JtTextButton::reset() {
    JtButtonBase::reset();
    box_.layout(width(), height());
    markDirty();
}

void JtTextButton::prepare(JtSurface& surface) {
    box_.drawFrame(surface);
    // The inside must be drawn again after a new frame, even if the lit state stays the same.
    markDirty();
}

void JtTextButton::draw(JtSurface& surface) {
    const bool lit = plugin()->readNormalised(parameter()) >= 0.5 || pressed();
    // Moves on one side of 0.5, such as 0.6 to 0.9, do not count as a change.
    if (!beginPaint(surface, lit != litDrawn_)) return;
    box_.drawInner(surface, lit ? onColour_ : offColour_);
    litDrawn_ = lit;
    endPaint();
}
