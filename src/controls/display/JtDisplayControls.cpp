#include "controls/display/JtDisplayControls.h"

#include "controls/display/JtCentDisplay.h"
#include "controls/display/JtDefMeter.h"
#include "controls/display/JtDefPeak.h"
#include "controls/display/JtImgMeter.h"
#include "controls/display/JtValue.h"
#include "controls/display/JtWave.h"

const JtCreatorEntry kDisplayCreators[10] = {
    {"JtImgMeter", &JtImgMeter::create}, {"JtImgFracMeter", &JtImgFracMeter::create},
    {"JtValue", &JtValue::create},       {"JtFeatureText", &JtFeatureText::create},
    {"JtDefMeter", &JtDefMeter::create}, {"JtDefFracMeter", &JtDefFracMeter::create},
    {"JtTextPeak", &JtTextPeak::create}, {"JtDefPeak", &JtDefPeak::create},
    {"JtWave", &JtWave::create},         {"JtZoomWave", &JtZoomWave::create},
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
