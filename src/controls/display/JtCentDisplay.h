#pragma once
// The tuner's cent displays: how far the held pitch lies from the nearest note,
// -50 to +50 cents, read from a note feature (-1 when no pitch is held) and a cent
// feature, both "long". JtImgCentDisplay picks a frame of a meter strip (frame 0
// idle, the middle frame in tune, the frames either side a cent range each);
// JtCentDisplay draws 21 outlined bars and fills the one the cents fall in. The
// framework's table does not hold these keywords; the tuner gives them to its factory.
//
// Editor thread only; both read each feature once per draw and repaint only when
// what they show changed or they are dirty. The layout is computed in reset.
#include <cstdint>

#include "base/JtGeometry.h"
#include "controls/display/JtControl.h"

class JtImageResource;

class JtImgCentDisplay : public JtControl {
public:
    // Arguments: note feature, cent feature, image name.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtImgCentDisplay(JtPlugin* plugin, const void* note, const void* cents, const JtImageResource* image);

    void reset() override;
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    // Valid after reset: idle frame 0 for a negative note, else centre frame plus the
    // cents scaled to the range and truncated toward zero, limited to +-range.
    int32_t frameFor(int32_t note, int32_t cents) const;
    int32_t centreFrame() const { return centreFrame_; }
    int32_t range() const { return range_; }
    int32_t lastFrame() const { return lastFrame_; }

private:
    const void* note_;
    const void* cents_;
    const JtImageResource* image_;
    int32_t idleFrame_ = 0;
    int32_t centreFrame_ = 0;
    int32_t range_ = 0;
    double framesPerCent_ = 0.0;
    int32_t lastFrame_ = -1;
};

class JtCentDisplay : public JtControl {
public:
    static constexpr int32_t kBarCount = 21;
    static constexpr int32_t kCentreBar = 10;

    // Arguments: note feature, cent feature, outline, bar and centre colour names.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtCentDisplay(JtPlugin* plugin, const void* note, const void* cents, const JtColour& outline,
                  const JtColour& bar, const JtColour& centre);

    void reset() override;
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    // Bars in control coordinates, valid after reset.
    const JtRect& bar(int32_t index) const { return bars_[index]; }
    // The bar that the cents light (cents / 5 + 10), -1 when none is lit (no note,
    // or beyond the outermost bars).
    static int32_t litBar(int32_t note, int32_t cents);
    const JtColour& outlineColour() const { return outline_; }
    const JtColour& barColour() const { return barColour_; }
    const JtColour& centreColour() const { return centre_; }

private:
    const void* note_;
    const void* cents_;
    JtRect bars_[kBarCount];
    JtColour outline_;
    JtColour barColour_;
    JtColour centre_;
    int32_t lastNote_ = 0;
    int32_t lastCents_ = 0;
};
