/*
 * Counts each repaint request and passes it to the view once one is set.
 */
#include "controls/display/JtControl.h"
#include "editor/JtEditorView.h"

void JtControl::invalidateView() {
    ++invalidateRequests_;
    if (view_) view_->invalidate();
}
