#pragma once
// Gives a new effect its skinned editor when the embedded skin loads; without a skin
// the effect keeps no editor and hosts show their own parameter view. Host's loading
// thread, inside createEffectInstance; allocates; never throws.
class TunerPlugin;

void attachSkinnedEditor(TunerPlugin& effect);
