#pragma once
// Pots drawn or shown from an image; the gesture is JtPotBase's. All show the
// parameter's rounded value (readQuantised), so a parameter with steps shows only
// its steps while the stored value moves continuously.
//
// JtDefPot: a disc of the ring colour with two short end marks below it, an inner
// disc (the body colour, the pressed colour while the left button is down) that
// leaves a 2-pixel ring, and a dot of radius 2 at 0.7 of the inner radius along
// the pointer angle.
// JtDialKnob: a disc with a pointer line from the centre to the edge; the small knob
// of JtDialField, which has no keyword of its own.
//
// Editor thread only; nothing allocates after construction but the snapshot.
#include <cstdint>

#include "base/JtGeometry.h"
#include "controls/input/JtPotBase.h"

class JtDefPot : public JtPotBase {
public:
    // A value that moved by no more than this is not repainted (unless dirty).
    static constexpr double kTolerance = 0.001;
    static constexpr double kDotRadius = 2.0;

    // Arguments: parameter short name; colour resources for the ring (also the end
    // marks and the dot), the body, the body while pressed.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtDefPot(JtPlugin* plugin, int32_t parameter, const JtColour& ring, const JtColour& body,
             const JtColour& pressedBody);

    // The base's reset, then the disc's geometry from the size.
    void reset() override;
    // The end marks and the ring disc join the background snapshot.
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    double centreX() const { return centreX_; }
    double centreY() const { return centreY_; }
    double radius() const { return radius_; }
    double bodyRadius() const { return bodyRadius_; }
    double pointerRadius() const { return pointerRadius_; }
    double lastValue() const { return lastValue_; }

private:
    JtColour ring_;
    JtColour body_;
    JtColour pressedBody_;
    double centreX_ = 0.0;
    double centreY_ = 0.0;
    double radius_ = 0.0;
    double bodyRadius_ = 0.0;
    double pointerRadius_ = 0.0;
    double lastValue_ = 0.0;
};

class JtDialKnob : public JtPotBase {
public:
    static constexpr double kTolerance = 0.001;

    JtDialKnob(JtPlugin* plugin, int32_t parameter, const JtColour& pointer, const JtColour& body,
               const JtColour& pressedBody);

    void reset() override;
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    double centreX() const { return centreX_; }
    double centreY() const { return centreY_; }
    double radius() const { return radius_; }

private:
    JtColour pointer_;
    JtColour body_;
    JtColour pressedBody_;
    double centreX_ = 0.0;
    double centreY_ = 0.0;
    double radius_ = 0.0;
    double lastValue_ = 0.0;
};
