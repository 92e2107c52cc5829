#pragma once
// Gives a new effect its skinned editor when the embedded skin loads; without a skin
// the effect keeps no editor and hosts show their own parameter view. Host's loading
// thread, inside createEffectInstance; allocates; never throws.
#include "skin/JtControlFactory.h"

class JtPlugin;

// ownControls: the effect's own keywords (null for none), before the framework's.
void attachSkinnedEditor(JtPlugin& effect, const JtCreatorTable* ownControls);
