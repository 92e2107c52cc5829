#pragma once
// Where the editor view's mouse messages go, without a window. A press goes to the
// control holding the capture, else to the first control of the page under the
// point (both right and bottom edges included); a control that answers true to a
// press takes the capture, and every later message goes to it, wherever the
// pointer is, until it answers true to a release or the capture is taken away.
// Coordinates reach the control relative to its corner.
//
// The view (win32/) takes and releases the system's capture as the answers say;
// native tests and tools drive a whole skin through the same router.
//
// Threads: the thread that owns the view window (or the test's thread). Nothing
// allocates or locks.
#include <cstdint>

class JtControl;
class JtSkin;

class JtMouseRouter {
public:
    enum class Button { left, right };

    // True when the control asked for the capture and none was held before: the
    // caller takes the system's capture.
    bool buttonDown(const JtSkin& skin, int32_t page, Button button, bool shift, bool control, int32_t x,
                    int32_t y);
    // True when the control called let go: the capture is forgotten and the caller
    // releases the system's.
    bool buttonUp(const JtSkin& skin, int32_t page, Button button, bool shift, bool control, int32_t x,
                  int32_t y);
    void mouseMove(const JtSkin& skin, int32_t page, bool shift, bool control, int32_t x, int32_t y);
    // The capture or the focus was taken away. The capture is forgotten first (the
    // system's release reports itself as another loss), then the control that held
    // it gets onCaptureLost unless tellControl is false. True when a control held
    // it: the caller releases the system's capture.
    bool captureLost(const JtSkin& skin, bool tellControl);

    // Index into the skin's control list of the control holding the capture, -1 for none.
    int32_t captured() const { return captured_; }

private:
    int32_t captured_ = -1;
};
