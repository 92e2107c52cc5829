#pragma once
// What one effect library adds to the framework's shared entry point: how its
// effect is constructed and the control keywords of its own, tested before the
// general ones. Each effect DLL defines kEffectDefinition exactly once.
#include "shell/JtEffectCreation.h"
#include "skin/JtControlFactory.h"

struct JtEffectDefinition {
    JtEffectConstructor construct;
    const JtCreatorTable* ownControls;  // null: none
};

extern const JtEffectDefinition kEffectDefinition;
