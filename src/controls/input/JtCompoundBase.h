#pragma once
// A control made of other controls (a caption, a pot, a value text), which it owns
// and routes the mouse to. Children live in view coordinates like any control and
// are painted and hit-tested in the order they were added; the first child under
// the point gets a press, and a child that took the capture gets every event until
// it lets go, wherever the pointer is. The compound asks the view for the capture
// exactly when a child asked it.
//
// Editor thread only. Adding children allocates (in reset).
#include <cstdint>

#include "base/JtGeometry.h"
#include "controls/display/JtControl.h"

class JtCompoundBase : public JtControl {
public:
    explicit JtCompoundBase(JtPlugin* plugin);
    // Destroys the children.
    ~JtCompoundBase() override;

    void setView(JtEditorView* view) override;
    // The children's prepare, each in its own viewport; a concrete compound paints
    // its frame first, with the surface still clipped to the compound, then calls this.
    void prepare(JtSurface& surface) override;
    // The children's draw, each in its own viewport; nothing of the compound's own.
    void draw(JtSurface& surface) override;
    bool onLeftDown(bool shift, bool control, int32_t x, int32_t y) override;
    bool onLeftUp(bool shift, bool control, int32_t x, int32_t y) override;
    bool onRightDown(bool shift, bool control, int32_t x, int32_t y) override;
    bool onRightUp(bool shift, bool control, int32_t x, int32_t y) override;
    void onMouseMove(bool shift, bool control, int32_t x, int32_t y) override;
    void onCaptureLost() override;

    int32_t childCount() const { return children_.count(); }
    JtControl* child(int32_t index) const { return children_.at(index); }
    int32_t captured() const { return captured_; }

protected:
    // The add-child step of a concrete compound's reset, in priority order: the
    // child gets the view, the compound's page, the rectangle at (dx, dy) of the
    // compound's corner with size (w, h), its reset, and joins the list. Takes
    // ownership; false (the child destroyed) for no child or no memory.
    bool addChild(JtControl* child, int32_t dx, int32_t dy, int32_t w, int32_t h);
    // addChild with a rectangle in control coordinates.
    bool addChild(JtControl* child, const JtRect& rect);
    // Destroys every child. A concrete reset starts with it, so resetting twice
    // builds the children once.
    void clearChildren();

private:
    enum class Press { leftDown, rightDown, leftUp, rightUp };
    bool route(Press press, bool shift, bool control, int32_t x, int32_t y);
    // Index of the first child whose rectangle holds the view point, -1 for none.
    int32_t childAt(int64_t viewX, int64_t viewY) const;

    JtArray<JtControl*> children_;
    int32_t captured_ = -1;
};
