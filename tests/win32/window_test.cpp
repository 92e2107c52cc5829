// The window layer with real windows under Wine: binding, dispatch, re-packing,
// registration, forwarding and subclassing.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "gui/win32/JtSubclassWindow.h"
#include "gui/win32/JtWindow.h"
#include "gui/win32/JtWindowProc.h"

namespace {

// One message with its two arguments. It serves as a record of what a procedure or handler
// received, and as an input row in the re-packing test.
struct Seen {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// A plain top-level window of a class of the test's own, answering WM_APP messages
// with a marker so a forwarded message can be told apart from a default answer.
constexpr LRESULT kParentAnswer = 4321;
// A global because parentProc is a plain function with no object behind it. ChildFixture empties
// it before each test, so counts there start from zero.
std::vector<Seen> gParentSeen;

// Records and answers two kinds of message: 0x8000 up to 0xBFFF gives 4321 and WM_COMMAND gives
// 4322, so a sender can tell from the result which branch ran. Everything else gets the system's
// default and leaves no record.
LRESULT CALLBACK parentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m >= WM_APP && m < 0xC000) {
        gParentSeen.push_back({m, wp, lp});
        return kParentAnswer;
    }
    if (m == WM_COMMAND) {
        gParentSeen.push_back({m, wp, lp});
        return kParentAnswer + 1;
    }
    return DefWindowProcA(w, m, wp, lp);
}

// Registers the class on the first call only, then makes a new window on each call. The caller has
// to destroy it.
HWND makeParent() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = parentProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "OrvaneTestParent";
        RegisterClassA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "OrvaneTestParent", "parent", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// The window under test. Its overrides note what they were given and then mostly go on to the base
// class, so the real path is still exercised. The flags cut that path short at chosen points.
class TestWindow : public JtWindow {
public:
    // Runs while the window is being created, and the parent decides the style. A child without
    // border or caption has a client area equal to its full size, which is why a test can expect
    // exactly 100 by 80.
    void fillCreateParams(tagCREATESTRUCTA* params) override {
        if (params->hwndParent) params->style = WS_CHILD | WS_VISIBLE;
        else params->style = WS_OVERLAPPEDWINDOW;
        params->cx = 100;
        params->cy = 80;
    }
    JtLResult handleMouseMove(JtWParam keyFlags, int x, int y) override {
        if (!interceptMouse) return JtWindow::handleMouseMove(keyFlags, x, y);
        mouseFlags = keyFlags;
        mouseX = x;
        mouseY = y;
        return 0;
    }
    // Overwrites route without looking, whereas defaultProc fills it only when empty. An
    // application message that ends in the default handler therefore still reads "app".
    JtLResult handleAppMessage(JtMessage message, JtWParam wParam, JtLParam lParam) override {
        route = "app";
        return JtWindow::handleAppMessage(message, wParam, lParam);
    }
    // WM_USER + 1 throws and WM_USER + 2 answers 55, a value the default handler would not give,
    // so the result shows whether the object was reached. Other user messages go on to the base
    // class.
    JtLResult handleUserMessage(JtMessage message, JtWParam wParam, JtLParam lParam) override {
        route = "user";
        if (message == WM_USER + 1) throw std::runtime_error("handler failure");
        if (message == WM_USER + 2) return 55;
        return JtWindow::handleUserMessage(message, wParam, lParam);
    }
    // With recording on, the message stops here with 77 and the system never sees it. That lets
    // tests send WM_DESTROY or WM_CLOSE, or an lParam that is no real pointer, to a live window.
    JtLResult defaultProc(JtMessage message, JtWParam wParam, JtLParam lParam) override {
        if (route.empty()) route = "default";
        if (recording) {
            defaults.push_back({message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)});
            return 77;
        }
        return JtWindow::defaultProc(message, wParam, lParam);
    }
    // The arguments the table decodes from wParam or lParam besides the message's own.
    JtLResult handleActivate(JtWParam wParam, unsigned int minimized, JtLParam lParam) override {
        // Handlers that decode a single word put 0 in the second place, so one pair type serves
        // all four of them.
        decoded = {minimized, 0};
        return JtWindow::handleActivate(wParam, minimized, lParam);
    }
    JtLResult handleCommand(JtWParam wParam, unsigned int notifyCode, JtLParam lParam) override {
        decoded = {notifyCode, 0};
        return JtWindow::handleCommand(wParam, notifyCode, lParam);
    }
    JtLResult handleSize(JtWParam wParam, unsigned int width, unsigned int height) override {
        decoded = {width, height};
        return JtWindow::handleSize(wParam, width, height);
    }
    JtLResult handleSysCommand(JtWParam wParam, unsigned int x, unsigned int y) override {
        decoded = {x, y};
        return JtWindow::handleSysCommand(wParam, x, y);
    }
    // Takes the handle before the base class handles the message, which shows that the object was
    // already bound when WM_NCCREATE reached it.
    JtLResult handleNcCreate(JtLParam createStruct) override {
        handleAtNcCreate = getHandle();
        return JtWindow::handleNcCreate(createStruct);
    }
    // Answering -1 to WM_CREATE makes the system destroy the half-made window and CreateWindowExA
    // return null.
    JtLResult handleCreate(JtLParam createStruct) override {
        if (refuseCreate) return -1;
        return JtWindow::handleCreate(createStruct);
    }

    bool interceptMouse = false;
    // Turned on only around the messages under test. Creating and destroying a window need the
    // system's real default handling.
    bool recording = false;
    bool refuseCreate = false;
    std::string route;  // the first of user, app or default that saw the last message
    std::vector<Seen> defaults;
    JtWParam mouseFlags = 0;
    int mouseX = 0;
    int mouseY = 0;
    JtWindowHandle handleAtNcCreate = nullptr;
    std::pair<unsigned int, unsigned int> decoded{};
};

// Gives each test a live child in a fresh parent. The object is a member, so it outlives both
// windows, which TearDown destroys before the fixture itself goes.
struct ChildFixture : ::testing::Test {
    void SetUp() override {
        gParentSeen.clear();
        parent = makeParent();
        ASSERT_NE(parent, nullptr);
        ASSERT_NE(child.create(parent), nullptr);
    }
    void TearDown() override {
        // A test may have destroyed the child already, in which case the handle is null. Otherwise
        // the child goes first, as destroying the parent would take it along.
        if (child.getHandle()) DestroyWindow(child.getHandle());
        DestroyWindow(parent);
    }
    HWND parent = nullptr;
    TestWindow child;
};

TEST_F(ChildFixture, BindsOnNcCreateAndCreateIsIdempotent) {
    HWND w = child.getHandle();
    EXPECT_EQ(child.handleAtNcCreate, w);
    // The user data holds the address as a JtWindow pointer, so the test converts to that type
    // before comparing numbers.
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(static_cast<JtWindow*>(&child)));
    EXPECT_EQ(GetParent(w), parent);
    // Creating again while the window lives returns the same handle and makes no second window.
    EXPECT_EQ(child.create(parent), w);
    RECT r;
    GetClientRect(w, &r);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(r.bottom, 80);
}

TEST_F(ChildFixture, ASecondObjectUsesTheSameClass) {
    TestWindow second;
    HWND w = second.create(parent);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w, child.getHandle());
    EXPECT_STREQ(second.getClassName(), child.getClassName());
    // The class name is built from the module handle and the address of the window procedure, so
    // copies of this code in two modules of one process get different names.
    char expected[64];
    std::snprintf(expected, sizeof expected, "JtWinClass_%p_%p", static_cast<void*>(GetModuleHandleA(nullptr)),
                  reinterpret_cast<void*>(&jt::windowProc));
    EXPECT_STREQ(child.getClassName(), expected);
    WNDCLASSEXA info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), child.getClassName(), &info));
    EXPECT_EQ(info.lpfnWndProc, &jt::windowProc);
    // Style 0 leaves out CS_DBLCLKS, so a double click arrives as ordinary button presses. The
    // null brush further down means the system paints no background for the class.
    EXPECT_EQ(info.style, 0u);
    EXPECT_EQ(info.cbWndExtra, 0);
    EXPECT_EQ(info.hbrBackground, nullptr);
    EXPECT_NE(info.hCursor, nullptr);
    char name[80] = {};
    GetClassNameA(w, name, sizeof name);
    EXPECT_STREQ(name, child.getClassName());
    DestroyWindow(w);
    // The object is still in scope here, so it is the destruction of the window that cleared the
    // handle.
    EXPECT_EQ(second.getHandle(), nullptr);
}

TEST_F(ChildFixture, AppMessagesAndCommandsReachTheParent) {
    // The value returned is the parent's own, so forwarding must hand back the answer as well as
    // pass the message on.
    EXPECT_EQ(SendMessageA(child.getHandle(), WM_APP + 5, 11, 22), kParentAnswer);
    EXPECT_EQ(SendMessageA(child.getHandle(), WM_COMMAND, MAKEWPARAM(3, BN_CLICKED), 33), kParentAnswer + 1);
    ASSERT_EQ(gParentSeen.size(), 2u);
    EXPECT_EQ(gParentSeen[0].message, static_cast<UINT>(WM_APP + 5));
    EXPECT_EQ(gParentSeen[0].wParam, 11u);
    EXPECT_EQ(gParentSeen[0].lParam, 22);
    EXPECT_EQ(gParentSeen[1].wParam, MAKEWPARAM(3, BN_CLICKED));
}

TEST(Window, AppMessageWithoutParentFallsBackToDefault) {
    TestWindow top;
    ASSERT_NE(top.create(nullptr), nullptr);
    top.recording = true;
    // With no parent to forward to, the message ends in defaultProc: 77 is the recording answer,
    // not the parent's 4321.
    EXPECT_EQ(SendMessageA(top.getHandle(), WM_APP + 5, 11, 22), 77);
    top.recording = false;
    ASSERT_EQ(top.defaults.size(), 1u);
    EXPECT_EQ(top.defaults[0].message, static_cast<UINT>(WM_APP + 5));
    DestroyWindow(top.getHandle());
}

TEST_F(ChildFixture, MouseCoordinatesAreSigned) {
    child.interceptMouse = true;
    // MAKELPARAM(-5, -10) packs to 0xFFF6FFFB. The low word 0xFFFB must be read as a signed 16-bit
    // value to give -5; read unsigned it would be 65531. Negative positions are normal while the
    // mouse is captured.
    SendMessageA(child.getHandle(), WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(-5, -10));
    EXPECT_EQ(child.mouseX, -5);
    EXPECT_EQ(child.mouseY, -10);
    EXPECT_EQ(child.mouseFlags, static_cast<JtWParam>(MK_SHIFT));
    SendMessageA(child.getHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(32767, 200));
    EXPECT_EQ(child.mouseX, 32767);
    EXPECT_EQ(child.mouseY, 200);
}

// Handlers that are not overridden hand the message on unchanged.
TEST_F(ChildFixture, DefaultHandlersRepackTheMessage) {
    // Several rows have a word with its top bit set. For (65535, 1) the handler sees x as -1, and
    // packing must mask it back to 0x0001FFFF, or the sign would spill into the high word.
    // WM_COMMAND and the WM_APP range are absent because a child sends those to its parent.
    const Seen cases[] = {
        {WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, MAKELPARAM(-5, -10)},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 34)},
        {WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(65535, 1)},
        {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(7, 65000)},
        {WM_RBUTTONUP, 0, MAKELPARAM(0, 0)},
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 40000)},
        {WM_SYSCOMMAND, SC_KEYMENU, MAKELPARAM(5, 6)},
        {WM_KEYDOWN, 'A', 0x001E0001},
        {WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC01C0001u)},
        {WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0},
        {WM_TIMER, 9, 0},
        {WM_ENABLE, 1, 0},
        {WM_SETFOCUS, 0, 0},
        {WM_KILLFOCUS, 0, 0},
        {WM_CAPTURECHANGED, 0, 1234},
        {WM_CLOSE, 0, 0},
        {WM_DEVICECHANGE, 7, 8},
        {WM_GETDLGCODE, 0, 0},
        {WM_NOTIFY, 3, 0},
        {WM_SHOWWINDOW, 1, 0},
        {WM_ERASEBKGND, 0, 0},
        {WM_USER + 9, 1, 2},
        {0xC123, 3, 4},
        {WM_MOVE, 0, MAKELPARAM(1, 2)},
        {WM_PAINT, 0, 0},
        {WM_CTLCOLOREDIT, 0x1234, 0x5678},
        {WM_CTLCOLORSTATIC, 0x4321, 0x8765},
        {WM_INITDIALOG, 5, 6},
        {WM_GETMINMAXINFO, 0, 0x2468},
        {WM_CREATE, 0, 0x1357},
        {WM_NCCREATE, 0, 0x1357},
        {WM_DESTROY, 0, 0},
    };
    for (const Seen& c : cases) {
        child.defaults.clear();
        child.recording = true;
        EXPECT_EQ(SendMessageA(child.getHandle(), c.message, c.wParam, c.lParam), 77) << std::hex << c.message;
        child.recording = false;
        // Exactly one default call per message: a handler that swallowed the message or passed it
        // on twice fails here.
        ASSERT_EQ(child.defaults.size(), 1u) << std::hex << c.message;
        EXPECT_EQ(child.defaults[0].message, c.message);
        EXPECT_EQ(child.defaults[0].wParam, c.wParam) << std::hex << c.message;
        EXPECT_EQ(child.defaults[0].lParam, c.lParam) << std::hex << c.message;
    }
}

// The high word of wParam for activation and commands; the two words of lParam,
// unsigned, for sizes and system commands.
TEST_F(ChildFixture, HandlersGetTheWordsTheirMessagesCarry) {
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::pair<unsigned int, unsigned int> decoded;
    };
    // 40000 and 65535 do not fit a signed 16-bit value: 40000 would come out as -25536. These rows
    // fail if sizes or command positions are decoded the way mouse coordinates are.
    const Case cases[] = {
        {WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0, {1u, 0u}},
        {WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0, {0u, 0u}},
        {WM_COMMAND, MAKEWPARAM(3, EN_CHANGE), 0, {EN_CHANGE, 0u}},
        {WM_COMMAND, MAKEWPARAM(3, 0xFFFF), 0, {0xFFFFu, 0u}},
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 40000), {300u, 40000u}},
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(65535, 0), {65535u, 0u}},
        {WM_SYSCOMMAND, SC_KEYMENU, MAKELPARAM(40000, 65535), {40000u, 65535u}},
    };
    for (const Case& c : cases) {
        // No row expects 99, so a handler that is never called cannot pass on values left by the
        // row before.
        child.decoded = {99u, 99u};
        child.recording = true;
        SendMessageA(child.getHandle(), c.message, c.wParam, c.lParam);
        child.recording = false;
        EXPECT_EQ(child.decoded, c.decoded) << std::hex << c.message << " " << c.wParam << " " << c.lParam;
    }
}

// The ranges outside the table: user messages from 0x0400, application messages from
// 0x8000 (forwarded to the parent), registered and other messages from 0xC000.
TEST_F(ChildFixture, MessageRangesReachTheirHandlers) {
    // Each value sits on an edge of a range: 0x03FF and 0x0400 around the start of the user
    // messages, 0x7FFF and 0x8000 around the start of the application messages, 0xBFFF and 0xC000
    // around their end.
    const std::pair<UINT, const char*> cases[] = {
        {0x03FF, "default"}, {0x0400, "user"}, {0x7FFF, "user"}, {0x8000, "app"},
        {0xBFFF, "app"},     {0xC000, "default"}, {0xFFFF, "default"},
    };
    for (const auto& c : cases) {
        child.route.clear();
        child.recording = true;
        SendMessageA(child.getHandle(), c.first, 0, 0);
        child.recording = false;
        EXPECT_EQ(child.route, c.second) << std::hex << c.first;
    }
    // Sent again without recording, the last application message travels all the way to the
    // parent, whose own range also ends at 0xBFFF.
    EXPECT_EQ(SendMessageA(child.getHandle(), 0xBFFF, 1, 2), kParentAnswer);
}

TEST_F(ChildFixture, AThrowingHandlerAnswersMinusOneAndLaterMessagesWork) {
    // The exception has to be caught before it leaves the window procedure, since it must not
    // unwind through the system's dispatch code. The caller sees -1 instead.
    EXPECT_EQ(SendMessageA(child.getHandle(), WM_USER + 1, 0, 0), -1);
    EXPECT_EQ(SendMessageA(child.getHandle(), WM_USER + 2, 0, 0), 55);
    child.interceptMouse = true;
    SendMessageA(child.getHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
    EXPECT_EQ(child.mouseX, 3);
}

// A window of the class made without an object stays unbound: the system's defaults.
TEST(Window, ClassWindowWithoutObjectStaysUnbound) {
    // This object never gets a window of its own; it only supplies the class name.
    TestWindow any;
    const char* name = any.getClassName();
    HWND w = CreateWindowExA(0, name, nullptr, WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    // -1 from WM_NCCREATE is not FALSE, so the system goes on and makes the window.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 0);
    // A bound TestWindow would answer 55 here, so 0 shows that the system's default handled the
    // message.
    EXPECT_EQ(SendMessageA(w, WM_USER + 2, 0, 0), 0);
    DestroyWindow(w);
    EXPECT_EQ(any.getHandle(), nullptr);
}

TEST_F(ChildFixture, CreateAgainAfterTheWindowIsGone) {
    HWND first = child.getHandle();
    DestroyWindow(first);
    // The handle must be cleared when the window goes. Otherwise the next create would take the
    // window for a live one and return a dead handle.
    EXPECT_EQ(child.getHandle(), nullptr);
    HWND second = child.create(parent);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(IsWindow(second));
}

// A window refused during creation leaves the object as it was: a later create works.
TEST(Window, RefusedCreationCanBeRetried) {
    TestWindow w;
    w.refuseCreate = true;
    // The refusal comes at WM_CREATE, after WM_NCCREATE has already bound the object, so the
    // handle must be undone for the retry below to make a new window.
    EXPECT_EQ(w.create(nullptr), nullptr);
    EXPECT_EQ(w.getHandle(), nullptr);
    w.refuseCreate = false;
    HWND made = w.create(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(w.getHandle(), made);
    DestroyWindow(made);
}

// A window whose object is gone first no longer reaches it: the system's defaults.
TEST(Window, ObjectDestroyedBeforeItsWindowIsUnbound) {
    // Made on the heap so that it can be deleted while its window still exists.
    auto* object = new TestWindow;
    HWND w = object->create(nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(SendMessageA(w, WM_USER + 2, 0, 0), 55);
    // Deleting the object leaves the window alive but clears its user data. Without that, the next
    // message would reach freed memory.
    delete object;
    ASSERT_TRUE(IsWindow(w));
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 0);
    EXPECT_EQ(SendMessageA(w, WM_USER + 2, 0, 0), 0);
    DestroyWindow(w);
}

// Takes over a window of the system's Edit class. The counters show which calls reach the object,
// and each handler passes on to the base class so that the control keeps working.
class TestEdit : public JtSubclassWindow {
public:
    const char* getClassName() override { return "Edit"; }
    void fillCreateParams(tagCREATESTRUCTA* params) override {
        params->style = WS_CHILD | WS_VISIBLE;
        params->x = 0;
        params->y = 0;
        params->cx = 80;
        params->cy = 20;
    }
    void afterCreate() override { afterCreateCalls++; }
    // Creation messages go to the system class only.
    JtLResult handleNcCreate(JtLParam createStruct) override {
        creationMessages++;
        return JtSubclassWindow::handleNcCreate(createStruct);
    }
    JtLResult handleCreate(JtLParam createStruct) override {
        creationMessages++;
        return JtSubclassWindow::handleCreate(createStruct);
    }
    int creationMessages = 0;
    JtLResult handleKeyDown(JtWParam key, JtLParam lParam) override {
        keys.push_back(key);
        return JtSubclassWindow::handleKeyDown(key, lParam);
    }
    JtLResult handleUserMessage(JtMessage message, JtWParam wParam, JtLParam lParam) override {
        if (message == WM_USER + 1) throw std::runtime_error("handler failure");
        return JtSubclassWindow::handleUserMessage(message, wParam, lParam);
    }
    int afterCreateCalls = 0;
    std::vector<JtWParam> keys;
};

TEST(SubclassWindow, DrivesASystemWindowAndGivesItBack) {
    HWND parent = makeParent();
    ASSERT_NE(parent, nullptr);
    WNDCLASSA editClass{};
    ASSERT_TRUE(GetClassInfoA(nullptr, "Edit", &editClass));
    HWND w = nullptr;
    {
        // The inner scope ends the object while its window lives on, so the checks after it see
        // what the destructor restored.
        TestEdit edit;
        w = edit.create(parent);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(edit.create(parent), w);
        // The second create found a live window, so the hook did not run again.
        EXPECT_EQ(edit.afterCreateCalls, 1);
        EXPECT_EQ(edit.creationMessages, 0);
        EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w, GWLP_WNDPROC)), &jt::windowProc);
        // Messages the object does not handle still reach the edit control.
        SendMessageA(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abc"));
        char text[16] = {};
        GetWindowTextA(w, text, sizeof text);
        EXPECT_STREQ(text, "abc");
        // The key is recorded by the override before the edit control gets it.
        SendMessageA(w, WM_KEYDOWN, 'Q', 0);
        ASSERT_EQ(edit.keys.size(), 1u);
        EXPECT_EQ(edit.keys[0], static_cast<JtWParam>('Q'));
        EXPECT_EQ(SendMessageA(w, WM_USER + 1, 0, 0), -1);
    }
    ASSERT_TRUE(IsWindow(w));
    EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w, GWLP_WNDPROC)), &jt::windowProc);
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 0);
    // The plain edit control again: text, selection and the class's own answers.
    SendMessageA(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("hello"));
    // The range 0 to -1 selects the whole text, so "hello" gives a selection from 0 to 5. The
    // right answer shows the control's own procedure is back at work.
    SendMessageA(w, EM_SETSEL, 0, -1);
    DWORD from = 0, to = 0;
    SendMessageA(w, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 5u);
    EXPECT_EQ(SendMessageA(w, WM_GETTEXTLENGTH, 0, 0), 5);
    DestroyWindow(w);
    DestroyWindow(parent);
}

// The reverse order of ending: the window goes first and the object is used again. The hook runs
// once for each window really made, hence 2, and both windows are gone before the object is
// destroyed.
TEST(SubclassWindow, ObjectOutlivesItsWindow) {
    HWND parent = makeParent();
    TestEdit edit;
    HWND w = edit.create(parent);
    ASSERT_NE(w, nullptr);
    DestroyWindow(w);
    EXPECT_EQ(edit.getHandle(), nullptr);
    EXPECT_NE(edit.create(parent), nullptr);
    EXPECT_EQ(edit.afterCreateCalls, 2);
    DestroyWindow(edit.getHandle());
    DestroyWindow(parent);
}

}  // namespace
