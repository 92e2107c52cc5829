#pragma once
// Drawn switches and radio items, which share one look: the whole control in the
// back colour; in the square of side height on the left a disc when on (a radio
// item: selected) or a cross when off; right of it a caption panel in the mark
// colour with the caption left-aligned 5 pixels in. While the left button is down
// the pressed colour replaces the mark and cross colours. Each paint covers the
// whole control, so neither keeps a snapshot.
//
// JtDefSwitch toggles its parameter (JtSwitchBase) and shows the parameter's name;
// JtDefRadio selects its band (JtRadioBase) and shows its own caption.
//
// Editor thread only.
#include <cstdint>
#include <memory>

#include "base/JtGeometry.h"
#include "controls/input/JtRadioBase.h"
#include "controls/input/JtSwitchBase.h"

class JtFont;

// The shared look: colours, geometry and the paint.
struct JtMarkBox {
    JtFont* font = nullptr;
    JtColour back;
    JtColour cross;
    JtColour mark;
    JtColour pressed;
    JtRect whole;
    double markX = 0.0;
    double markY = 0.0;
    double markRadius = 0.0;
    JtRect panel;
    JtRect textBox;

    // Geometry from the control's size; each rectangle's edges put in order.
    void layout(int32_t width, int32_t height);
    void paint(JtSurface& surface, bool on, bool isPressed, const char* caption, int32_t height) const;
};

class JtDefSwitch : public JtSwitchBase {
public:
    // Arguments: parameter short name, font resource, then the colour resources for
    // the back, the cross, the mark and panel, and the pressed look.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtDefSwitch(JtPlugin* plugin, int32_t parameter, const JtMarkBox& look);

    void reset() override;
    // Marks the control dirty; nothing is painted or kept.
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    const JtMarkBox& look() const { return look_; }

private:
    JtMarkBox look_;
    bool lastOn_ = false;
};

class JtDefRadio : public JtRadioBase {
public:
    // Arguments: parameter short name, item (at least 0), lastItem (at least item),
    // caption, font resource, then the four colour resources of JtDefSwitch.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    // Copies the caption.
    JtDefRadio(JtPlugin* plugin, int32_t parameter, int32_t item, int32_t lastItem, const char* caption,
               const JtMarkBox& look);

    void reset() override;
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    const char* caption() const { return caption_.get(); }
    const JtMarkBox& look() const { return look_; }

private:
    std::unique_ptr<char[]> caption_;
    JtMarkBox look_;
    bool lastSelected_ = false;
};
