// Native builds have no editor window, so no control ever has a view to call.
#include "controls/display/JtControl.h"
#include "controls/input/JtInputSteps.h"

void showViewPage(const JtControl&, int32_t) {}

bool viewShowsPage(const JtControl&, int32_t) { return false; }
