/*
 * Passes page changes and page queries on to the control's editor view; without a view, a change
 * is dropped and no page counts as shown.
 */
#include "controls/display/JtControl.h"
#include "controls/input/JtInputSteps.h"
#include "editor/JtEditorView.h"

void showViewPage(const JtControl& control, int32_t page) {
    if (JtEditorView* view = control.view()) view->setPage(page);
}

bool viewShowsPage(const JtControl& control, int32_t page) {
    JtEditorView* view = control.view();
    return view && view->getPage() == page;
}
