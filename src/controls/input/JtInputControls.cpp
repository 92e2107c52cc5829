#include "controls/input/JtInputControls.h"

#include "controls/input/JtDefPot.h"
#include "controls/input/JtDefSwitch.h"
#include "controls/input/JtImgPot.h"
#include "controls/input/JtImgSwitch.h"
#include "controls/input/JtKnob.h"

namespace {
constexpr JtCreatorEntry kEntries[] = {
    {"JtDefPot", &JtDefPot::create},       {"JtImgPot", &JtImgPot::create},
    {"JtKnob", &JtKnob::create},           {"JtDefSwitch", &JtDefSwitch::create},
    {"JtImgSwitch", &JtImgSwitch::create}, {"JtTextSwitch", &JtTextSwitch::create},
    {"JtDefRadio", &JtDefRadio::create},
};
}  // namespace

const JtCreatorTable kInputCreators{kEntries};
