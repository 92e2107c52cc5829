/*
 * Draws a scrolling history as vertical strokes around a centre line, plain or with a zoom slider
 * beneath. The creators resolve names once through readWaveArgs and keep pointers that later draws
 * read again. A draw has a fixed order: valuesMoved takes the readings, beginPaint decides whether
 * to go on, paintWave uses them and storeValues records them as painted. The row arithmetic
 * depends on the area set by reset, so reset comes first. In the zoomed kind, clicks and drags in
 * the strip end in setZoom, which scales the next paint.
 */
#include "controls/display/JtWave.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <new>

#include "controls/display/DrawnBox.h"
#include "controls/display/FeatureRead.h"
#include "gui/JtPrimitives.h"
#include "gui/JtSurface.h"
#include "params/JtFeature.h"
#include "params/JtHistory.h"
#include "skin/JtControlFactory.h"
#include "skin/JtFont.h"
#include "skin/JtResource.h"

namespace {

// The denominator of the box position: the fast logarithm's reference for the top of
// the zoom range, so that 10.00x puts the box at the end of its travel.
constexpr double kTopOfTravel = 99.99999850988391;

const JtColourResource* findColour(JtSkin* skin, const char* name) {
    return static_cast<const JtColourResource*>(
        JtControl::findResourceOfType(skin, name, JtColourResource::kTypeName));
}

const void* findLevel(JtPlugin* plugin, const char* name) {
    const JtFeature* feature = JtControl::findFeatureOfType(plugin, name, JtFeature::kTypeDouble);
    return feature ? feature->value() : nullptr;
}

// An absent level counts as 0.0, so paintWave puts both its lines at offset 0, on top of the
// centre line and in the same colour.
double readLevel(const void* level) { return level ? jt::feature::readDouble(level) : 0.0; }

// A level that becomes or stops being a number counts as moved too.
bool levelMoved(double now, double last) {
    // The tolerance test is false for a value that is not a number, so it would miss such a
    // change. Two in a row count as unmoved, or every draw would repaint.
    if (std::isnan(now) || std::isnan(last)) return std::isnan(now) != std::isnan(last);
    return std::fabs(now - last) > JtWave::kLevelTolerance;
}

// The history and the three colours every wave line starts with.
struct WaveArgs {
    const JtHistory* history = nullptr;
    const void* level1 = nullptr;
    const void* level2 = nullptr;
    JtColour first, second, line;
};

// Indexes args 0 to 5 unchecked, so the creators check the count first. On false, out may be
// partly filled and must not be used.
bool readWaveArgs(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args, WaveArgs& out) {
    const JtFeature* history = JtControl::findFeatureOfType(plugin, args[0], JtFeature::kTypeHistory);
    if (!history) return false;
    out.history = static_cast<const JtHistory*>(history->value());
    out.level1 = findLevel(plugin, args[1]);
    out.level2 = findLevel(plugin, args[2]);
    const JtColourResource* first = findColour(skin, args[3]);
    const JtColourResource* second = findColour(skin, args[4]);
    const JtColourResource* line = findColour(skin, args[5]);
    if (!first || !second || !line) return false;
    out.first = first->colour();
    out.second = second->colour();
    out.line = line->colour();
    return true;
}

}  // namespace

JtWave::JtWave(JtPlugin* plugin, const JtHistory* history, const void* level1, const void* level2,
               const JtColour& first, const JtColour& second, const JtColour& line)
    : JtControl(plugin),
      history_(history),
      level1_(level1),
      level2_(level2),
      first_(first),
      second_(second),
      line_(line) {}

JtControl* JtWave::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 6)) return nullptr;
    WaveArgs a;
    if (!readWaveArgs(plugin, skin, args, a)) return nullptr;
    return new (std::nothrow) JtWave(plugin, a.history, a.level1, a.level2, a.first, a.second, a.line);
}

void JtWave::setArea(int32_t width, int32_t height) {
    areaWidth_ = width;
    areaHeight_ = height;
    centreY_ = height / 2;
    halfHeight_ = height * 0.5;
}

void JtWave::reset() {
    setArea(width(), height());
    markDirty();
}

void JtWave::prepare(JtSurface& surface) { takeSnapshot(surface); }

// The parity of the floor settles ties: 2.5 stays at 2, 3.5 goes from 3 to 4, and -2.5 goes from
// -3 to -2. An infinite x comes back unchanged, since its rest is not a number and fails both
// tests.
double JtWave::roundHalfEven(double x) {
    double r = std::floor(x);
    const double rest = x - r;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return r;
}

// Rows grow downwards, hence the subtraction: in an area 100 high at scale 50, 0.5 gives row 25
// and -0.5 gives row 75.
bool JtWave::rowFor(double v, double scale, int32_t& row) const {
    const double offset = scale * v;
    if (std::isnan(offset)) return false;
    double y = centreY_ - roundHalfEven(offset);
    // Limited while still a double, because converting an infinite or out-of-range value to
    // int32_t is undefined.
    if (y < 0.0) y = 0.0;
    if (y > areaHeight_) y = areaHeight_;
    row = static_cast<int32_t>(y);
    return true;
}

bool JtWave::valuesMoved() {
    // Taken before paintWave reads the entries, so a write during the paint leaves the stored
    // counter behind and brings another paint.
    counter_ = history_->changeCounter();
    level1Now_ = readLevel(level1_);
    level2Now_ = readLevel(level2_);
    return counter_ != lastCounter_ || levelMoved(level1Now_, lastLevel1_) ||
           levelMoved(level2Now_, lastLevel2_);
}

// Called only after a paint, so slow drift adds up: painted at 0.5000, a level of 0.5006 is
// skipped, but 0.5012 is 0.0012 away and repaints.
void JtWave::storeValues() {
    lastCounter_ = counter_;
    lastLevel1_ = level1Now_;
    lastLevel2_ = level2Now_;
}

void JtWave::paintWave(JtSurface& surface, double zoom, bool zoomedLevels) {
    const double scale = zoom * halfHeight_;
    const JtHistory::Ring ring = history_->ring();
    // One entry per column at most: a ring of 500 in an area 200 wide shows its 200 newest.
    const int32_t n = ring.size < areaWidth_ ? ring.size : areaWidth_;
    for (int32_t i = 0; i < n; ++i) {
        JtHistoryEntry e;
        // An entry the writer kept rewriting shows at the next paint (the counter moved).
        if (!history_->entry(ring.indexOf(i), e)) continue;
        const int32_t x = areaWidth_ - 1 - i;
        int32_t a = 0;
        int32_t b = 0;
        if (rowFor(e.firstLow, scale, a) && rowFor(e.firstHigh, scale, b))
            drawVLine(surface, x, a, b, first_);
        if (rowFor(e.secondLow, scale, a) && rowFor(e.secondHigh, scale, b))
            drawVLine(surface, x, a, b, second_);
    }
    drawHLine(surface, centreY_, 0, areaWidth_, line_);
    for (const double level : {level1Now_, level2Now_}) {
        const double m = roundHalfEven(scale * level);
        // A level that is not a number fails either test, so the conversion below never meets one.
        // With a half height of 50 and a zoom of 2, level 0.4 is drawn at offset 40 while 0.5
        // reaches 50 and is dropped; the plain kind still draws 1.0 at offset 50.
        const bool shown = zoomedLevels ? (m >= 0.0 && m < halfHeight_) : (level >= 0.0 && level <= 1.0);
        if (!shown) continue;
        const auto offset = static_cast<int32_t>(m);
        drawHLine(surface, centreY_ - offset, 0, areaWidth_, line_);
        drawHLine(surface, centreY_ + offset, 0, areaWidth_, line_);
    }
}

void JtWave::draw(JtSurface& surface) {
    if (!beginPaint(surface, valuesMoved())) return;
    paintWave(surface, 1.0, false);
    storeValues();
    endPaint();
}

JtZoomWave::JtZoomWave(JtPlugin* plugin, const JtHistory* history, const void* level1, const void* level2,
                       const JtColour& first, const JtColour& second, const JtColour& line, JtFont* font,
                       const JtColour& box, const JtColour& activeBox)
    : JtWave(plugin, history, level1, level2, first, second, line),
      font_(font),
      boxColour_(box),
      activeBoxColour_(activeBox) {}

JtControl* JtZoomWave::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 9)) return nullptr;
    WaveArgs a;
    if (!readWaveArgs(plugin, skin, args, a)) return nullptr;
    const auto* font =
        static_cast<const JtFontResource*>(findResourceOfType(skin, args[6], JtFontResource::kTypeName));
    const JtColourResource* box = findColour(skin, args[7]);
    const JtColourResource* active = findColour(skin, args[8]);
    if (!font || !box || !active) return nullptr;
    return new (std::nothrow) JtZoomWave(plugin, a.history, a.level1, a.level2, a.first, a.second, a.line,
                                         font->font(), box->colour(), active->colour());
}

// The base reset is not called, as it would give the wave the full height. setZoom reads the
// rectangles and the travel, so it follows them. A control 141 wide and 116 high gets a wave area
// 100 high, a resting box from 1 to 40 and a travel of 100, which ends the box at 140, one pixel
// inside the strip.
void JtZoomWave::reset() {
    const int64_t w = width();
    const int64_t h = height();
    // Shorter than the strip: no wave area at all, rather than one turned upside down.
    waveArea_ = jt::box::normalised(0, 0, w, h > kStripHeight ? h - kStripHeight : 0);
    strip_ = jt::box::normalised(0, h - kStripHeight, w, h);
    boxAtRest_ = jt::box::normalised(int64_t{strip_.left} + 1, int64_t{strip_.top} + 1,
                                     int64_t{strip_.left} + kBoxWidth, int64_t{strip_.bottom} - 1);
    travel_ = jt::box::edge(int64_t{strip_.right} - kBoxWidth - strip_.left - 1);
    setArea(waveArea_.right - waveArea_.left, waveArea_.bottom - waveArea_.top);
    setZoom(1.0);
    markDirty();
}

// The cubic is 0 at f = 1 and 1 at f = 2, so the pieces join at each power of two. For 10, frexp
// gives 0.625 and e = 4, so f = 1.25 and the result is about 3.3237, against a true 3.3219.
double JtZoomWave::fastLog2(double x) {
    if (x == 0.0) return -HUGE_VAL;
    int e = 0;
    const double f = 2.0 * std::frexp(x, &e);  // frexp gives 0.5 <= m < 1
    return (e - 1) + f * f * f / 7.0 - f * f + 3.0 * f - 15.0 / 7.0;
}

void JtZoomWave::setZoom(double z) {
    zoom_ = static_cast<float>(z);
    // The factor 10 turns 0.10x into 1, whose logarithm is 0, and 10.00x into 100. At 1.00x the
    // ratio is about 3.3237 / 6.6482, so a travel of 100 gives a shift of 50.
    const double position =
        roundHalfEven(travel_ * fastLog2(10.0 * static_cast<double>(zoom_)) / fastLog2(kTopOfTravel));
    // Only a zoom beyond the slider's range (not one of ours) gets a position that is
    // not a number or beyond the edges; it is kept convertible.
    const double limited =
        std::isnan(position) ? 0.0 : std::fmax(-4294967296.0, std::fmin(position, 4294967296.0));
    const auto shift = static_cast<int64_t>(limited);
    // Starts from the resting box, not the last one, so repeated calls do not add up.
    box_ = boxAtRest_;
    box_.left = jt::box::edge(box_.left + shift);
    box_.right = jt::box::edge(box_.right + shift);
    std::snprintf(zoomText_, sizeof zoomText_, "%.2fx", static_cast<double>(zoom_));
    markDirty();
}

void JtZoomWave::zoomFromPointer(int32_t x) {
    // With the strip at 0 and a travel of 100, x = 70 gives r = 0.5, and 0.1 x 100^0.5 is 1.00x.
    const double r = (static_cast<double>(x) - kBoxWidth / 2 - strip_.left) / travel_;
    double z = static_cast<double>(kMinZoom) * std::pow(100.0, r);
    // A strip too short for the box has no travel: r is then infinite or not a number,
    // and either end (or the bottom) of the range is taken.
    if (!(z >= kMinZoom)) z = kMinZoom;
    if (z > kMaxZoom) z = kMaxZoom;
    setZoom(z);
}

void JtZoomWave::draw(JtSurface& surface) {
    if (!beginPaint(surface, valuesMoved())) return;
    jt::box::fill(surface, box_, drag_ == kIdle ? boxColour_ : activeBoxColour_);
    font_->drawTextInRect(surface, zoomText_, box_, JtFont::kAlignCentre);
    paintWave(surface, zoom_, true);
    storeValues();
    endPaint();
}

bool JtZoomWave::onLeftDown(bool, bool control, int32_t x, int32_t y) {
    if (x < strip_.left || x >= strip_.right || y < strip_.top || y >= strip_.bottom) return false;
    if (control) {
        setZoom(1.0);
        // A state of its own, because onMouseMove follows the pointer only in kDragging: moving
        // before the release keeps 1.00x.
        drag_ = kResetToUnity;
    } else {
        zoomFromPointer(x);
        drag_ = kDragging;
    }
    invalidateView();
    markDirty();
    return true;
}

bool JtZoomWave::onLeftUp(bool, bool, int32_t, int32_t) {
    if (drag_ == kIdle) return false;
    drag_ = kIdle;
    invalidateView();
    markDirty();
    return true;
}

void JtZoomWave::onMouseMove(bool, bool, int32_t x, int32_t) {
    if (drag_ != kDragging) return;
    zoomFromPointer(x);
    invalidateView();
    markDirty();
}

void JtZoomWave::onCaptureLost() {
    if (drag_ == kIdle) return;
    drag_ = kIdle;
    invalidateView();
    markDirty();
}
