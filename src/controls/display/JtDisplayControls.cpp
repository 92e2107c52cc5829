#include "controls/display/JtDisplayControls.h"

#include "controls/display/JtCentDisplay.h"
#include "controls/display/JtImgMeter.h"
#include "controls/display/JtValue.h"

namespace {
constexpr JtCreatorEntry kGeneral[] = {
    {"JtImgMeter", &JtImgMeter::create},
    {"JtImgFracMeter", &JtImgFracMeter::create},
    {"JtValue", &JtValue::create},
    {"JtFeatureText", &JtFeatureText::create},
};

constexpr JtCreatorEntry kCentDisplays[] = {
    {"JtCentDisplay", &JtCentDisplay::create},
    {"JtImgCentDisplay", &JtImgCentDisplay::create},
};
}  // namespace

const JtCreatorTable kDisplayCreators{kGeneral};
const JtCreatorTable kCentDisplayCreators{kCentDisplays};
