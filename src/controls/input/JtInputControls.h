#pragma once
// The creators of the input controls: a new input control adds its entry to
// kInputCreators and nowhere else.
#include "skin/JtControlFactory.h"

extern const JtCreatorTable kInputCreators;
