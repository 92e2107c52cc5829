#pragma once
// Every general control library's creator table, composed once: the list each
// effect's factory is built with. A new control library adds its table here.
#include "skin/JtControlFactory.h"

extern const JtCreatorTables kFrameworkControls;
