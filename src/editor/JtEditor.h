#pragma once
// The plug-in's editor as the host sees it: rectangle, open, close, idle. It owns the
// view (the child window showing the skin) and turns the update requests of the audio
// thread into at most one window invalidation per 40 ms.
//
// Threads:
// - getRect, open, close, idle, attachSkin, deleteView: the host's user-interface
//   thread (the dispatcher's editor requests and effEditIdle). open and attachSkin
//   allocate; nothing locks.
// - requestUpdate: any thread, in particular the audio thread after every block. It
//   only stores a flag (a relaxed atomic store): no allocation, no lock, no system call.
// - update: the user-interface thread, or whichever thread changed a parameter;
//   it only asks the system to invalidate the window (InvalidateRect may be called
//   from any thread) and clears the flag.
// A request made between the invalidation and the clearing can be lost; the next
// audio block repeats it.
#include <atomic>
#include <cstdint>

#include "vst/AEffEditor.h"

class JtEditorView;
class JtPlugin;
class JtSkin;

class JtEditor : public AEffEditor {
public:
    // Strictly more than this many milliseconds separate two audio-driven updates.
    static constexpr uint32_t kUpdateIntervalMs = 40;

    explicit JtEditor(JtPlugin* plugin);
    ~JtEditor() override;

    // top 0, left 0, bottom skin height + 12, right skin width; the rectangle stays
    // valid while the editor lives.
    bool getRect(ERect** rect) override;
    // Creates the view window as a child of parent (an HWND), closing first a view
    // open in another window; false when the system refused the window.
    bool open(void* parent) override;
    // Destroys the window; view, skin and controls keep their state for the next open.
    void close() override;
    void idle() override;
    // idle with the tick given (milliseconds, wrapping like GetTickCount); idle passes
    // the platform tick.
    void idleAt(uint32_t now);
    // Whether an update requested at lastUpdate is due at now: strictly more than
    // kUpdateIntervalMs later, in wrapping 32-bit arithmetic.
    static bool updateDue(uint32_t now, uint32_t lastUpdate) {
        return static_cast<uint32_t>(now - lastUpdate) > kUpdateIntervalMs;
    }

    virtual JtPlugin* getPlugin();
    // Takes the skin (null: nothing happens): a new view owns it and binds the controls.
    virtual void attachSkin(JtSkin* skin);
    // Destroys the view, and with it the skin and the back buffer.
    virtual void deleteView();
    // Repaints at once (the view's invalidate) and clears the pending request.
    virtual void update();
    // Asks for an update at the next idle call that comes more than 40 ms after the last.
    virtual void requestUpdate();

    JtEditorView* view() const { return view_; }
    bool updatePending() const { return updatePending_.load(std::memory_order_relaxed); }
    uint32_t lastUpdateTick() const { return lastUpdateTick_; }

private:
    JtPlugin* plugin_;
    JtEditorView* view_ = nullptr;
    ERect rect_{};
    std::atomic<bool> updatePending_{false};
    uint32_t lastUpdateTick_ = 0;
};
