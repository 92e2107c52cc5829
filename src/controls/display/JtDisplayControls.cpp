#include "controls/display/JtDisplayControls.h"

#include "controls/display/JtCentDisplay.h"
#include "controls/display/JtImgMeter.h"
#include "controls/display/JtValue.h"

const JtCreatorEntry kDisplayCreators[4] = {
    {"JtImgMeter", &JtImgMeter::create},
    {"JtImgFracMeter", &JtImgFracMeter::create},
    {"JtValue", &JtValue::create},
    {"JtFeatureText", &JtFeatureText::create},
};

const JtCreatorEntry kCentDisplayCreators[2] = {
    {"JtCentDisplay", &JtCentDisplay::create},
    {"JtImgCentDisplay", &JtImgCentDisplay::create},
};

bool registerDisplayControls(JtControlFactory& factory) {
    const bool general = factory.setCreators(kDisplayCreators);
    const bool tuner = factory.setCreators(kCentDisplayCreators);
    return general && tuner;
}
