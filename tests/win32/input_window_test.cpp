// Input controls in a real editor window: a gesture still under way when the host
// closes the editor ends its edit bracket, so the host never keeps one open, and
// the reopened editor holds no stale capture.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/JtControlLibraries.h"
#include "editor/JtEditor.h"
#include "editor/JtEditorView.h"
#include "skin/JtControlFactory.h"
#include "skin/JtSkin.h"
#include "skin/JtSkinParser.h"
#include "skin/JtStream.h"
#include "unit/input_test_plugin.h"

namespace {

using P = InputTestPlugin;

// The four AddControl lines place the controls that the gesture test presses. Reading the four
// numbers after the leading 1 as x, y, width and height, the pot covers 0..39 in both directions,
// so (20, 20) is its middle, and the knob at (50, 0), 60 by 90, has its middle at (80, 45). Moving
// a control here means moving its point in the test's table as well.
const char kSkin[] =
    "Set Width 200\r\n"
    "Set Height 100\r\n"
    "AddResource ring RGBColour 220 220 230\r\n"
    "AddResource body RGBColour 60 70 90\r\n"
    "AddResource pressed RGBColour 200 120 40\r\n"
    "AddResource font DefFont 10 ring\r\n"
    "AddControl 1 0 0 40 40 JtDefPot \"Level\" ring body pressed\r\n"
    "AddControl 1 50 0 60 90 JtKnob \"Tune\" font ring body pressed\r\n"
    "AddControl 1 120 0 80 20 JtDefSwitch \"Mute\" font body ring ring pressed\r\n"
    "AddControl 1 120 25 80 20 JtDefRadio \"Route\" 1 3 \"Mono\" font body ring ring pressed\r\n";

// The static local runs its initialiser once, so the class is registered a single time and later
// calls return the same window. Every case therefore opens its editor in one shared host.
HWND hostWindow() {
    static HWND host = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "OrvaneInputTestHost";
        RegisterClassA(&wc);
        return CreateWindowExA(0, "OrvaneInputTestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                               200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }();
    return host;
}

// Drains the queue without blocking: PeekMessageA returns FALSE once nothing is left, which ends
// the loop.
void pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

LPARAM at(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

TEST(InputWindow, ClosingTheEditorMidGestureEndsTheEditBracket) {
    struct {
        const char* name;
        int x, y;
        int32_t parameter;
    } const cases[] = {
        {"pot", 20, 20, P::kLevel},
        {"knob", 80, 45, P::kTune},
        {"switch", 130, 10, P::kMute},
        {"radio item", 130, 30, P::kRoute},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        P plugin;
        JtControlFactory factory(&plugin, kFrameworkControls);
        JtMemoryStream stream(kSkin, sizeof kSkin - 1);
        JtSkin* skin = parseSkin(&stream, factory);
        ASSERT_NE(skin, nullptr);
        ASSERT_EQ(skin->controls().count(), 4);
        auto* editor = new JtEditor(&plugin);
        editor->attachSkin(skin);
        plugin.setEditor(editor);
        ASSERT_TRUE(editor->open(hostWindow()));
        pump();
        HWND view = editor->view()->getHandle();
        // SendMessageA returns only after the view has handled the message, so the checks below
        // need no pump. The move of 10 pixels up puts the gesture under way before the close.
        SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, at(c.x, c.y));
        SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, at(c.x, c.y - 10));
        ASSERT_GE(editor->view()->capturedControl(), 0);
        ASSERT_EQ(GetCapture(), view);
        ASSERT_FALSE(plugin.notes.empty());
        EXPECT_EQ(plugin.notes.front(), began(c.parameter));
        // No button release is sent before this, so closing is the only thing that can end the
        // bracket.
        editor->close();
        EXPECT_TRUE(plugin.bracketsClosed());
        EXPECT_EQ(plugin.notes.back(), ended(c.parameter));
        EXPECT_EQ(editor->view()->capturedControl(), -1);
        // Reopened, a release is no part of the old gesture.
        const size_t before = plugin.notes.size();
        ASSERT_TRUE(editor->open(hostWindow()));
        // The handle is asked for again, because the one in view belongs to the window of the
        // first opening.
        SendMessageA(editor->view()->getHandle(), WM_LBUTTONUP, 0, at(c.x, c.y));
        EXPECT_EQ(plugin.notes.size(), before);
        editor->close();
        pump();
    }
}

}  // namespace
