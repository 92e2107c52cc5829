#pragma once
// Showing a page of the editor at the press (the view's setPage, a full redraw of
// the back buffer). Nothing is stored in the plug-in: the page belongs to the open
// view. The release, or the loss of the capture, only ends the pressed look.
//
// Editor thread only. The look belongs to the concrete selector; draw compares
// isShown() and reads pressed().
#include <cstdint>

#include "controls/display/JtControl.h"

class JtPageSelBase : public JtControl {
public:
    // page in the view's numbering; any value (0 shows every page's controls).
    JtPageSelBase(JtPlugin* plugin, int32_t page);

    // Not pressed, dirty.
    void reset() override;
    bool onLeftDown(bool shift, bool control, int32_t x, int32_t y) override;
    bool onLeftUp(bool shift, bool control, int32_t x, int32_t y) override;
    void onCaptureLost() override;

    // Whether the view shows this selector's page now; false without a view.
    bool isShown() const;
    int32_t page() const { return page_; }
    bool pressed() const { return pressed_; }

private:
    int32_t page_;
    bool pressed_ = false;
};
