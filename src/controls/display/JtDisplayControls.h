#pragma once
// The creators of the display controls, as the tables a factory takes before it
// loads a skin (see JtControlFactory::setCreators). The cent displays are the
// tuner's own keywords: only a TunerControlFactory accepts them.
#include <cstdint>

#include "skin/JtControlFactory.h"

extern const JtCreatorEntry kDisplayCreators[4];      // JtImgMeter, JtImgFracMeter, JtValue, JtFeatureText
extern const JtCreatorEntry kCentDisplayCreators[2];  // JtCentDisplay, JtImgCentDisplay

// Attaches every display creator the factory has a keyword for: the general four on
// any factory, the cent displays too on a TunerControlFactory. True when all six
// were taken.
bool registerDisplayControls(JtControlFactory& factory);
