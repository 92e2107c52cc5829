/*
 * Builds one-line parameter rows out of child controls and paints the frame behind them. On each
 * reset the old children go, the rectangles are computed from the size, and new children are added
 * at those rectangles, so the order of these three steps matters. Painting and mouse routing of
 * the children are left to the compound base.
 */
#include "controls/input/JtField.h"

#include <new>

#include "controls/display/DrawnBox.h"
#include "controls/display/JtValue.h"
#include "controls/input/JtDefPot.h"
#include "controls/input/JtInputArgs.h"
#include "controls/input/JtLabel.h"
#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"
#include "skin/JtFont.h"
#include "skin/JtLineReader.h"

namespace {

// The frame shows this many pixels around and between the panels.
constexpr int32_t kInset = 2;

// Both rows take the same six arguments, so one template checks them and only the constructed type
// differs.
template <typename Field>
JtControl* createField(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 6) || !plugin) return nullptr;
    const int32_t parameter = JtControl::findParameter(plugin, args[0]);
    const int32_t labelWidth = readSkinInteger(args[1]);
    JtFont* font = jt::input::findFont(skin, args[2]);
    JtColour c1, c2, c3;
    if (parameter < 0 || labelWidth < 1 || !font || !jt::input::findColour(skin, args[3], c1) ||
        !jt::input::findColour(skin, args[4], c2) || !jt::input::findColour(skin, args[5], c3))
        return nullptr;
    return new (std::nothrow) Field(plugin, parameter, labelWidth, font, c1, c2, c3);
}

}  // namespace

JtField::JtField(JtPlugin* plugin, int32_t parameter, int32_t labelWidth, JtFont* font,
                 const JtColour& colour1, const JtColour& colour2, const JtColour& colour3)
    : JtCompoundBase(plugin),
      parameter_(parameter),
      labelWidth_(labelWidth),
      font_(font),
      colour1_(colour1),
      colour2_(colour2),
      colour3_(colour3) {}

JtControl* JtField::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    return createField<JtField>(plugin, skin, args);
}

JtControl* JtDialField::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    return createField<JtDialField>(plugin, skin, args);
}

// At 200 by 20 with a label width of 80, the name panel spans x 2 to 79 and the value panel 81 to
// 198, leaving 2 pixels of frame between them.
void JtField::layOut() {
    const int64_t w = width(), h = height(), l = labelWidth_;
    whole_ = jt::box::normalised(0, 0, w, h);
    namePanel_ = jt::box::normalised(kInset, kInset, l - 1, h - kInset);
    valuePanel_ = jt::box::normalised(l + 1, kInset, w - kInset, h - kInset);
}

// The knob's square takes the first h pixels and the rest shifts right: at 200 by 20 with a label
// width of 80, the knob spans x 2 to 18, the name 20 to 100 and the value 102 to 198.
void JtDialField::layOut() {
    const int64_t w = width(), h = height(), l = labelWidth_;
    whole_ = jt::box::normalised(0, 0, w, h);
    namePanel_ = jt::box::normalised(h, kInset, h + l, h - kInset);
    valuePanel_ = jt::box::normalised(h + l + kInset, kInset, w - kInset, h - kInset);
    knobSquare_ = jt::box::normalised(kInset, kInset, h - kInset, h - kInset);
}

void JtField::addNameAndValue() {
    // The results can be ignored because addChild takes ownership even when it fails; the row then
    // simply lacks that element.
    addChild(jt::input::newLabel(plugin(), jt::input::parameterDisplayName(plugin(), parameter_), font_),
             namePanel_);
    addChild(jt::input::newValue(plugin(), parameter_, font_), valuePanel_);
}

void JtField::reset() {
    clearChildren();
    layOut();
    addNameAndValue();
}

void JtDialField::reset() {
    clearChildren();
    layOut();
    addNameAndValue();
    // The pointer takes the frame's colour and the body the panels' colour; the third colour shows
    // while the knob is pressed.
    addChild(new (std::nothrow) JtDialKnob(plugin(), parameter_, colour1_, colour2_, colour3_), knobSquare_);
}

void JtField::prepare(JtSurface& surface) {
    jt::box::fill(surface, whole_, colour1_);
    jt::box::fill(surface, namePanel_, colour2_);
    jt::box::fill(surface, valuePanel_, colour2_);
    // Runs after the fills so that a child's snapshot, such as the knob's, already contains the
    // frame or panel behind it.
    JtCompoundBase::prepare(surface);
}
