#pragma once
// The creators of the display controls, as the tables a factory takes before it
// loads a skin (see JtControlFactory::setCreators). The cent displays are the
// tuner's own keywords: only a TunerControlFactory accepts them.
#include <cstdint>

#include "skin/JtControlFactory.h"

// JtImgMeter, JtImgFracMeter, JtValue, JtFeatureText, the drawn meters, peak displays and waves
extern const JtCreatorEntry kDisplayCreators[10];
extern const JtCreatorEntry kCentDisplayCreators[2];  // JtCentDisplay, JtImgCentDisplay

// Attaches every display creator the factory has a keyword for: the general ten on
// any factory, the cent displays too on a TunerControlFactory. True when every one
// were taken.
bool registerDisplayControls(JtControlFactory& factory);
