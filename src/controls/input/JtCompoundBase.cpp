/*
 * Groups child controls into one, owning them and passing on view, painting and mouse events.
 * Children hold view coordinates while events arrive relative to the compound, so route converts
 * through the view and back. captured_ is the index of the child that accepted a press, or -1, and
 * steers later events to it until it accepts a release or the capture is lost.
 */
#include "controls/input/JtCompoundBase.h"

#include <algorithm>

#include "gui/JtSurface.h"

namespace {
// Saturates instead of wrapping, so a sum beyond the 32-bit range stays at its nearest end.
int32_t held(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
}  // namespace

JtCompoundBase::JtCompoundBase(JtPlugin* plugin) : JtControl(plugin) {}

JtCompoundBase::~JtCompoundBase() { clearChildren(); }

void JtCompoundBase::clearChildren() {
    for (JtControl* c : children_) delete c;
    children_.clear();
    // The index would otherwise point at a deleted child, or at a new one that never took the
    // press.
    captured_ = -1;
}

// Takes ownership even on failure: a child that cannot be appended is deleted here. Geometry is
// set before reset because a child's reset may lay itself out from its size.
bool JtCompoundBase::addChild(JtControl* child, int32_t dx, int32_t dy, int32_t w, int32_t h) {
    if (!child) return false;
    child->setView(view());
    child->setGeometry(page(), held(int64_t{x()} + dx), held(int64_t{y()} + dy), w, h);
    child->reset();
    if (!children_.append(child)) {
        delete child;
        return false;
    }
    return true;
}

bool JtCompoundBase::addChild(JtControl* child, const JtRect& rect) {
    return addChild(child, rect.left, rect.top, held(int64_t{rect.right} - rect.left),
                    held(int64_t{rect.bottom} - rect.top));
}

void JtCompoundBase::setView(JtEditorView* view) {
    JtControl::setView(view);
    for (JtControl* c : children_) c->setView(view);
}

void JtCompoundBase::prepare(JtSurface& surface) {
    for (JtControl* c : children_) {
        surface.setViewport(c->x(), c->y(), c->width(), c->height());
        c->prepare(surface);
    }
}

void JtCompoundBase::draw(JtSurface& surface) {
    for (JtControl* c : children_) {
        surface.setViewport(c->x(), c->y(), c->width(), c->height());
        c->draw(surface);
    }
}

int32_t JtCompoundBase::childAt(int64_t viewX, int64_t viewY) const {
    // Where children overlap, the one added first wins.
    for (int32_t i = 0; i < children_.count(); ++i)
        if (children_[i]->contains(held(viewX), held(viewY))) return i;
    return -1;
}

bool JtCompoundBase::route(Press press, bool shift, bool control, int32_t x, int32_t y) {
    // With the compound at 100 and a child at 110, a click at 15 becomes 115 in the view and 5 in
    // the child.
    const int64_t viewX = int64_t{x} + this->x();
    const int64_t viewY = int64_t{y} + this->y();
    const bool down = press == Press::leftDown || press == Press::rightDown;
    const int32_t target = captured_ >= 0 ? captured_ : childAt(viewX, viewY);
    JtControl* c = children_.at(target);
    if (!c) return false;
    const int32_t cx = held(viewX - c->x());
    const int32_t cy = held(viewY - c->y());
    bool answer = false;
    switch (press) {
        case Press::leftDown:
            answer = c->onLeftDown(shift, control, cx, cy);
            break;
        case Press::rightDown:
            answer = c->onRightDown(shift, control, cx, cy);
            break;
        case Press::leftUp:
            answer = c->onLeftUp(shift, control, cx, cy);
            break;
        case Press::rightUp:
            answer = c->onRightUp(shift, control, cx, cy);
            break;
    }
    if (down) {
        // A child already holding the mouse keeps it; the view holds the capture for us.
        if (captured_ >= 0) return false;
        if (answer) captured_ = target;
        return answer;
    }
    // A release the child refuses, such as one of the other button, leaves the capture in place.
    if (answer) captured_ = -1;
    return answer;
}

bool JtCompoundBase::onLeftDown(bool shift, bool control, int32_t x, int32_t y) {
    return route(Press::leftDown, shift, control, x, y);
}
bool JtCompoundBase::onRightDown(bool shift, bool control, int32_t x, int32_t y) {
    return route(Press::rightDown, shift, control, x, y);
}
bool JtCompoundBase::onLeftUp(bool shift, bool control, int32_t x, int32_t y) {
    return route(Press::leftUp, shift, control, x, y);
}
bool JtCompoundBase::onRightUp(bool shift, bool control, int32_t x, int32_t y) {
    return route(Press::rightUp, shift, control, x, y);
}

void JtCompoundBase::onMouseMove(bool shift, bool control, int32_t x, int32_t y) {
    const int64_t viewX = int64_t{x} + this->x();
    const int64_t viewY = int64_t{y} + this->y();
    JtControl* c = children_.at(captured_ >= 0 ? captured_ : childAt(viewX, viewY));
    if (c) c->onMouseMove(shift, control, held(viewX - c->x()), held(viewY - c->y()));
}

void JtCompoundBase::onCaptureLost() {
    JtControl* c = children_.at(captured_);
    // Cleared before the child is told, so the compound is already free while the child reacts.
    captured_ = -1;
    if (c) c->onCaptureLost();
}
