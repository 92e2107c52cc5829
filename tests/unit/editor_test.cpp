// The editor's painting and input routing without a window: background frame of a
// page, credit strip, which controls a page shows and paints, the hit test, and the
// update throttle's arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/display/JtControl.h"
#include "editor/JtEditor.h"
#include "editor/JtEditorPainter.h"
#include "gui/JtPrimitives.h"
#include "gui/JtSurface.h"
#include "image/JtBitmap.h"
#include "skin/JtFont.h"
#include "skin/JtResource.h"
#include "skin/JtSkin.h"
#include "unit/editor_test_plugin.h"

namespace {

// Fills its rectangle with its own colour on prepare and counts the calls.
class ProbeControl : public JtControl {
public:
    ProbeControl(JtPlugin* plugin, const JtColour& colour) : JtControl(plugin), colour_(colour) {}
    void reset() override {}
    void prepare(JtSurface& surface) override {
        ++prepares;
        // The fill starts at 0, 0 in the control's own coordinates, so the colour reaches the
        // rectangle given to setGeometry only if the painter has moved the origin there first.
        fillRect(surface, 0, 0, width(), height(), colour_);
    }
    void draw(JtSurface&) override { ++draws; }
    int prepares = 0;
    int draws = 0;

private:
    JtColour colour_;
};

// Page 0 puts the probe on every page. The order of the addProbe calls matters, because hitTest
// answers with the control's index in that order.
ProbeControl* addProbe(JtSkin& skin, int32_t page, int32_t x, int32_t y, int32_t w, int32_t h,
                       const JtColour& colour = JtColour{200, 10, 10, 255}) {
    auto* control = new ProbeControl(skin.plugin(), colour);
    control->setGeometry(page, x, y, w, h);
    skin.addControl(control);
    return control;
}

// A background with frames stacked vertically, frame i filled with grey level 10 * (i + 1).
JtImageResource* addBackground(JtSkin& skin, int32_t w, int32_t h, int32_t frames) {
    JtBitmap bitmap;
    bitmap.allocate(w, h * frames);
    for (int32_t f = 0; f < frames; ++f) {
        // Frame 0 gets grey 10, frame 1 gets 20 and frame 2 gets 30, so one pixel is enough to
        // tell which frame was drawn.
        const uint32_t grey = static_cast<uint32_t>(10 * (f + 1));
        for (int32_t i = 0; i < w * h; ++i)
            bitmap.pixels[static_cast<size_t>(f * w * h + i)] = 0xFF000000u | grey << 16 | grey << 8 | grey;
    }
    auto* image = new JtImageResource(std::move(bitmap), w, h, frames);
    image->setName("background");
    skin.addResource(image);
    skin.setBackground(image);
    return image;
}

// The fill value of addBackground without its alpha byte, as pixelAt is compared without one:
// frame 2 gives 30, hence 0x1E1E1E.
uint32_t greyOfFrame(int32_t frame) {
    const uint32_t g = static_cast<uint32_t>(10 * (frame + 1));
    return g << 16 | g << 8 | g;
}

TEST(EditorPainter, BackgroundFrameOfPage) {
    EditorTestPlugin plugin;
    JtSkin skin(&plugin);
    skin.setWidth(20);
    skin.setHeight(10);
    skin.setPageCount(3);
    addBackground(skin, 20, 10, 3);
    // Pages 1 and 2 are mapped crosswise to frames 2 and 1, so code that took the page number less
    // one as the frame would fail.
    skin.setPageFrame(1, 2);
    skin.setPageFrame(2, 1);
    skin.setPageFrame(3, 7);  // beyond the image's frames
    struct Case {
        int32_t page;
        int32_t frame;
    };
    // Page 3 asks for frame 7 of 3, and pages 0, 4 and -1 lie outside the skin's 1 to 3; all of
    // them fall back to frame 0.
    const Case cases[] = {{1, 2}, {2, 1}, {3, 0}, {0, 0}, {4, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(JtEditorPainter::backgroundFrame(skin, c.page), c.frame);
        JtSurface surface(20, 10 + JtEditorPainter::kCreditHeight);
        JtEditorPainter::redrawAll(surface, skin, &plugin, c.page);
        EXPECT_EQ(surface.pixelAt(5, 5), greyOfFrame(c.frame));
        // The last pixel of the 20 by 10 face, which shows that the frame reaches the right and
        // bottom edges.
        EXPECT_EQ(surface.pixelAt(19, 9), greyOfFrame(c.frame));
    }
}

TEST(EditorPainter, NegativePageFrameShowsFrameZero) {
    EditorTestPlugin plugin;
    JtSkin skin(&plugin);
    skin.setWidth(8);
    skin.setHeight(4);
    skin.setPageCount(1);
    addBackground(skin, 8, 4, 2);
    // A negative frame number must not be used as an offset into the bitmap; it falls back to
    // frame 0 just as one that is too large does.
    skin.setPageFrame(1, -3);
    EXPECT_EQ(JtEditorPainter::backgroundFrame(skin, 1), 0);
}

TEST(EditorPainter, WithoutBackgroundTheOldPixelsStay) {
    EditorTestPlugin plugin;
    JtSkin skin(&plugin);
    skin.setWidth(8);
    skin.setHeight(4);
    JtSurface surface(8, 4 + JtEditorPainter::kCreditHeight);
    // A known colour is laid down first, so the check below can tell pixels left alone from pixels
    // cleared to black.
    fillRect(surface, 0, 0, 8, 4, JtColour{1, 2, 3, 255});
    JtEditorPainter::redrawAll(surface, skin, &plugin, 1);
    EXPECT_EQ(surface.pixelAt(3, 3), 0x010203u);
}

TEST(EditorPainter, PagesDecideWhichControlsArePreparedAndDrawn) {
    EditorTestPlugin plugin;
    JtSkin skin(&plugin);
    skin.setWidth(40);
    skin.setHeight(10);
    skin.setPageCount(2);
    ProbeControl* always = addProbe(skin, 0, 0, 0, 5, 5);
    ProbeControl* first = addProbe(skin, 1, 10, 0, 5, 5);
    ProbeControl* second = addProbe(skin, 2, 20, 0, 5, 5);
    struct Case {
        int32_t page;
        bool always, first, second;
    };
    // Page 0 shows the controls of all pages, while page 5, beyond the page count, keeps just the
    // control that was placed on page 0.
    const Case cases[] = {
        {1, true, true, false}, {2, true, false, true}, {0, true, true, true}, {5, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The same probes serve all cases, so their counters must return to zero or the counts of
        // the previous page would add up.
        for (ProbeControl* p : {always, first, second}) p->prepares = p->draws = 0;
        // The 22 rows are the skin's 10 plus the 12 of the credit strip.
        JtSurface surface(40, 22);
        JtEditorPainter::redrawAll(surface, skin, &plugin, c.page);
        JtEditorPainter::drawControls(surface, skin, c.page);
        EXPECT_EQ(always->prepares, c.always ? 1 : 0);
        EXPECT_EQ(first->prepares, c.first ? 1 : 0);
        EXPECT_EQ(second->prepares, c.second ? 1 : 0);
        // Together the two calls prepare and draw a shown control exactly once, and a hidden one
        // gets neither.
        EXPECT_EQ(always->draws, always->prepares);
        EXPECT_EQ(first->draws, first->prepares);
        EXPECT_EQ(second->draws, second->prepares);
        // A control hidden on the page must not take clicks either: the point 21, 1 lies in the
        // third probe but gives -1 on page 1.
        EXPECT_EQ(JtEditorPainter::hitTest(skin, c.page, 21, 1), c.second ? 2 : -1);
        EXPECT_EQ(JtEditorPainter::hitTest(skin, c.page, 11, 1), c.first ? 1 : -1);
        EXPECT_EQ(JtEditorPainter::hitTest(skin, c.page, 1, 1), 0);
    }
}

TEST(EditorPainter, ControlsPrepareInsideTheirOwnRectangle) {
    EditorTestPlugin plugin;
    JtSkin skin(&plugin);
    skin.setWidth(30);
    skin.setHeight(20);
    addProbe(skin, 1, 10, 5, 4, 3, JtColour{0, 255, 0, 255});
    JtSurface surface(30, 32);
    JtEditorPainter::redrawAll(surface, skin, &plugin, 1);
    // The rectangle 10, 5, 4, 3 covers columns 10 to 13 and rows 5 to 7. These two pixels are its
    // opposite corners, and the three after them lie just outside and keep the surface's initial
    // black.
    EXPECT_EQ(surface.pixelAt(10, 5), 0x00FF00u);
    EXPECT_EQ(surface.pixelAt(13, 7), 0x00FF00u);
    EXPECT_EQ(surface.pixelAt(14, 7), 0u);
    EXPECT_EQ(surface.pixelAt(13, 8), 0u);
    EXPECT_EQ(surface.pixelAt(9, 5), 0u);
}

TEST(EditorPainter, HitTestIncludesRightAndBottomEdgesAndPrefersEarlierControls) {
    EditorTestPlugin plugin;
    JtSkin skin(&plugin);
    skin.setWidth(100);
    skin.setHeight(100);
    addProbe(skin, 1, 10, 10, 20, 10);  // 0
    addProbe(skin, 1, 25, 15, 20, 10);  // 1, overlaps 0
    struct Case {
        int32_t x, y, hit;
    };
    // Control 0 answers for x 10 to 30 and y 10 to 20, one column and one row more than its 20 by
    // 10 size would paint. Control 1 likewise ends at 45, 25.
    const Case cases[] = {
        {10, 10, 0},  {30, 12, 0},  {31, 12, -1}, {12, 20, 0},
        {12, 21, -1}, {9, 10, -1},  {10, 9, -1},  {27, 17, 0},  // both contain it: the earlier line wins
        {45, 25, 1},  {46, 25, -1}, {-1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(JtEditorPainter::hitTest(skin, 1, c.x, c.y), c.hit);
    }
}

// Columns of the strip holding text pixels (anything not black).
std::vector<bool> inkedColumns(const JtSurface& surface, int32_t top) {
    std::vector<bool> columns(static_cast<size_t>(surface.width()), false);
    // Rows above top are skipped, so whatever the skin area holds does not count as text.
    for (int32_t y = top; y < surface.height(); ++y)
        for (int32_t x = 0; x < surface.width(); ++x)
            if (surface.pixelAt(x, y) != 0) columns[static_cast<size_t>(x)] = true;
    return columns;
}

// The range is half open and clipped to the surface, so an empty or fully outside range reports no
// ink.
bool anyInk(const std::vector<bool>& columns, int32_t from, int32_t to) {
    for (int32_t x = std::max(from, 0); x < to && x < static_cast<int32_t>(columns.size()); ++x)
        if (columns[static_cast<size_t>(x)]) return true;
    return false;
}

TEST(EditorPainter, CreditStripShowsWhatFits) {
    EditorTestPlugin plugin;
    // Widths as this build's text renderer measures them.
    JtSurface measureSurface(400, 20);
    // Text widths differ between renderers, so the box widths are derived from measurements; they
    // are right only while this font measures like the one the strip uses.
    JtDefFont font(12, JtColour{127, 127, 127, 255});
    const int32_t leftW = font.textWidth(measureSurface, "Vorl Orvane");
    const int32_t longW = font.textWidth(measureSurface, plugin.longCredit());
    const int32_t shortW = font.textWidth(measureSurface, plugin.shortCredit());
    ASSERT_GT(shortW, 0);
    // The long credit must be the wider one, since the columns it covers beyond the short credit
    // are what tells the two apart below.
    ASSERT_LT(shortW, longW);
    enum Shown { none, shortOnly, longOnly, leftAndLong };
    struct Case {
        const char* what;
        int32_t boxWidth;  // the skin is 4 pixels wider
        Shown shown;
    };
    // A text needs a box strictly wider than itself. With a left width of 60 and a long width of
    // 110, a box of 171 shows both, 170 drops the left text, and 110 falls back to the short
    // credit.
    const Case cases[] = {
        {"everything fits", leftW + longW + 1, leftAndLong},
        {"left and long exactly fill the box", leftW + longW, longOnly},
        {"only the long credit fits", longW + 1, longOnly},
        {"long credit as wide as the box", longW, shortOnly},
        {"short credit as wide as the box", shortW, none},
    };
    constexpr int32_t kSkinHeight = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t w = c.boxWidth + 4;
        JtSurface surface(w, kSkinHeight + JtEditorPainter::kCreditHeight);
        // Starting from white makes a black pixel proof that the strip was painted, and a white
        // one above it proof that painting stayed below the skin.
        fillRect(surface, 0, 0, w, surface.height(), JtColour{255, 255, 255, 255});
        JtEditorPainter::drawCreditLine(surface, &plugin, w, kSkinHeight);
        EXPECT_EQ(surface.pixelAt(w - 1, kSkinHeight), 0u) << "strip is black";
        EXPECT_EQ(surface.pixelAt(0, kSkinHeight + 11), 0u);
        EXPECT_EQ(surface.pixelAt(w - 1, kSkinHeight - 1), 0xFFFFFFu) << "skin rows untouched";
        for (int32_t y = kSkinHeight; y < surface.height(); ++y)
            for (int32_t x = 0; x < w; ++x) {
                // Equal red, green and blue are required throughout, so text smoothed with
                // coloured fringes would fail here.
                const uint32_t p = surface.pixelAt(x, y);
                ASSERT_TRUE((p & 0xFF) == ((p >> 8) & 0xFF) && (p & 0xFF) == ((p >> 16) & 0xFF))
                    << x << "," << y;
            }
        const std::vector<bool> ink = inkedColumns(surface, kSkinHeight);
        // Two of the four extra pixels lie on either side of the box, so right-aligned text ends
        // before column w - 2.
        const int32_t right = w - 2;
        switch (c.shown) {
            case none:
                EXPECT_FALSE(anyInk(ink, 0, w));
                break;
            case shortOnly:
                EXPECT_TRUE(anyInk(ink, right - shortW, right));
                EXPECT_FALSE(anyInk(ink, 0, right - shortW));
                break;
            case longOnly:
                // Only the long credit reaches these columns; the short one would start at right -
                // shortW and leave them black.
                EXPECT_TRUE(anyInk(ink, right - longW, right - shortW));
                EXPECT_FALSE(anyInk(ink, 0, right - longW));
                break;
            case leftAndLong:
                // The names start at column 2, after the left margin.
                EXPECT_TRUE(anyInk(ink, 2, 2 + leftW));
                EXPECT_TRUE(anyInk(ink, right - longW, right - shortW));
                EXPECT_FALSE(anyInk(ink, 0, 2));
                break;
        }
        EXPECT_FALSE(anyInk(ink, right, w)) << "the right margin stays clear";
    }
}

TEST(EditorPainter, CreditStripOfTheTunerSkinWidth) {
    EditorTestPlugin plugin;
    JtSurface surface(267, 218);
    JtEditorPainter::drawCreditLine(surface, &plugin, 267, 206);
    JtDefFont font(12, JtColour{127, 127, 127, 255});
    const std::vector<bool> ink = inkedColumns(surface, 206);
    EXPECT_TRUE(anyInk(ink, 2, 2 + font.textWidth(surface, "Vorl Orvane")));
    // 265 is the width of 267 less the right margin of 2, the column where the credit ends.
    EXPECT_TRUE(anyInk(ink, 265 - font.textWidth(surface, plugin.longCredit()), 265));
}

TEST(EditorPainter, CreditStripWithoutCreditLinesShowsTheNamesOnly) {
    struct NoCredit : EditorTestPlugin {
        // Null and an empty string are both used here, so the strip has to take either as having
        // no credit to show.
        const char* longCredit() override { return nullptr; }
        const char* shortCredit() override { return ""; }
    } plugin;
    JtSurface surface(267, 218);
    JtEditorPainter::drawCreditLine(surface, &plugin, 267, 206);
    JtDefFont font(12, JtColour{127, 127, 127, 255});
    const std::vector<bool> ink = inkedColumns(surface, 206);
    const int32_t leftEnd = 2 + font.textWidth(surface, "Vorl Orvane");
    EXPECT_TRUE(anyInk(ink, 2, leftEnd));
    // Column leftEnd itself goes unchecked, so a glyph edge spilling one pixel past the measured
    // width still passes.
    EXPECT_FALSE(anyInk(ink, leftEnd + 1, 267));
}

TEST(EditorUpdateThrottle, StrictlyMoreThanFortyMillisecondsInWrappingArithmetic) {
    struct Case {
        uint32_t now, last;
        bool due;
    };
    // The gap is now - last modulo 2^32, so 20 after 0xFFFFFFF0 is 20 + 16 = 36. A test of now >
    // last + 40 would differ in the last case: 5 > 50 is false, and updates would stall until the
    // clock caught up.
    const Case cases[] = {
        {40, 0, false},
        {41, 0, true},
        {1000, 960, false},
        {1001, 960, true},
        {20, 0xFFFFFFF0u, false},  // 36 ms across the wrap
        {30, 0xFFFFFFF0u, true},   // 46 ms across the wrap
        {5, 10, true},             // the clock went back: a huge unsigned gap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.now << " after " << c.last);
        EXPECT_EQ(JtEditor::updateDue(c.now, c.last), c.due);
    }
}

}  // namespace
