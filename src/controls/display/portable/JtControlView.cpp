#include "controls/display/JtControl.h"

// Native builds have no view window to invalidate (a JtEditorView exists only on
// Windows), so a request is only counted.
void JtControl::invalidateView() { ++invalidateRequests_; }
