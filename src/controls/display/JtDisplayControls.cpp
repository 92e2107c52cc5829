/*
 * Pairs each display keyword with the static create function that builds its control, in two
 * constant tables.
 */
#include "controls/display/JtDisplayControls.h"

#include "controls/display/JtCentDisplay.h"
#include "controls/display/JtDefMeter.h"
#include "controls/display/JtDefPeak.h"
#include "controls/display/JtImgMeter.h"
#include "controls/display/JtValue.h"
#include "controls/display/JtWave.h"

namespace {
constexpr JtCreatorEntry kGeneral[] = {
    {"JtImgMeter", &JtImgMeter::create}, {"JtImgFracMeter", &JtImgFracMeter::create},
    {"JtValue", &JtValue::create},       {"JtFeatureText", &JtFeatureText::create},
    {"JtDefMeter", &JtDefMeter::create}, {"JtDefFracMeter", &JtDefFracMeter::create},
    {"JtTextPeak", &JtTextPeak::create}, {"JtDefPeak", &JtDefPeak::create},
    {"JtWave", &JtWave::create},         {"JtZoomWave", &JtZoomWave::create},
};

constexpr JtCreatorEntry kCentDisplays[] = {
    {"JtCentDisplay", &JtCentDisplay::create},
    {"JtImgCentDisplay", &JtImgCentDisplay::create},
};
}  // namespace

// A const object at namespace scope is local to its file by default; the extern declarations in
// the included header are what make these two visible to other files.
const JtCreatorTable kDisplayCreators{kGeneral};
const JtCreatorTable kCentDisplayCreators{kCentDisplays};
