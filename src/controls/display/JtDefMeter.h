#pragma once
// Drawn bar-graph meters: segments on a 5-pixel pitch (4 pixels of segment, a
// 1-pixel gap), each a frame-coloured box around an inner box that is on- or
// off-coloured, filling in one of four directions. JtDefMeter lights as many
// segments as a "long" feature says; JtDefFracMeter lights a share of them given by a
// "double" feature from 0 to 1. Neither needs an image or takes the mouse.
//
// They keep no background snapshot: every repaint paints each segment in full, and
// the gaps and whatever lies beyond the last segment keep what the back buffer held
// (the skin background after a full redraw), so draw does not restore anything.
//
// Editor thread only; draw reads the feature once and repaints only when the number
// of lit segments changed or the control is dirty.
#include <cstdint>

#include "base/JtGeometry.h"
#include "controls/display/JtControl.h"

class JtDrawnMeter : public JtControl {
public:
    enum Direction : int32_t { kLeftToRight = 0, kRightToLeft = 1, kTopToBottom = 2, kBottomToTop = 3 };
    static constexpr int32_t kPitch = 5;

    // "RightToLeft", "TopToBottom" or "BottomToTop" in any letter case; any other word
    // (or none) is left to right.
    static Direction directionFromWord(const char* word);

    void reset() override;
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    // Valid after reset: (length + 1) / 5 along the direction, never below 0.
    int32_t segments() const { return segments_; }
    Direction direction() const { return direction_; }
    int32_t lastLit() const { return lastLit_; }
    // Whether segment i shows on when lit segments are lit: from the left or the top
    // for directions 0 and 2, from the right or the bottom for 1 and 3.
    bool isLit(int32_t segment, int32_t lit) const;
    // The outer and inner box of segment i in control coordinates, normalised.
    JtRect outerBox(int32_t segment) const;
    JtRect innerBox(int32_t segment) const;

protected:
    JtDrawnMeter(JtPlugin* plugin, const void* value, Direction direction, const JtColour& frame,
                 const JtColour& off, const JtColour& on);
    // The number of lit segments the bound value asks for now, 0 ... segments.
    virtual int32_t litNow() const = 0;
    const void* location() const { return value_; }

    // The creators' shared reading of the arguments after the feature name.
    struct Colours {
        JtColour frame, off, on;
    };
    static bool readLook(JtSkin* skin, const JtArray<const char*>& args, Direction& direction,
                         Colours& colours);

private:
    Direction direction_;
    const void* value_;
    JtColour frame_;
    JtColour off_;
    JtColour on_;
    int32_t lastLit_ = 0;
    int32_t segments_ = 0;
};

class JtDefMeter : public JtDrawnMeter {
public:
    // Arguments: "long" feature, direction word, frame, off and on colour names.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtDefMeter(JtPlugin* plugin, const void* value, Direction direction, const JtColour& frame,
               const JtColour& off, const JtColour& on);

    // The value limited to 0 ... segments.
    int32_t litFor(int32_t value) const;

protected:
    int32_t litNow() const override;
};

class JtDefFracMeter : public JtDrawnMeter {
public:
    // Arguments: "double" feature, direction word, frame, off and on colour names.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtDefFracMeter(JtPlugin* plugin, const void* value, Direction direction, const JtColour& frame,
                   const JtColour& off, const JtColour& on);

    // The value limited to 0 ... 1 times the segments, rounded half up; a value that
    // is not a number lights nothing, from whichever end the meter fills.
    int32_t litFor(double value) const;

protected:
    int32_t litNow() const override;
};
