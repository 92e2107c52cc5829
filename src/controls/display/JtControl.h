#pragma once
// Base of every control a skin places on the editor. All operations run on the
// editor's thread (host idle, window messages, paint); the values display
// controls read are written by the audio thread without a lock, so draw reads a
// bound value once and works with that copy. takeSnapshot allocates; nothing
// locks.
//
// Draw on change, the protocol every display kind follows in draw():
//   state = <read the bound value once, turn it into what is shown>;
//   if (!beginPaint(surface, state != lastState)) return;  // restores the snapshot
//   <paint state>; lastState = state; endPaint();
#include <cstdint>
#include <memory>

#include "base/JtArray.h"
#include "image/JtBitmap.h"

class JtControl;
class JtEditorView;
class JtFeature;
class JtPlugin;
class JtResource;
class JtSkin;
class JtSurface;

// Makes the control of one keyword from the words after the keyword on its
// AddControl line (valid only during the call: copy what is kept). Returns null to
// refuse the line: wrong argument count, a name that does not resolve or has the
// wrong kind, no memory.
using ControlCreator = JtControl* (*)(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

class JtControl {
public:
    explicit JtControl(JtPlugin* plugin) : plugin_(plugin) {}
    virtual ~JtControl();
    JtControl(const JtControl&) = delete;
    JtControl& operator=(const JtControl&) = delete;

    virtual void setView(JtEditorView* view) { view_ = view; }
    // Back to the initial visual state; the next draw paints. Sizes are known here.
    virtual void reset() = 0;
    // Full redraw: take the background snapshot, paint static parts.
    virtual void prepare(JtSurface& surface);
    virtual void draw(JtSurface& surface) = 0;
    // Coordinates are relative to the control; a true answer from a down event
    // asks for the capture, from an up event releases it.
    virtual bool onLeftDown(bool shift, bool control, int32_t x, int32_t y);
    virtual bool onLeftUp(bool shift, bool control, int32_t x, int32_t y);
    virtual bool onRightDown(bool shift, bool control, int32_t x, int32_t y);
    virtual bool onRightUp(bool shift, bool control, int32_t x, int32_t y);
    virtual void onMouseMove(bool shift, bool control, int32_t x, int32_t y);
    virtual void onCaptureLost();

    // Copies the pixels under the control (viewport origin, control size, alpha
    // 255) and marks the control dirty. No snapshot when the control reaches
    // beyond the viewport.
    void takeSnapshot(JtSurface& surface);
    // Puts the snapshot back at the viewport origin; nothing without a snapshot.
    void restoreBackground(JtSurface& surface);

    // Written by the skin loader after the creator returned. Defined here because
    // the skin library, which sits below the controls, calls it.
    void setGeometry(int32_t page, int32_t x, int32_t y, int32_t width, int32_t height) {
        page_ = page;
        x_ = x;
        y_ = y;
        width_ = width;
        height_ = height;
    }

    int32_t x() const { return x_; }
    int32_t y() const { return y_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t page() const { return page_; }
    // Whether the control takes part while page is shown (page 0 controls always do).
    bool isOnPage(int32_t shownPage) const { return page_ == 0 || shownPage == 0 || page_ == shownPage; }
    // Hit test in view coordinates; both right and bottom edges count.
    bool contains(int32_t viewX, int32_t viewY) const;

    // Name lookups for creators. Each answers null when nothing of that name
    // exists or it is of another kind (type names compared without regard to
    // case); a feature the creator reads through must also have a value.
    static JtFeature* findFeatureOfType(JtPlugin* plugin, const char* name, const char* typeName);
    static JtResource* findResourceOfType(JtSkin* skin, const char* name, const char* typeName);
    // The index of the parameter (short name) or command of that name, -1 for none.
    // These and the two above tell a skin's author why a line is refused (see
    // skin/JtSkinReporter.h); a creator refuses through them or through jtRefuse.
    static int32_t findParameter(JtPlugin* plugin, const char* name);
    static int32_t findCommand(JtPlugin* plugin, const char* name);
    // A real number of an AddControl line, read as typed values are (jtReadReal):
    // "-Inf" and "Inf" (any letter case) are the infinities; otherwise leading
    // blanks are skipped and the longest decimal prefix is read with a '.' point
    // whatever the host's locale; text that is not a number, "nan" included, reads
    // as 0.
    static double parseRealArgument(const char* text);

    // Asks the view to repaint its window soon: for a control that changed its own
    // state on a mouse event rather than through a bound value. Nothing happens
    // without a view; the requests are counted either way (natively no view window
    // exists, so the count is all there is to see).
    void invalidateView();
    int32_t invalidateRequests() const { return invalidateRequests_; }

    const JtBitmap* snapshot() const { return snapshot_.get(); }
    JtPlugin* plugin() const { return plugin_; }
    JtEditorView* view() const { return view_; }
    bool isDirty() const { return dirty_; }
    void markDirty() { dirty_ = true; }

protected:
    // Steps 2 to 4 of draw on change: false when nothing changed and the control
    // is not dirty (leave the last paint in place); otherwise restores the
    // background and answers true.
    bool beginPaint(JtSurface& surface, bool stateChanged);
    void endPaint() { dirty_ = false; }

private:
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t page_ = 0;
    std::unique_ptr<JtBitmap> snapshot_;
    JtPlugin* plugin_;
    JtEditorView* view_ = nullptr;
    int32_t invalidateRequests_ = 0;
    bool dirty_ = true;
};
