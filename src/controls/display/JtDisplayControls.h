#pragma once
// The creators of the display controls. kDisplayCreators holds the general keywords
// (a new display control adds its entry there and nowhere else); the cent displays
// are the tuner's own keywords, which only the tuner's factory is given.
#include "skin/JtControlFactory.h"

extern const JtCreatorTable kDisplayCreators;
extern const JtCreatorTable kCentDisplayCreators;  // JtCentDisplay, JtImgCentDisplay
