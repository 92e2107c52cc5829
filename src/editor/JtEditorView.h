#pragma once
// The child window that shows the skin: skin width x (skin height + 12) pixels, the
// last 12 rows a credit strip. It owns the skin and the back buffer, redraws the page
// background and every control's static parts when the page or the window changes,
// and on each paint lets every control of the page redraw itself if its value
// changed, then copies the whole back buffer to the window with one blit. Mouse input
// goes to the control under the pointer, or to the control holding the capture.
//
// Threads: everything runs on the thread that owns the view window (host idle,
// window messages, paint), except invalidate, which any thread may call (it only
// asks the system to invalidate): a parameter changed on the audio thread repaints
// through it. It reads the window and the suspension flag from atomic copies, so it
// never races with the window's thread. Construction and rebuild allocate; nothing
// locks.
#include <atomic>
#include <cstdint>

#include "editor/JtMouseRouter.h"
#include "gui/win32/JtWindow.h"

class JtControl;
class JtPlugin;
class JtSkin;
class JtSurface;

class JtEditorView : public JtWindow {
public:
    static constexpr int32_t kCreditHeight = 12;

    // Takes ownership of the skin.
    JtEditorView(JtPlugin* plugin, JtSkin* skin);
    ~JtEditorView() override;

    // Also keeps the copy of the handle that invalidate uses.
    void setHandle(JtWindowHandle window) override;
    void fillCreateParams(tagCREATESTRUCTA* params) override;
    // Invalidates the whole window without erasing; nothing when the window is gone
    // or repainting is suspended.
    virtual void invalidate();
    // Stores the flag, then invalidates (so resuming repaints once).
    virtual void setRepaintSuspended(bool suspended);
    // Shows a page (no range test) with a full redraw of the back buffer; the caller
    // invalidates.
    virtual void setPage(int32_t page);
    virtual int32_t getPage();
    // Makes sure a back buffer of the view's size exists, then redraws it fully.
    virtual void rebuild();
    virtual void beforePaint();

    // Background frame of the page, credit strip, and every shown control's prepare.
    void redrawAll();
    void drawCreditLine();
    // The control of the current page under (x, y) in view coordinates, both right and
    // bottom edges included, earlier skin lines first; -1 for none.
    int32_t hitTest(int32_t x, int32_t y) const;
    bool isShown(const JtControl& control) const;

    JtLResult handleCaptureChanged(JtLParam gainingWindow) override;
    JtLResult handleCreate(JtLParam createStruct) override;
    JtLResult handleDestroy() override;
    JtLResult handleKillFocus(JtWParam gainingWindow) override;
    JtLResult handleLeftButtonDown(JtWParam keyFlags, int x, int y) override;
    JtLResult handleLeftButtonUp(JtWParam keyFlags, int x, int y) override;
    JtLResult handleMouseMove(JtWParam keyFlags, int x, int y) override;
    JtLResult handlePaint() override;
    JtLResult handleRightButtonDown(JtWParam keyFlags, int x, int y) override;
    JtLResult handleRightButtonUp(JtWParam keyFlags, int x, int y) override;

    JtPlugin* plugin() const { return plugin_; }
    JtSkin* skin() const { return skin_; }
    JtSurface* surface() const { return surface_; }
    int32_t capturedControl() const { return router_.captured(); }
    bool repaintSuspended() const { return repaintSuspended_.load(std::memory_order_relaxed); }
    // True while the view is being destroyed (with its editor, possibly from inside
    // the effect's destructor): a text box closing then must not commit, since the
    // effect may already be half gone.
    bool tearingDown() const { return tearingDown_; }
    int32_t viewWidth() const;
    int32_t viewHeight() const;

private:
    using Button = JtMouseRouter::Button;
    JtLResult buttonDown(Button button, JtWParam keyFlags, int x, int y);
    JtLResult buttonUp(Button button, JtWParam keyFlags, int x, int y);
    void dropCapture();

    JtPlugin* plugin_;
    JtSkin* skin_;
    JtSurface* surface_ = nullptr;
    JtMouseRouter router_;
    std::atomic<bool> repaintSuspended_{false};
    std::atomic<JtWindowHandle> invalidateTarget_{nullptr};
    int32_t currentPage_ = 1;
    bool tearingDown_ = false;
};
