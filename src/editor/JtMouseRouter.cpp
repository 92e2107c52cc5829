/*
 * Chooses which control receives a mouse message and turns the point into that control's own
 * coordinates. A capture, held as an index in captured_, outranks the hit test in all three
 * message methods; without one, the painter's hit test on the given page decides. The control's
 * answer to a press sets the index, its answer to a release or a captureLost call clears it, and
 * the results tell the caller when to follow suit with the system's capture.
 */
#include "editor/JtMouseRouter.h"

#include <algorithm>

#include "controls/display/JtControl.h"
#include "editor/JtEditorPainter.h"
#include "skin/JtSkin.h"

namespace {

// A point relative to a control anywhere in the 32-bit range stays in that range.
int32_t relative(int32_t point, int32_t origin) {
    // Subtracting in 64 bits keeps the difference exact until the clamp: point 2147483647 with
    // origin -1 gives 2147483648, stored as 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{point} - origin, INT32_MIN, INT32_MAX));
}

}  // namespace

bool JtMouseRouter::buttonDown(const JtSkin& skin, int32_t page, Button button, bool shift, bool control,
                               int32_t x, int32_t y) {
    const bool held = captured_ >= 0;
    const int32_t index = held ? captured_ : JtEditorPainter::hitTest(skin, page, x, y);
    JtControl* target = skin.controls().at(index);
    if (!target) return false;
    const int32_t cx = relative(x, target->x());
    const int32_t cy = relative(y, target->y());
    const bool wants = button == Button::left ? target->onLeftDown(shift, control, cx, cy)
                                              : target->onRightDown(shift, control, cx, cy);
    // A second press during a capture still reaches the holder above, but its answer counts for
    // nothing here: the index stays, and the caller does not capture again.
    if (held || !wants) return false;
    captured_ = index;
    return true;
}

bool JtMouseRouter::buttonUp(const JtSkin& skin, int32_t page, Button button, bool shift, bool control,
                             int32_t x, int32_t y) {
    const int32_t index = captured_ >= 0 ? captured_ : JtEditorPainter::hitTest(skin, page, x, y);
    JtControl* target = skin.controls().at(index);
    if (!target) return false;
    const int32_t cx = relative(x, target->x());
    const int32_t cy = relative(y, target->y());
    const bool releases = button == Button::left ? target->onLeftUp(shift, control, cx, cy)
                                                 : target->onRightUp(shift, control, cx, cy);
    if (!releases) return false;
    // Forgotten before the caller releases, so the system's report of that release
    // is not taken for a loss.
    captured_ = -1;
    return true;
}

void JtMouseRouter::mouseMove(const JtSkin& skin, int32_t page, bool shift, bool control, int32_t x,
                              int32_t y) {
    const int32_t index = captured_ >= 0 ? captured_ : JtEditorPainter::hitTest(skin, page, x, y);
    if (JtControl* target = skin.controls().at(index))
        target->onMouseMove(shift, control, relative(x, target->x()), relative(y, target->y()));
}

bool JtMouseRouter::captureLost(const JtSkin& skin, bool tellControl) {
    if (captured_ < 0) return false;
    JtControl* holder = skin.controls().at(captured_);
    captured_ = -1;
    if (holder && tellControl) holder->onCaptureLost();
    return true;
}
