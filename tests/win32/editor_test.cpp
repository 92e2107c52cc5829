// The editor with real windows under Wine: the view as a child of a host window, the
// update throttle, paints, mouse routing and capture, close and reopen, and the
// in-place text box with its keyboard hook.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/JtGeometry.h"
#include "controls/display/JtControl.h"
#include "editor/JtEditor.h"
#include "editor/JtEditorView.h"
#include "editor/JtTextEdit.h"
#include "gui/JtPrimitives.h"
#include "gui/JtSurface.h"
#include "skin/JtSkin.h"
#include "unit/editor_test_plugin.h"

namespace {

// --- the host's side: a top-level window and a message loop that sees what a DAW's
// loop sees (its accelerators would act on every keystroke retrieved here).
struct HostKey {
    // Only WM_KEYDOWN, WM_KEYUP and WM_CHAR are recorded here, and the window is the one the
    // message was addressed to. That lets a test tell a character meant for the text box from a
    // stroke the host would have acted on.
    UINT message;
    HWND window;
};
// pump() appends to this as it retrieves messages. SetUp clears it, and a test that needs a
// narrower span clears it again just before typing.
std::vector<HostKey> gHostKeys;

// WM_CHAR is left out on purpose: characters made for an open text box travel through this loop
// legitimately, while a key-down or key-up seen here means the keyboard hook let the stroke
// through.
bool hostSawKeyStrokes() {
    for (const HostKey& k : gHostKeys)
        if (k.message == WM_KEYDOWN || k.message == WM_KEYUP) return true;
    return false;
}

LRESULT CALLBACK hostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// The class name can be registered only once per process, hence the static flag. Hosts are 400
// wide, so a second one made at x = 420 stands clear of the first at 0.
HWND makeHostWindow(int x = 0) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = hostProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "OrvaneEditorTestHost";
        RegisterClassA(&wc);
        registered = true;
    }
    HWND w = CreateWindowExA(0, "OrvaneEditorTestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, 0, 400,
                             320, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    // SendInput delivers to the foreground window's thread and its focus window, so typed keys
    // depend on a host being in front.
    SetForegroundWindow(w);
    return w;
}

// Drains the thread's queue and returns. A null window filter takes messages for all windows of
// this thread: hosts, views and text boxes alike. Key messages are logged before dispatch, at the
// point where a host would translate its accelerators.
void pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR)
            gHostKeys.push_back({msg.message, msg.hwnd});
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Pumps at least once, even for 0 ms. The unsigned subtraction keeps working when GetTickCount
// wraps round to zero.
void pumpFor(DWORD ms) {
    const DWORD start = GetTickCount();
    do {
        pump();
        Sleep(2);
    } while (GetTickCount() - start < ms);
}

// Real key presses through the system's input queue, as a user types them.
void typeKeys(const std::vector<WORD>& keys) {
    // Each key goes in as a down and up pair and is pumped before the next, so the strokes are
    // handled one by one. Digit virtual-key codes equal their ASCII characters, which is why
    // callers can pass '4' beside VK_RETURN.
    for (WORD key : keys) {
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_KEYBOARD;
        in[0].ki.wVk = in[1].ki.wVk = key;
        in[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, in, sizeof(INPUT));
        pumpFor(30);
    }
    pumpFor(60);
}

// Only asks whether the update region is non-empty. With FALSE no background erase is triggered,
// and the region stays as it was, so the check does not disturb what it measures.
bool hasPendingPaint(HWND w) { return GetUpdateRect(w, nullptr, FALSE) != 0; }

// --- controls that record what the view hands them
struct Call {
    std::string what;
    bool shift, control;
    // Relative to the control's top-left corner. During a capture they can be negative or exceed
    // the control's size: pointer x -5 over a control at 10 is recorded as -15.
    int32_t x, y;
    // EXPECT_EQ on vectors of calls compares element by element with this, so name, modifiers,
    // position and order must all match. The stream operator below makes a mismatch readable in
    // the test output.
    bool operator==(const Call& o) const {
        return what == o.what && shift == o.shift && control == o.control && x == o.x && y == o.y;
    }
};
std::ostream& operator<<(std::ostream& os, const Call& c) {
    return os << c.what << "(" << c.shift << "," << c.control << "," << c.x << "," << c.y << ")";
}

class ProbeControl : public JtControl {
public:
    // takesCapture is the answer given by the four button handlers. Answering true to a
    // button-down makes the view hold the mouse capture for this control; answering false leaves
    // the mouse free.
    explicit ProbeControl(JtPlugin* plugin, bool takesCapture = false)
        : JtControl(plugin), takesCapture_(takesCapture) {}
    void reset() override { ++resets; }
    void prepare(JtSurface& surface) override {
        ++prepares;
        fillRect(surface, 0, 0, width(), height(), JtColour{40, 200, 90, 255});
        takeSnapshot(surface);
    }
    // Counts instead of painting, so a test can tell from the difference between two readings
    // whether a paint reached this control.
    void draw(JtSurface&) override { ++draws; }
    bool onLeftDown(bool s, bool c, int32_t x, int32_t y) override {
        return record("ld", s, c, x, y, takesCapture_);
    }
    // The same answer as for the down, yet it does not prolong the gesture: the routing test finds
    // the capture released after an up that answered true.
    bool onLeftUp(bool s, bool c, int32_t x, int32_t y) override {
        return record("lu", s, c, x, y, takesCapture_);
    }
    bool onRightDown(bool s, bool c, int32_t x, int32_t y) override {
        return record("rd", s, c, x, y, takesCapture_);
    }
    bool onRightUp(bool s, bool c, int32_t x, int32_t y) override {
        return record("ru", s, c, x, y, takesCapture_);
    }
    void onMouseMove(bool s, bool c, int32_t x, int32_t y) override { record("mv", s, c, x, y, false); }
    void onCaptureLost() override { ++captureLosses; }

    std::vector<Call> calls;
    int resets = 0, prepares = 0, draws = 0, captureLosses = 0;

private:
    bool record(const char* what, bool s, bool c, int32_t x, int32_t y, bool answer) {
        calls.push_back({what, s, c, x, y});
        return answer;
    }
    bool takesCapture_;
};

// Opens the text box over itself on a left click, as a value display does.
class EditProbe : public ProbeControl {
public:
    // The 0 binds the box to parameter 0, the one the tests read back with readValue(0) and find
    // in the automation log.
    explicit EditProbe(JtPlugin* plugin) : ProbeControl(plugin), box(plugin, 0) {}
    ~EditProbe() override { box.close(); }
    bool onLeftDown(bool s, bool c, int32_t x, int32_t y) override {
        ProbeControl::onLeftDown(s, c, x, y);
        // The box needs its view before startEditing: its window becomes a child of the view's
        // window, and the rectangle below is in the view's coordinates. A control at 116,182 sized
        // 47 by 14 gives right 163 and bottom 196.
        box.setView(view());
        JtRect r;
        r.left = this->x();
        r.top = this->y();
        r.right = this->x() + width();
        r.bottom = this->y() + height();
        box.startEditing(r);
        // False keeps the view from taking the mouse capture for this control, now that the box is
        // open on top of it.
        return false;
    }
    JtTextEdit box;
};

constexpr int32_t kSkinWidth = 267;
// The view is 12 pixels taller than the skin: the tests expect 206 + 12 = 218, with the credit
// strip in the added rows.
constexpr int32_t kSkinHeight = 206;

struct EditorFixture : ::testing::Test {
    void SetUp() override {
        // The automation log is reached through a free function and outlives each plug-in, so
        // entries of the previous test would otherwise be counted in this one.
        automationLog().clear();
        gHostKeys.clear();
        // One host window serves all tests of this fixture and is not destroyed between them. Each
        // test puts its own view into it, and TearDown takes that view out again.
        static HWND sharedHost = makeHostWindow();
        host = sharedHost;
        ASSERT_NE(host, nullptr);
        SetForegroundWindow(host);
        auto* skin = new JtSkin(&plugin);
        skin->setWidth(kSkinWidth);
        skin->setHeight(kSkinHeight);
        skin->setPageCount(2);
        // The order of these calls matters: capturing is added first, so capturedControl() reports
        // it as index 0, and -1 stands for no capture. Page 0 means shown on all pages. secondPage
        // lies exactly where capturing does, so a click there shows which page is active.
        capturing = add(skin, new ProbeControl(&plugin, true), 1, 10, 10, 40, 20);
        plain = add(skin, new ProbeControl(&plugin, false), 1, 60, 10, 40, 20);
        everyPage = add(skin, new ProbeControl(&plugin, false), 0, 110, 10, 40, 20);
        value = add(skin, new EditProbe(&plugin), 1, 116, 182, 47, 14);
        secondPage = add(skin, new ProbeControl(&plugin, false), 2, 10, 10, 40, 20);
        editor = new JtEditor(&plugin);
        editor->attachSkin(skin);
        // The plug-in owns the editor from here on, so nothing in the fixture deletes it.
        plugin.setEditor(editor);
        ASSERT_TRUE(editor->open(host));
        view = editor->view();
        // Lets the messages caused by opening, the first paint among them, run before the test
        // body starts counting.
        pumpFor(30);
    }
    void TearDown() override {
        // Closes the view while the plug-in is still whole; as a fixture member it is destroyed
        // only after TearDown. Tests that closed the editor themselves reach this with nothing
        // open.
        editor->close();
        pump();
    }
    // Sets the geometry before handing the control to the skin and returns the concrete type, so
    // that tests can read the probe's records.
    template <class C>
    C* add(JtSkin* skin, C* control, int32_t page, int32_t x, int32_t y, int32_t w, int32_t h) {
        control->setGeometry(page, x, y, w, h);
        skin->addControl(control);
        return control;
    }
    // Another effect's editor, with one control on page 1 of a skin of the same size.
    static JtEditor* editorWithOne(EditorTestPlugin& effect, JtControl* control, int32_t x, int32_t y,
                                   int32_t w, int32_t h) {
        auto* skin = new JtSkin(&effect);
        skin->setWidth(kSkinWidth);
        skin->setHeight(kSkinHeight);
        control->setGeometry(1, x, y, w, h);
        skin->addControl(control);
        auto* other = new JtEditor(&effect);
        other->attachSkin(skin);
        effect.setEditor(other);
        return other;
    }
    // Looked up on each use, because reopening or moving to another parent creates a new window
    // and a remembered handle would go stale.
    HWND viewWindow() { return view->getHandle(); }
    // SendMessage calls the view's window procedure directly and returns when it is done, without
    // hit testing or the real pointer. The cast keeps the low 16 bits, so -5 travels as 0xFFFB and
    // reads back as -5 when taken as a signed 16-bit value.
    void send(UINT message, WPARAM flags, int x, int y) {
        SendMessageA(viewWindow(), message, flags, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
    // The point 120,185 lies inside the value control, which spans 116 to 163 and 182 to 196. The
    // up follows as it would from a user, and the pumping lets the new box settle.
    void clickValue() {
        send(WM_LBUTTONDOWN, 0, 120, 185);
        send(WM_LBUTTONUP, 0, 120, 185);
        pumpFor(20);
    }

    EditorTestPlugin plugin;
    HWND host = nullptr;
    JtEditor* editor = nullptr;  // owned by the plug-in
    // The same object survives close and reopen; only its window and surface come and go.
    JtEditorView* view = nullptr;
    ProbeControl* capturing = nullptr;
    ProbeControl* plain = nullptr;
    ProbeControl* everyPage = nullptr;
    EditProbe* value = nullptr;
    ProbeControl* secondPage = nullptr;
};

TEST_F(EditorFixture, OpensAsAChildOfTheHostWindowWithTheSkinsRectangle) {
    ERect* rect = nullptr;
    ASSERT_TRUE(editor->getRect(&rect));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 218);
    EXPECT_EQ(rect->right, 267);
    ASSERT_TRUE(IsWindow(viewWindow()));
    EXPECT_EQ(GetParent(viewWindow()), host);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(viewWindow(), GWL_STYLE)) & (WS_CHILD | WS_VISIBLE),
              static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    RECT client;
    GetClientRect(viewWindow(), &client);
    EXPECT_EQ(client.right, 267);
    EXPECT_EQ(client.bottom, 218);
    RECT placed;
    GetWindowRect(viewWindow(), &placed);
    // GetWindowRect answers in screen coordinates, so the host's client origin is converted too.
    // The view must sit exactly there, inside the frame and title bar.
    POINT origin{0, 0};
    ClientToScreen(host, &origin);
    EXPECT_EQ(placed.left, origin.x);
    EXPECT_EQ(placed.top, origin.y);
    EXPECT_TRUE(editor->isOpen());
    EXPECT_TRUE(plugin.isEditorOpen());
    ASSERT_NE(view->surface(), nullptr);
    EXPECT_EQ(view->surface()->width(), 267);
    EXPECT_EQ(view->surface()->height(), 218);
}

TEST_F(EditorFixture, PaintCopiesTheBackBufferToTheWindow) {
    view->invalidate();
    // Sends WM_PAINT at once instead of waiting for the queue, so the pixels read below are
    // already on the window.
    UpdateWindow(viewWindow());
    HDC dc = GetDC(viewWindow());
    // Inside a control, in the credit strip, and on the bare (black) background.
    const POINT points[] = {{20, 15}, {1, 217}, {200, 100}, {266, 0}};
    for (const POINT& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        const COLORREF shown = GetPixel(dc, p.x, p.y);
        const uint32_t buffered = view->surface()->pixelAt(p.x, p.y);
        // Compared channel by channel because the layouts differ: the surface keeps red in bits 16
        // to 23, while a COLORREF keeps red in the lowest byte.
        EXPECT_EQ(GetRValue(shown), (buffered >> 16) & 0xFF);
        EXPECT_EQ(GetGValue(shown), (buffered >> 8) & 0xFF);
        EXPECT_EQ(GetBValue(shown), buffered & 0xFF);
    }
    ReleaseDC(viewWindow(), dc);
    EXPECT_FALSE(hasPendingPaint(viewWindow()));
}

TEST_F(EditorFixture, AudioDrivenUpdatesAreThrottledToOnePerFortyMilliseconds) {
    // Clears leftovers from opening; otherwise the first step could pass on an old update region.
    ValidateRect(viewWindow(), nullptr);
    struct Step {
        uint32_t tick;
        bool request;
        bool invalidates;
    };
    const Step steps[] = {
        {1000, true, true},    // first request after a long quiet spell
        {1010, true, false},   // within 40 ms of the update
        {1040, false, false},  // exactly 40 ms is not enough
        {1041, false, true},   // the pending request is served now
        {1100, false, false},  // nothing requested
        {1110, true, true},   {1150, true, false}, {1151, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tick);
        if (s.request) editor->requestUpdate();
        // The tick is passed in, so the throttle runs on invented time and the table is exact. The
        // limit is strict: after the update at 1041, 1110 is served at once, 1150 is 40 ms later
        // and still waits, and 1151 is served.
        editor->idleAt(s.tick);
        EXPECT_EQ(hasPendingPaint(viewWindow()), s.invalidates);
        // Each step starts with a clean window; without this an invalidation would still be
        // pending in the next step and read as its own.
        ValidateRect(viewWindow(), nullptr);
    }
    EXPECT_FALSE(editor->updatePending());
}

TEST_F(EditorFixture, ASecondOfSmallAudioBlocksPaintsAtMostOncePerFortyMilliseconds) {
    // 64-frame blocks at 44.1 kHz with a host idle every 20 ms, on the blocks' clock.
    const double blockMs = 64.0 * 1000.0 / 44100.0;
    std::vector<uint32_t> paintTicks;
    uint32_t nextIdle = 0;
    // A block lasts about 1.45 ms, so the second holds 690 blocks and as many update requests, far
    // more than may lead to a paint.
    for (int block = 0; block * blockMs < 1000.0; ++block) {
        editor->requestUpdate();
        const auto now = static_cast<uint32_t>(std::lround(block * blockMs)) + 5000;
        // The idle call falls on the first block at or after each 20 ms mark. Block 13 rounds to
        // 19 ms and is skipped; block 14 rounds to 20 ms and runs the idle at tick 5020.
        if (now < nextIdle + 5000) continue;
        nextIdle += 20;
        // everyPage is drawn whatever the page, so a change in its draw count means this idle
        // really led to a paint.
        const int before = everyPage->draws;
        editor->idleAt(now);
        UpdateWindow(viewWindow());
        if (everyPage->draws != before) paintTicks.push_back(now);
    }
    ASSERT_FALSE(paintTicks.empty());
    for (size_t i = 1; i < paintTicks.size(); ++i) EXPECT_GT(paintTicks[i] - paintTicks[i - 1], 40u) << i;
}

TEST_F(EditorFixture, ParameterChangesUpdateAtOnce) {
    ValidateRect(viewWindow(), nullptr);
    editor->requestUpdate();
    // A direct update skips the throttle and also uses up the waiting request, so the next idle
    // does not repaint for the same change.
    editor->update();
    EXPECT_TRUE(hasPendingPaint(viewWindow()));
    EXPECT_FALSE(editor->updatePending());
}

TEST_F(EditorFixture, MouseGoesToTheControlUnderThePointerOrHoldingTheCapture) {
    struct Case {
        UINT down, up;
        const char* downName;
        const char* upName;
    };
    const Case cases[] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, "ld", "lu"},
                          {WM_RBUTTONDOWN, WM_RBUTTONUP, "rd", "ru"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.downName);
        capturing->calls.clear();
        plain->calls.clear();
        send(c.down, MK_SHIFT, 50, 30);  // bottom-right corner, edges included
        // The button-down also brings the keyboard focus to the view, so whatever held it before,
        // such as an open text box, loses it.
        EXPECT_EQ(GetFocus(), viewWindow());
        EXPECT_EQ(GetCapture(), viewWindow());
        EXPECT_EQ(view->capturedControl(), 0);
        send(WM_MOUSEMOVE, MK_CONTROL, -5, -8);     // dragged out to the top left
        send(c.up, MK_SHIFT | MK_CONTROL, 70, 15);  // released over another control
        // Positions stay relative to the capturing control at 10,10 wherever the pointer goes:
        // 50,30 gives 40,20, then -5,-8 gives -15,-18, and 70,15 gives 60,5 although that point
        // lies over the plain control.
        const std::vector<Call> expected = {
            {c.downName, true, false, 40, 20}, {"mv", false, true, -15, -18}, {c.upName, true, true, 60, 5}};
        EXPECT_EQ(capturing->calls, expected);
        EXPECT_TRUE(plain->calls.empty());
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(view->capturedControl(), -1);
        // Releasing the capture makes Windows send WM_CAPTURECHANGED as well. A gesture that ended
        // with its own button-up must not be reported as lost on top of that.
        EXPECT_EQ(capturing->captureLosses, 0);

        // A control that never takes the capture still gets its own up.
        send(c.down, 0, 60, 10);
        EXPECT_EQ(GetCapture(), nullptr);
        send(c.up, MK_CONTROL, 61, 11);
        const std::vector<Call> plainExpected = {{c.downName, false, false, 0, 0},
                                                 {c.upName, false, true, 1, 1}};
        EXPECT_EQ(plain->calls, plainExpected);
    }
}

TEST_F(EditorFixture, LosingTheCaptureOrTheFocusTellsTheCapturingControl) {
    HWND other = makeHostWindow(420);
    struct Case {
        const char* what;
        void (*lose)(HWND other);
    };
    // The two ways differ in what the view is told: SetCapture elsewhere brings it
    // WM_CAPTURECHANGED, SetFocus elsewhere brings it WM_KILLFOCUS. Both have to end the gesture.
    const Case cases[] = {{"capture taken by another window", [](HWND o) { SetCapture(o); }},
                          {"focus moved to another window", [](HWND o) { SetFocus(o); }}};
    int losses = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        send(WM_LBUTTONDOWN, 0, 20, 20);
        ASSERT_EQ(view->capturedControl(), 0);
        c.lose(other);
        // Exactly one loss per case, even if giving up the capture causes a further notification
        // while the first is being handled.
        EXPECT_EQ(capturing->captureLosses, ++losses);
        EXPECT_EQ(view->capturedControl(), -1);
        EXPECT_NE(GetCapture(), viewWindow());
        // Puts capture and focus back so that the second case starts from the same state as the
        // first.
        ReleaseCapture();
        SetFocus(viewWindow());
    }
    DestroyWindow(other);
}

// A host may close the editor in the middle of a drag; the gesture must still end,
// or the host keeps an edit bracket open. Reopened, the view holds no stale capture.
TEST_F(EditorFixture, ClosingTheEditorMidGestureTellsTheCapturingControl) {
    send(WM_LBUTTONDOWN, 0, 20, 20);
    ASSERT_EQ(view->capturedControl(), 0);
    editor->close();
    EXPECT_EQ(capturing->captureLosses, 1);
    EXPECT_EQ(view->capturedControl(), -1);
    ASSERT_TRUE(editor->open(host));
    send(WM_LBUTTONUP, 0, 70, 15);
    // The one recorded call is the button-down from before the close. The up at 70,15 is outside
    // this control and would reach it only through a capture that had survived.
    EXPECT_EQ(capturing->calls.size(), 1u) << "the release after reopening is not the old gesture's";
    EXPECT_EQ(capturing->captureLosses, 1);
}

// A parent the view cannot live in: the host hears that the editor did not open, and
// an editor open elsewhere before is closed.
TEST_F(EditorFixture, AnOpenWithoutAWindowAnswersFalse) {
    HWND first = viewWindow();
    // Gives a handle that was once valid but no longer names a window, a different case from a
    // null parent.
    HWND gone = makeHostWindow(420);
    DestroyWindow(gone);
    // The first round closes the editor that SetUp opened; the second fails with nothing open. The
    // old window must be gone after both.
    for (HWND parent : {static_cast<HWND>(nullptr), gone}) {
        SCOPED_TRACE(parent ? "destroyed parent" : "no parent");
        EXPECT_FALSE(editor->open(parent));
        EXPECT_EQ(view->getHandle(), nullptr);
        EXPECT_FALSE(editor->isOpen());
        EXPECT_FALSE(plugin.isEditorOpen());
        EXPECT_FALSE(IsWindow(first));
    }
    // A failed open must leave the editor able to open normally afterwards.
    ASSERT_TRUE(editor->open(host));
    EXPECT_TRUE(IsWindow(viewWindow()));
    EXPECT_TRUE(plugin.isEditorOpen());
}

// Opened again without a close: into the same window nothing changes, into another
// the view moves there with its page.
TEST_F(EditorFixture, OpeningAgainPutsTheViewIntoTheNewParent) {
    // A page other than the first, so that a move which lost the page would be noticed.
    view->setPage(2);
    HWND first = viewWindow();
    ASSERT_TRUE(editor->open(host));
    EXPECT_EQ(viewWindow(), first);
    HWND other = makeHostWindow(420);
    ASSERT_TRUE(editor->open(other));
    ASSERT_TRUE(IsWindow(viewWindow()));
    EXPECT_EQ(GetParent(viewWindow()), other);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(view->getPage(), 2);
    ASSERT_NE(view->surface(), nullptr);
    EXPECT_TRUE(editor->isOpen());
    // Closes first, so the view goes through the editor's own close and is not destroyed along
    // with its parent.
    editor->close();
    DestroyWindow(other);
}

TEST_F(EditorFixture, ControlsOfOtherPagesNeitherPaintNorReceiveInput) {
    view->setPage(2);
    view->invalidate();
    // Reset after the page change and just before the forced paint, so the counts below belong to
    // that single paint.
    plain->draws = secondPage->draws = everyPage->draws = 0;
    UpdateWindow(viewWindow());
    EXPECT_EQ(plain->draws, 0);
    EXPECT_EQ(secondPage->draws, 1);
    EXPECT_EQ(everyPage->draws, 1);
    send(WM_LBUTTONDOWN, 0, 20, 20);  // where page 1's capturing control sits
    EXPECT_TRUE(capturing->calls.empty());
    ASSERT_EQ(secondPage->calls.size(), 1u);
    // Free to go to another control, because secondPage answered false to the down before and no
    // capture is held. 120,20 lies in everyPage, which page 2 shows as well.
    send(WM_LBUTTONDOWN, 0, 120, 20);
    EXPECT_EQ(everyPage->calls.size(), 1u);
}

TEST_F(EditorFixture, CloseAndReopenKeepsPageAndControlState) {
    view->setPage(2);
    const int preparesBefore = secondPage->prepares;
    editor->close();
    EXPECT_FALSE(editor->isOpen());
    EXPECT_FALSE(plugin.isEditorOpen());
    EXPECT_EQ(view->getHandle(), nullptr);
    EXPECT_EQ(view->surface(), nullptr);
    view->invalidate();  // a closed view does nothing
    ASSERT_TRUE(editor->open(host));
    EXPECT_EQ(editor->view(), view);
    EXPECT_EQ(view->getPage(), 2);
    EXPECT_EQ(secondPage->resets, 1) << "controls are bound once, not reset by reopening";
    EXPECT_EQ(secondPage->prepares, preparesBefore + 1) << "the new window is fully redrawn";
    EXPECT_EQ(GetParent(viewWindow()), host);
}

// --- the text box

TEST_F(EditorFixture, ClickOnTheValueOpensTheBoxOverItWithTheValueSelected) {
    clickValue();
    HWND box = value->box.getHandle();
    ASSERT_TRUE(box && IsWindow(box));
    char className[16] = {};
    GetClassNameA(box, className, sizeof className);
    EXPECT_STRCASEEQ(className, "Edit");
    EXPECT_EQ(GetParent(box), viewWindow());
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_EQ(GetFocus(), box);
    RECT r;
    GetWindowRect(box, &r);
    // Converts from screen to the view's client coordinates. A RECT is treated as two points,
    // hence the count of 2.
    MapWindowPoints(nullptr, viewWindow(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 116);
    EXPECT_EQ(r.top, 182);
    EXPECT_EQ(r.right, 163);
    EXPECT_EQ(r.bottom, 196);
    char text[32] = {};
    GetWindowTextA(box, text, sizeof text);
    EXPECT_STREQ(text, "440");
    // Starts at values the box cannot report, so a query that wrote nothing would fail. Expected
    // is 0 to 3, the whole of "440", which means the first typed character replaces the old value.
    DWORD start = 99, end = 99;
    SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u);
    EXPECT_TRUE(view->repaintSuspended());
    EXPECT_TRUE(JtTextEdit::keyboardHookInstalled());
}

TEST_F(EditorFixture, TypingAndEnterSetsTheParameterWithTwoAutomationMessages) {
    // Taken before the edit in the form the automation log uses, unlike readValue, which gives the
    // displayed number such as 440.
    const float before = plugin.getParameter(0);
    clickValue();
    ASSERT_TRUE(value->box.isOpen());
    gHostKeys.clear();
    HWND box = value->box.getHandle();
    typeKeys({'4', '4', '2'});
    EXPECT_FALSE(hostSawKeyStrokes()) << "keystrokes reached the host's loop";
    // Only the characters the hook made for the box pass through the loop.
    for (const HostKey& k : gHostKeys) EXPECT_EQ(k.window, box);
    typeKeys({VK_RETURN});
    EXPECT_FALSE(value->box.isOpen());
    EXPECT_DOUBLE_EQ(plugin.readValue(0), 442.0);
    EXPECT_STREQ(value->box.text(), "442");
    // One commit logs two entries for the parameter: first the value from before the edit, then
    // the new one.
    ASSERT_EQ(automationLog().size(), 2u);
    EXPECT_EQ(automationLog()[0].index, 0);
    EXPECT_FLOAT_EQ(automationLog()[0].value, before);
    EXPECT_EQ(automationLog()[1].index, 0);
    EXPECT_FLOAT_EQ(automationLog()[1].value, plugin.getParameter(0));
    EXPECT_FALSE(JtTextEdit::keyboardHookInstalled());
    EXPECT_FALSE(view->repaintSuspended());

    // With the box closed the host has its keyboard back.
    SetFocus(viewWindow());
    // The same kind of key press that stayed hidden while the box was open must now show up in the
    // host's loop, which proves the hook was really removed.
    typeKeys({'7'});
    EXPECT_TRUE(hostSawKeyStrokes());
}

TEST_F(EditorFixture, EscapeLeavesTheParameterAlone) {
    clickValue();
    typeKeys({'4', '3', '7', VK_ESCAPE});
    EXPECT_FALSE(value->box.isOpen());
    EXPECT_DOUBLE_EQ(plugin.readValue(0), 440.0);
    EXPECT_TRUE(automationLog().empty());
    EXPECT_FALSE(JtTextEdit::keyboardHookInstalled());
    EXPECT_FALSE(view->repaintSuspended());
}

TEST_F(EditorFixture, AClickElsewhereCommitsAndIsHandledThere) {
    clickValue();
    typeKeys({'4', '3', '6'});
    ASSERT_TRUE(value->box.isOpen());
    plain->calls.clear();
    // The down gives the view the focus, and the box commits as it loses it. The same click must
    // still arrive at the plain control, so one click both ends the edit and does its own work.
    send(WM_LBUTTONDOWN, 0, 65, 15);
    pump();
    EXPECT_FALSE(value->box.isOpen());
    EXPECT_DOUBLE_EQ(plugin.readValue(0), 436.0);
    EXPECT_EQ(automationLog().size(), 2u);
    ASSERT_EQ(plain->calls.size(), 1u);
    EXPECT_EQ(plain->calls[0].what, "ld");
}

TEST_F(EditorFixture, TheViewDoesNotRepaintWhileTheBoxIsOpenAndCatchesUpOnce) {
    clickValue();
    ASSERT_TRUE(value->box.isOpen());
    ValidateRect(viewWindow(), nullptr);
    editor->update();
    editor->requestUpdate();
    // A second past the last update, so the throttle would let this request through. If nothing is
    // invalidated, only the open box can be the cause.
    editor->idleAt(editor->lastUpdateTick() + 1000);
    EXPECT_FALSE(hasPendingPaint(viewWindow()));
    // Closing lifts the suspension and turns the withheld updates into one invalidation.
    value->box.close();
    EXPECT_TRUE(hasPendingPaint(viewWindow()));
}

TEST_F(EditorFixture, ALongTextIsCommittedAsItsFirst255Characters) {
    clickValue();
    const std::string longText(300, '9');
    // Sets the text directly instead of typing it. The limit an edit control puts on typing does
    // not apply to SetWindowText, so the box really holds 300 characters when it commits.
    SetWindowTextA(value->box.getHandle(), longText.c_str());
    // Moving the focus away is what commits the text.
    SetFocus(viewWindow());
    EXPECT_EQ(std::string(value->box.text()), std::string(255, '9'));
}

// Records the keys the hook hands to the box.
class RecordingBox : public JtTextEdit {
public:
    explicit RecordingBox(JtPlugin* plugin) : JtTextEdit(plugin, 0) {}
    // Closes while the object is still a RecordingBox. Once the base destructor runs, virtual
    // calls no longer reach the overrides below.
    ~RecordingBox() override { close(); }
    JtLResult handleKeyDown(JtWParam key, JtLParam lParam) override {
        // Records and then passes the key on, so the box still gets its character and the test can
        // check both the strokes and the resulting text.
        keys.push_back({WM_KEYDOWN, key});
        return JtTextEdit::handleKeyDown(key, lParam);
    }
    JtLResult handleKeyUp(JtWParam key, JtLParam lParam) override {
        keys.push_back({WM_KEYUP, key});
        return JtTextEdit::handleKeyUp(key, lParam);
    }
    std::vector<std::pair<UINT, JtWParam>> keys;
};

TEST_F(EditorFixture, AHeldKeyRepeatsItsKeyDownThroughTheHookAndIsReleasedOnce) {
    RecordingBox box(&plugin);
    box.setView(view);
    JtRect r;
    r.left = 10;
    r.top = 40;
    r.right = 60;
    r.bottom = 54;
    box.startEditing(r);
    ASSERT_TRUE(box.isOpen());
    // Three downs followed by one up is what a held key with auto-repeat produces. One SendInput
    // call inserts all four together, with no other input between them.
    INPUT in[4] = {};
    for (INPUT& i : in) {
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = '5';
    }
    in[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, in, sizeof(INPUT));
    pumpFor(80);
    const std::vector<std::pair<UINT, JtWParam>> expected = {
        {WM_KEYDOWN, '5'}, {WM_KEYDOWN, '5'}, {WM_KEYDOWN, '5'}, {WM_KEYUP, '5'}};
    EXPECT_EQ(box.keys, expected);
    char text[16] = {};
    GetWindowTextA(box.getHandle(), text, sizeof text);
    // Three characters and not "440555", because the first one replaced the selected old value.
    EXPECT_STREQ(text, "555") << "each key-down became a character for the box";
    EXPECT_FALSE(hostSawKeyStrokes());
    box.close();
    EXPECT_FALSE(JtTextEdit::keyboardHookInstalled());
}

TEST_F(EditorFixture, ABoxThatCannotBeCreatedNeitherFreezesTheViewNorTakesTheKeyboard) {
    editor->close();  // no view window: an "Edit" child has no parent to live in
    value->box.setView(view);
    JtRect r;
    r.right = 20;
    r.bottom = 10;
    value->box.startEditing(r);
    EXPECT_FALSE(value->box.isOpen());
    EXPECT_FALSE(view->repaintSuspended());
    EXPECT_FALSE(JtTextEdit::keyboardHookInstalled());
    ASSERT_TRUE(editor->open(host));
    // The update after reopening must invalidate the window. A failed startEditing that left
    // repainting suspended would show here.
    ValidateRect(viewWindow(), nullptr);
    editor->update();
    EXPECT_TRUE(hasPendingPaint(viewWindow()));
}

TEST_F(EditorFixture, ClosingTheEditorWithTheBoxOpenCommitsTheTypedText) {
    const float before = plugin.getParameter(0);
    clickValue();
    typeKeys({'4', '4', '3'});
    ASSERT_TRUE(value->box.isOpen());
    // The effect is alive here, so the typed text is committed as if the focus had moved, with the
    // same two log entries. Deleting the whole effect, tested further down, drops the text
    // instead.
    editor->close();
    pump();
    EXPECT_FALSE(value->box.isOpen());
    EXPECT_DOUBLE_EQ(plugin.readValue(0), 443.0);
    ASSERT_EQ(automationLog().size(), 2u);
    EXPECT_FLOAT_EQ(automationLog()[0].value, before);
    EXPECT_FLOAT_EQ(automationLog()[1].value, plugin.getParameter(0));
    EXPECT_FALSE(JtTextEdit::keyboardHookInstalled());
    // The keyboard is the host's again.
    EXPECT_EQ(GetFocus(), host);
    ASSERT_TRUE(editor->open(host));
    view = editor->view();
    // The suspension made for the box must not outlive it, or the reopened view would never
    // repaint.
    EXPECT_FALSE(view->repaintSuspended());
}

// Windows takes the focus from a child whose parent is being destroyed; Wine does
// not, so the test does it for it when the view gets WM_DESTROY.
HWND gDoomedView = nullptr;
HWND gFocusTo = nullptr;
// A WH_CALLWNDPROC hook runs before the window procedure sees a sent message. Moving the focus at
// that moment makes the box lose it while its parent is already being destroyed, the point where a
// commit would normally happen.
LRESULT CALLBACK focusOnDestroy(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // The code is tested first, because lParam is to be read as a CWPSTRUCT only for HC_ACTION.
    if (code == HC_ACTION && call->message == WM_DESTROY && call->hwnd == gDoomedView) SetFocus(gFocusTo);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(EditorFixture, ClosingTheEffectWithTheBoxOpenDropsTheTypedText) {
    // A host may destroy the effect with the editor and a text box still open; the
    // box then must not commit into an effect that is already half destroyed.
    auto* doomed = new EditorTestPlugin;
    auto* doomedValue = new EditProbe(doomed);
    JtEditor* doomedEditor = editorWithOne(*doomed, doomedValue, 116, 182, 47, 14);
    ASSERT_TRUE(doomedEditor->open(host));
    HWND doomedView = doomedEditor->view()->getHandle();
    SendMessageA(doomedView, WM_LBUTTONDOWN, 0, MAKELPARAM(120, 185));
    pumpFor(20);
    ASSERT_TRUE(doomedValue->box.isOpen());
    typeKeys({'4', '3', '9'});
    gDoomedView = doomedView;
    gFocusTo = host;
    // Limited to this thread, which owns the windows; no module handle is needed for a procedure
    // in the same process.
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, focusOnDestroy, nullptr, GetCurrentThreadId());
    delete doomed;
    UnhookWindowsHookEx(hook);
    pump();
    EXPECT_FALSE(IsWindow(doomedView));
    // The log outlives the deleted effect, so it can still tell whether a commit took place: that
    // would have left two entries.
    EXPECT_TRUE(automationLog().empty());
    EXPECT_FALSE(JtTextEdit::keyboardHookInstalled());
}

// Ends its gesture by writing its parameter, as a momentary button does.
int gWritesOnLoss = 0;
class WritesOnCaptureLoss : public ProbeControl {
public:
    explicit WritesOnCaptureLoss(JtPlugin* plugin) : ProbeControl(plugin, true) {}
    void onCaptureLost() override {
        // Counted in a global because the control goes down with its effect, before the test reads
        // the count.
        ++gWritesOnLoss;
        plugin()->setParameterValue(0, 0.0);
    }
};

TEST_F(EditorFixture, ClosingTheEffectMidGestureLeavesTheHalfDestroyedEffectAlone) {
    auto* doomed = new EditorTestPlugin;
    JtEditor* doomedEditor = editorWithOne(*doomed, new WritesOnCaptureLoss(doomed), 10, 10, 40, 20);
    ASSERT_TRUE(doomedEditor->open(host));
    HWND doomedView = doomedEditor->view()->getHandle();
    SendMessageA(doomedView, WM_LBUTTONDOWN, 0, MAKELPARAM(20, 20));
    ASSERT_EQ(GetCapture(), doomedView);
    // Reset here so that only calls made during the deletion count.
    gWritesOnLoss = 0;
    delete doomed;
    pump();
    EXPECT_FALSE(IsWindow(doomedView));
    // The opposite of closing only the editor, where the capturing control hears of the loss once.
    // Here the control would write a parameter of an effect under destruction, so it must not be
    // called, though the capture itself still has to go.
    EXPECT_EQ(gWritesOnLoss, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(EditorFixture, TwoEditorsSideBySideWorkIndependently) {
    EditorTestPlugin otherPlugin;
    auto* otherValue = new EditProbe(&otherPlugin);
    JtEditor* otherEditor = editorWithOne(otherPlugin, otherValue, 116, 182, 47, 14);
    HWND otherHost = makeHostWindow(420);
    ASSERT_TRUE(otherEditor->open(otherHost));
    HWND otherView = otherEditor->view()->getHandle();
    ASSERT_NE(otherView, viewWindow());

    // Updates of one do not touch the other.
    ValidateRect(viewWindow(), nullptr);
    // Both windows start without a pending paint, so the two checks below show which one the
    // update touched.
    ValidateRect(otherView, nullptr);
    otherEditor->update();
    EXPECT_TRUE(hasPendingPaint(otherView));
    EXPECT_FALSE(hasPendingPaint(viewWindow()));

    // A box open in the first, then one in the second: the first commits and closes,
    // the hook stays for the second until it closes.
    clickValue();
    typeKeys({'4', '3', '8'});
    // Brings the second host to the front so that the keys typed later go there. It also takes the
    // focus away from the first box.
    SetForegroundWindow(otherHost);
    SendMessageA(otherView, WM_LBUTTONDOWN, 0, MAKELPARAM(120, 185));
    pumpFor(20);
    EXPECT_FALSE(value->box.isOpen());
    EXPECT_DOUBLE_EQ(plugin.readValue(0), 438.0);
    ASSERT_TRUE(otherValue->box.isOpen());
    // The hook is used by all boxes of the process: the first box closing must not remove it while
    // the second is open.
    EXPECT_TRUE(JtTextEdit::keyboardHookInstalled());
    typeKeys({'4', '4', '4', VK_RETURN});
    EXPECT_FALSE(otherValue->box.isOpen());
    EXPECT_DOUBLE_EQ(otherPlugin.readValue(0), 444.0);
    // Still the first editor's own value, so the second commit went only to the plug-in its box
    // belongs to.
    EXPECT_DOUBLE_EQ(plugin.readValue(0), 438.0);
    EXPECT_FALSE(JtTextEdit::keyboardHookInstalled());

    // The view leaves its host before that window is destroyed, and before otherPlugin goes out of
    // scope.
    otherEditor->close();
    DestroyWindow(otherHost);
}

}  // namespace
