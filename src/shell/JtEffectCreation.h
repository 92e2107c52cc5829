#pragma once
// The framework's part of creating an effect for a host, shared by every effect
// library: construct, refuse an effect whose constructor lost an allocation (its
// tables would be missing entries a host and the skin rely on), and configure it
// for an initial rate before the host sends its own. Host's loading thread;
// allocates; never throws.
#include "shell/JtPlugin.h"

// The effect's own construction: new (std::nothrow) of its class, or null.
using JtEffectConstructor = JtPlugin* (*)(audioMasterCallback host);

// The effect, complete and set to 44100 Hz, or null.
JtPlugin* createCompleteEffect(JtEffectConstructor construct, audioMasterCallback host);
