/*
 * Shows a skin in a child window by way of an off-screen surface. Creation builds the surface and
 * draws the current page into it; each paint lets the painter draw the controls there and then
 * copies the result to the window. Mouse messages pass through router_, whose true answers become
 * SetCapture or ReleaseCapture. The window handle is mirrored in an atomic, so that invalidate can
 * work without reading the plain handle.
 */
#include "editor/JtEditorView.h"

#include <windows.h>

#include "controls/display/JtControl.h"
#include "editor/JtEditorPainter.h"
#include "gui/JtSurface.h"
#include "skin/JtSkin.h"

// viewHeight reserves the strip with one constant and the painter has the other; if they differed,
// window and drawing would disagree.
static_assert(JtEditorView::kCreditHeight == JtEditorPainter::kCreditHeight, "one strip height");

JtEditorView::JtEditorView(JtPlugin* plugin, JtSkin* skin) : plugin_(plugin), skin_(skin) {}

JtEditorView::~JtEditorView() {
    // Still complete here, so the window's last messages reach this object's handlers.
    tearingDown_ = true;
    // The window goes before the skin, because the focus and capture messages its destruction can
    // send still use skin_.
    if (handle && IsWindow(handle)) DestroyWindow(handle);
    delete skin_;
    // Already null if handleDestroy ran, so the surface is not freed twice.
    delete surface_;
}

int32_t JtEditorView::viewWidth() const { return skin_ ? skin_->width() : 0; }
int32_t JtEditorView::viewHeight() const { return (skin_ ? skin_->height() : 0) + kCreditHeight; }

void JtEditorView::fillCreateParams(tagCREATESTRUCTA* params) {
    params->style = WS_CHILD | WS_VISIBLE;
    params->cx = viewWidth();
    params->cy = viewHeight();
}

void JtEditorView::setHandle(JtWindowHandle window) {
    JtWindow::setHandle(window);
    invalidateTarget_.store(window, std::memory_order_release);
}

void JtEditorView::invalidate() {
    HWND window = invalidateTarget_.load(std::memory_order_acquire);
    if (!window) return;
    if (!IsWindow(window)) {
        // Gone without our noticing: forget it (unless a new window came meanwhile).
        invalidateTarget_.compare_exchange_strong(window, nullptr, std::memory_order_acq_rel);
        return;
    }
    // A request made while suspended is dropped, not remembered; FALSE skips the background erase,
    // as the paint copies the whole surface over it.
    if (!repaintSuspended_.load(std::memory_order_relaxed)) InvalidateRect(window, nullptr, FALSE);
}

void JtEditorView::setRepaintSuspended(bool suspended) {
    repaintSuspended_.store(suspended, std::memory_order_relaxed);
    // On suspending, this finds the flag set and does nothing; on resuming, it repaints the whole
    // window and so makes up for the dropped requests.
    invalidate();
}

void JtEditorView::setPage(int32_t page) {
    currentPage_ = page;
    // Changes the surface only, without invalidating the window here. Before a surface exists just
    // the number is kept, and rebuild draws that page later.
    redrawAll();
}

int32_t JtEditorView::getPage() { return currentPage_; }

void JtEditorView::rebuild() {
    const int32_t w = viewWidth();
    const int32_t h = viewHeight();
    if (!surface_ || surface_->width() != w || surface_->height() != h) {
        delete surface_;
        // Cleared before the allocation, so that a throwing new leaves no dangling pointer for the
        // destructor to free again.
        surface_ = nullptr;
        // Compatible with the screen, as the window is: asking the window for its DC
        // would cost round trips to the window system for nothing the surface uses.
        surface_ = new JtSurface(w, h);
    }
    redrawAll();
}

void JtEditorView::beforePaint() {}

void JtEditorView::redrawAll() {
    if (!surface_ || !skin_) return;
    JtEditorPainter::redrawAll(*surface_, *skin_, plugin_, currentPage_);
}

void JtEditorView::drawCreditLine() {
    if (!surface_ || !skin_) return;
    JtEditorPainter::drawCreditLine(*surface_, plugin_, skin_->width(), skin_->height());
}

int32_t JtEditorView::hitTest(int32_t x, int32_t y) const {
    return skin_ ? JtEditorPainter::hitTest(*skin_, currentPage_, x, y) : -1;
}

bool JtEditorView::isShown(const JtControl& control) const {
    return JtEditorPainter::isShown(control, currentPage_);
}

JtLResult JtEditorView::handleCreate(JtLParam createStruct) {
    const JtLResult result = defaultProc(WM_CREATE, 0, createStruct);
    rebuild();
    return result;
}

JtLResult JtEditorView::handleDestroy() {
    delete surface_;
    surface_ = nullptr;
    return defaultProc(WM_DESTROY, 0, 0);
}

JtLResult JtEditorView::handlePaint() {
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint run even with nothing to draw: they validate the update region,
    // without which WM_PAINT would keep coming.
    HDC dc = BeginPaint(handle, &paint);
    if (surface_ && skin_ && dc) {
        beforePaint();
        JtEditorPainter::drawControls(*surface_, *skin_, currentPage_);
        BitBlt(dc, 0, 0, surface_->width(), surface_->height(), static_cast<HDC>(surface_->deviceContext()),
               0, 0, SRCCOPY);
    }
    EndPaint(handle, &paint);
    return 0;
}

namespace {
bool shiftOf(JtWParam keyFlags) { return (keyFlags & MK_SHIFT) != 0; }
bool controlOf(JtWParam keyFlags) { return (keyFlags & MK_CONTROL) != 0; }
}  // namespace

// The router forgets its index before ReleaseCapture runs, so the WM_CAPTURECHANGED this causes
// comes back here, gets false and stops.
void JtEditorView::dropCapture() {
    // A view torn down with its effect is past the effect's own part: ending the
    // gesture would change parameters of an effect that is half destroyed.
    if (skin_ && router_.captureLost(*skin_, !tearingDown_)) ReleaseCapture();
}

JtLResult JtEditorView::buttonDown(Button button, JtWParam keyFlags, int x, int y) {
    // Taking the focus first makes an open text box commit its value and close before the control
    // sees the press.
    SetFocus(handle);
    if (skin_ &&
        router_.buttonDown(*skin_, currentPage_, button, shiftOf(keyFlags), controlOf(keyFlags), x, y))
        SetCapture(handle);
    return 0;
}

JtLResult JtEditorView::buttonUp(Button button, JtWParam keyFlags, int x, int y) {
    if (skin_ && router_.buttonUp(*skin_, currentPage_, button, shiftOf(keyFlags), controlOf(keyFlags), x, y))
        ReleaseCapture();
    return 0;
}

JtLResult JtEditorView::handleLeftButtonDown(JtWParam keyFlags, int x, int y) {
    return buttonDown(Button::left, keyFlags, x, y);
}
JtLResult JtEditorView::handleLeftButtonUp(JtWParam keyFlags, int x, int y) {
    return buttonUp(Button::left, keyFlags, x, y);
}
JtLResult JtEditorView::handleRightButtonDown(JtWParam keyFlags, int x, int y) {
    return buttonDown(Button::right, keyFlags, x, y);
}
JtLResult JtEditorView::handleRightButtonUp(JtWParam keyFlags, int x, int y) {
    return buttonUp(Button::right, keyFlags, x, y);
}

JtLResult JtEditorView::handleMouseMove(JtWParam keyFlags, int x, int y) {
    if (skin_) router_.mouseMove(*skin_, currentPage_, shiftOf(keyFlags), controlOf(keyFlags), x, y);
    return 0;
}

JtLResult JtEditorView::handleCaptureChanged(JtLParam) {
    dropCapture();
    return 0;
}

JtLResult JtEditorView::handleKillFocus(JtWParam) {
    // Losing the focus ends a drag even with the button still down, since the system's capture
    // does not follow the focus.
    dropCapture();
    return 0;
}
