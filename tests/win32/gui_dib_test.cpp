// The surface as Windows sees it: a DIB section made from a real window's device
// context holds the golden scenes pixel for pixel, GDI reads and copies the same
// words, the viewport is the device context's clip region, and GDI text draws and
// measures through it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "gui/JtPrimitives.h"
#include "gui/JtSurface.h"
#include "gui/JtTextGdi.h"
#include "unit/gui_scenes.h"

namespace {

// A surface made from the device context of a real window, released right after
// construction (the editor view makes its own against a memory DC, which is the same
// to the DIB section).
struct WindowSurface {
    HWND window = nullptr;
    std::unique_ptr<JtSurface> surface;

    WindowSurface(int32_t width, int32_t height) {
        window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        HDC dc = GetDC(window);
        surface.reset(new JtSurface(width, dc, height));
        ReleaseDC(window, dc);
    }
    ~WindowSurface() {
        surface.reset();
        if (window) DestroyWindow(window);
    }
};

HDC dcOf(const JtSurface& s) { return static_cast<HDC>(s.deviceContext()); }

TEST(DibSurface, GoldenScenesOnAWindowsDibSection) {
    for (const gui_scenes::Scene& scene : gui_scenes::scenes()) {
        WindowSurface w(scene.width, scene.height);
        ASSERT_NE(w.surface->pixels(), nullptr);
        ASSERT_NE(w.surface->deviceContext(), nullptr);
        scene.draw(*w.surface);
        EXPECT_EQ(gui_scenes::compareWithGolden(*w.surface, std::string(ORVANE_FIXTURES_DIR "/gui/") + scene.name +
                                                                ".ppm"),
                  "")
            << scene.name;
    }
}

TEST(DibSurface, GdiReadsAndCopiesTheSameWords) {
    WindowSurface w(32, 24);
    JtSurface& s = *w.surface;
    gui_scenes::drawBlits(s);
    // GetPixel answers COLORREF 0x00BBGGRR for the word 0x00RRGGBB at the same place:
    // rows run top-down and the bytes are blue, green, red.
    for (const JtPoint p : {gui_scenes::point(0, 0), gui_scenes::point(31, 0), gui_scenes::point(5, 9),
                            gui_scenes::point(31, 23), gui_scenes::point(12, 17)}) {
        const uint32_t word = s.pixelAt(p.x, p.y);
        EXPECT_EQ(GetPixel(dcOf(s), p.x, p.y), RGB((word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF))
            << p.x << "," << p.y;
    }
    JtSurface copy(32, 24);
    ASSERT_TRUE(BitBlt(dcOf(copy), 0, 0, 32, 24, dcOf(s), 0, 0, SRCCOPY));
    GdiFlush();
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 32; ++x)
            ASSERT_EQ(copy.pixelAt(x, y) & 0x00FFFFFFu, s.pixelAt(x, y)) << x << "," << y;
}

TEST(DibSurface, TheViewportIsTheClipRegion) {
    WindowSurface w(100, 50);
    JtSurface& s = *w.surface;
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    const RECT all = {0, 0, 100, 50};

    s.setViewport(10, 20, 30, 40);
    RECT box{};
    EXPECT_EQ(GetClipBox(dcOf(s), &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.right, 40);
    EXPECT_EQ(box.bottom, 50);
    FillRect(dcOf(s), &all, brush);
    GdiFlush();
    for (int32_t y = 0; y < 50; ++y) {
        for (int32_t x = 0; x < 100; ++x) {
            const bool inside = x >= 10 && x < 40 && y >= 20;
            ASSERT_EQ(s.pixelAt(x, y) & 0x00FFFFFFu, inside ? 0x00FF0000u : 0u) << x << "," << y;
        }
    }

    // A viewport set over another replaces its region rather than intersecting it.
    s.setViewport(60, 0, 10, 10);
    EXPECT_EQ(GetClipBox(dcOf(s), &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 60);
    EXPECT_EQ(box.right, 70);

    s.resetViewport();
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(dcOf(s), probe), 0);  // no clip region at all
    DeleteObject(probe);
    FillRect(dcOf(s), &all, brush);
    GdiFlush();
    EXPECT_EQ(s.pixelAt(0, 0) & 0x00FFFFFFu, 0x00FF0000u);
    EXPECT_EQ(s.pixelAt(99, 0) & 0x00FFFFFFu, 0x00FF0000u);
    DeleteObject(brush);
}

// Bounds of the pixels that are not black, in surface coordinates.
RECT inkBounds(const JtSurface& s) {
    RECT r = {s.width(), s.height(), -1, -1};
    for (int32_t y = 0; y < s.height(); ++y) {
        for (int32_t x = 0; x < s.width(); ++x) {
            if ((s.pixelAt(x, y) & 0x00FFFFFFu) == 0) continue;
            r.left = std::min<LONG>(r.left, x);
            r.top = std::min<LONG>(r.top, y);
            r.right = std::max<LONG>(r.right, x + 1);
            r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    }
    return r;
}

TEST(GdiText, MeasuresLikeDrawTextAndDrawsInItsColour) {
    WindowSurface w(200, 60);
    JtSurface& s = *w.surface;
    JtFontHandle font = createFontGdi(20);
    ASSERT_NE(font, nullptr);

    // The same width DrawTextA computes on any device context with that font.
    HDC other = CreateCompatibleDC(nullptr);
    HGDIOBJ before = SelectObject(other, static_cast<HFONT>(font));
    for (const char* text : {"440.00Hz", "A", "Vorl Orvane", "W W"}) {
        RECT r = {0, 0, 0, 0};
        DrawTextA(other, text, -1, &r, DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER);
        EXPECT_EQ(measureTextGdi(s, font, text), r.right - r.left) << text;
        EXPECT_GT(measureTextGdi(s, font, text), 0) << text;
    }
    SelectObject(other, before);
    DeleteDC(other);
    EXPECT_EQ(measureTextGdi(s, font, ""), 0);
    EXPECT_EQ(measureTextGdi(s, font, nullptr), 0);

    // The device context keeps its own font between calls.
    HGDIOBJ own = GetCurrentObject(dcOf(s), OBJ_FONT);
    drawTextGdi(s, font, "440.00Hz", 0, 0, 200, 60, RGB(255, 0, 0),
                DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ(GetCurrentObject(dcOf(s), OBJ_FONT), own);
    const RECT drawn = inkBounds(s);
    ASSERT_GT(drawn.right, drawn.left) << "no text drawn";
    // Centred: the ink is about as far from the left as from the right.
    EXPECT_LE(std::abs((drawn.left - 0) - (200 - drawn.right)), 4);
    EXPECT_LE(drawn.right - drawn.left, measureTextGdi(s, font, "440.00Hz"));
    // Red text on black: no pixel gains green or blue, and the background stays.
    bool fullRed = false;
    for (int32_t y = 0; y < 60; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
            const uint32_t p = s.pixelAt(x, y) & 0x00FFFFFFu;
            EXPECT_EQ(p & 0x0000FFFFu, 0u) << x << "," << y;
            if (p == 0x00FF0000u) fullRed = true;
        }
    }
    EXPECT_TRUE(fullRed);
    deleteFontGdi(font);  // the surface does not hold on to it
    drawTextGdi(s, nullptr, "x", 0, 0, 10, 10, RGB(0, 255, 0), DT_SINGLELINE);
}

TEST(GdiText, CutByItsBoxAndByTheViewport) {
    WindowSurface w(100, 50);
    JtSurface& s = *w.surface;
    JtFontHandle font = createFontGdi(40);
    // Without DT_NOCLIP the box cuts: only columns 5..14 may change.
    drawTextGdi(s, font, "WWWW", 5, 0, 10, 50, RGB(255, 255, 255), DT_LEFT);
    RECT drawn = inkBounds(s);
    ASSERT_GT(drawn.right, drawn.left);
    EXPECT_GE(drawn.left, 5);
    EXPECT_LE(drawn.right, 15);

    // With DT_NOCLIP the viewport still cuts, through the clip region: text at the
    // viewport's (0, 0) lands at surface (10, 20) and is cut at row 50.
    fillRect(s, 0, 0, 100, 50, gui_scenes::rgba(0, 0, 0, 255));
    s.setViewport(10, 20, 30, 40);
    drawTextGdi(s, font, "WWWW", 0, 0, 200, 200, RGB(255, 255, 255), DT_LEFT | DT_NOCLIP);
    s.resetViewport();
    drawn = inkBounds(s);
    ASSERT_GT(drawn.right, drawn.left);
    EXPECT_GE(drawn.left, 10);
    EXPECT_GE(drawn.top, 20);
    EXPECT_LE(drawn.right, 40);
    EXPECT_EQ(drawn.bottom, 50);
    deleteFontGdi(font);
}

}  // namespace
