#pragma once
// What input behaviours need besides JtControl's invalidateView: change or read the
// page the control's view shows, and find the bound parameter's default for a
// Ctrl-click. Editor thread only.
//
// The view is the editor's window, which exists only on Windows (win32/ calls it);
// native builds have no view at all, so there a control's view stays null and the
// page calls find nothing to do (portable/).
#include <cstdint>

class JtControl;
class JtEditorView;
class JtPlugin;

// The view's setPage (a full redraw of the back buffer), when the control has a view.
void showViewPage(const JtControl& control, int32_t page);
// The page the control's view shows; false without a view.
bool viewShowsPage(const JtControl& control, int32_t page);
// The parameter's default, normalised; 0 for an index outside the plug-in's table.
double parameterDefault(JtPlugin* plugin, int32_t index);
