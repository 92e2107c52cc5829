#pragma once
// Scrolling envelopes of a "JtHistory" feature: one column per entry, the newest at
// the right edge, each entry two vertical strokes in two colours, with a centre line
// and up to two pairs of level lines (two optional "double" features from 0 to 1,
// drawn above and below the centre). JtWave uses its whole rectangle; JtZoomWave
// keeps a 16-pixel strip at the bottom for a slider that scales the drawing from
// 0.10x to 10.00x on a logarithmic travel.
//
// Editor thread only. draw reads the history's counter and the levels once, and
// repaints (over its snapshot) only when the counter moved, a level moved by more
// than 0.001, the zoom changed or the control is dirty; it never allocates. Entries
// are copied whole (JtHistory), so a column never mixes two writes; a paint may show
// entries from two different writes, and the counter then makes the next paint
// catch up. Values beyond the drawing area, and levels outside it, are cut; values
// that are not numbers draw no stroke.
#include <cstddef>
#include <cstdint>

#include "base/JtGeometry.h"
#include "controls/display/JtControl.h"

class JtFont;
class JtHistory;

class JtWave : public JtControl {
public:
    static constexpr double kLevelTolerance = 0.001;

    // Arguments: history feature, level-1 feature, level-2 feature (a level that is
    // missing or not "double" is simply absent), first, second and line colour names.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtWave(JtPlugin* plugin, const JtHistory* history, const void* level1, const void* level2,
           const JtColour& first, const JtColour& second, const JtColour& line);

    void reset() override;
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    // Valid after reset: of the drawing area, height / 2 and height x 0.5.
    int32_t centreY() const { return centreY_; }
    double halfHeight() const { return halfHeight_; }
    // Row of an amplitude at a vertical scale: centre y - round(scale x v) (to
    // nearest, ties to even), limited to 0 ... the area's height; false for a value
    // that is not a number.
    bool rowFor(double v, double scale, int32_t& row) const;
    // x rounded to the nearest integer, ties to the even one.
    static double roundHalfEven(double x);

protected:
    // The wave drawn in the area (0, 0, areaWidth, areaHeight) at a vertical zoom; the
    // zoomed kind draws level lines only while their offset stays inside the half
    // height, the plain one for levels 0 ... 1.
    void paintWave(JtSurface& surface, double zoom, bool zoomedLevels);
    // Whether the counter or a level moved since the last paint; reads them now.
    bool valuesMoved();
    void setArea(int32_t width, int32_t height);
    void storeValues();

private:
    const JtHistory* history_;
    const void* level1_;
    const void* level2_;
    int32_t centreY_ = 0;
    double halfHeight_ = 0.0;
    JtColour first_;
    JtColour second_;
    JtColour line_;
    int32_t lastCounter_ = 0;
    double lastLevel1_ = 0.0;
    double lastLevel2_ = 0.0;
    // Read by valuesMoved, stored by storeValues.
    int32_t counter_ = 0;
    double level1Now_ = 0.0;
    double level2Now_ = 0.0;
    int32_t areaWidth_ = 0;
    int32_t areaHeight_ = 0;
};

class JtZoomWave : public JtWave {
public:
    static constexpr int32_t kStripHeight = 16;
    static constexpr int32_t kBoxWidth = 40;
    static constexpr float kMinZoom = 0.1f;
    static constexpr float kMaxZoom = 10.0f;
    static constexpr size_t kZoomTextSize = 8;

    enum DragState : int32_t { kIdle = 0, kDragging = 1, kResetToUnity = 2 };

    // Arguments: those of JtWave, then font, box colour and active box colour names.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtZoomWave(JtPlugin* plugin, const JtHistory* history, const void* level1, const void* level2,
               const JtColour& first, const JtColour& second, const JtColour& line, JtFont* font,
               const JtColour& box, const JtColour& activeBox);

    // Rectangles, travel, zoom 1.00x.
    void reset() override;
    void draw(JtSurface& surface) override;
    // In the strip: a control-click sets 1.00x, any other click zooms to the pointer
    // and starts a drag; either takes the capture. Elsewhere nothing.
    bool onLeftDown(bool shift, bool control, int32_t x, int32_t y) override;
    bool onLeftUp(bool shift, bool control, int32_t x, int32_t y) override;
    void onMouseMove(bool shift, bool control, int32_t x, int32_t y) override;
    // Ends a drag the view could not finish (the button was released elsewhere), so
    // the zoom does not follow a pointer whose button is up.
    void onCaptureLost() override;

    // The zoom in single precision; moves the box along the travel by a fast
    // logarithm of the zoom and prints the zoom text.
    void setZoom(double z);
    // The zoom for a pointer at x: the box centre follows it, the left end of the
    // travel is 0.10x, the right end 10.00x.
    void zoomFromPointer(int32_t x);
    // Fast base-2 logarithm: for x = f x 2^e with 1 <= f < 2, e + f^3/7 - f^2 + 3f -
    // 15/7; minus infinity for 0.
    static double fastLog2(double x);

    float zoom() const { return zoom_; }
    const char* zoomText() const { return zoomText_; }
    int32_t dragState() const { return drag_; }
    int32_t travel() const { return travel_; }
    const JtRect& waveArea() const { return waveArea_; }
    const JtRect& zoomStrip() const { return strip_; }
    const JtRect& box() const { return box_; }

private:
    JtFont* font_;
    JtColour boxColour_;
    JtColour activeBoxColour_;
    JtRect waveArea_;
    JtRect strip_;
    JtRect boxAtRest_;
    JtRect box_;
    int32_t travel_ = 0;
    float zoom_ = 1.0f;
    char zoomText_[kZoomTextSize] = {};
    int32_t drag_ = kIdle;
};
