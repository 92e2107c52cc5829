#pragma once
// What the editor view draws and where input goes, without a window: the page's
// background frame, the credit strip, the controls' full and cheap redraws, and
// the hit test. The view (win32/) calls these on its back buffer; native tests and
// tools call them on a plain surface, so the editor's face can be rendered and
// checked without Windows.
//
// Threads: the thread that owns the view window (or the test's thread). Drawing the
// credit strip allocates a temporary font; nothing locks.
#include <cstdint>

class JtControl;
class JtPlugin;
class JtSkin;
class JtSurface;

class JtEditorPainter {
public:
    // Height of the strip below the skin.
    static constexpr int32_t kCreditHeight = 12;
    // At most this many characters of "<vendor> <product>".
    static constexpr int32_t kMaxLeftTextLength = 127;

    // Background frame shown on a page: the page table's entry for 1 <= page <= the
    // table's length, else 0; a negative frame, or one beyond the image's frames, is 0.
    static int32_t backgroundFrame(const JtSkin& skin, int32_t page);
    // Page 0 shows every control; a control on page 0 is on every page.
    static bool isShown(const JtControl& control, int32_t page);
    // Index of the first control of the page whose rectangle holds (x, y), right and
    // bottom edges included; -1 for none.
    static int32_t hitTest(const JtSkin& skin, int32_t page, int32_t x, int32_t y);

    // Full redraw into the surface: background frame (the old pixels stay without a
    // background), credit strip, then every shown control's prepare in its viewport.
    static void redrawAll(JtSurface& surface, const JtSkin& skin, JtPlugin* plugin, int32_t page);
    // The cheap repaint of a paint message: every shown control's draw in its viewport.
    static void drawControls(JtSurface& surface, const JtSkin& skin, int32_t page);
    // The strip below a skin of width x height: black, "<vendor> <product>" on the
    // left if it fits beside the long credit, the effect's long (or else short) credit
    // on the right if it fits at all.
    static void drawCreditLine(JtSurface& surface, JtPlugin* plugin, int32_t width, int32_t height);
};
