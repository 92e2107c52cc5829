#pragma once
// Older name of registerDisplayControls (JtDisplayControls.h), kept for the callers
// that were written against it.
#include "controls/display/JtDisplayControls.h"

inline bool installDisplayCreators(JtControlFactory& factory) { return registerDisplayControls(factory); }
