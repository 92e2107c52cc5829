/*
 * Lists the input controls a skin can name, pairing each name with the static create function that
 * builds the control from its arguments.
 */
#include "controls/input/JtInputControls.h"

#include "controls/input/JtDefPageSel.h"
#include "controls/input/JtDefPot.h"
#include "controls/input/JtDefSwitch.h"
#include "controls/input/JtField.h"
#include "controls/input/JtImgCommand.h"
#include "controls/input/JtImgPot.h"
#include "controls/input/JtImgSwitch.h"
#include "controls/input/JtKnob.h"
#include "controls/input/JtKnobButton.h"
#include "controls/input/JtKnobCommand.h"
#include "controls/input/JtTextButton.h"
#include "controls/input/JtTextCommand.h"
#include "controls/input/JtTextPageSel.h"

namespace {
// Each string equals the class name beside it. The entries take plain function addresses, so every
// create function must keep the same signature.
constexpr JtCreatorEntry kEntries[] = {
    {"JtDefPot", &JtDefPot::create},
    {"JtImgPot", &JtImgPot::create},
    {"JtKnob", &JtKnob::create},
    {"JtDefSwitch", &JtDefSwitch::create},
    {"JtImgSwitch", &JtImgSwitch::create},
    {"JtTextSwitch", &JtTextSwitch::create},
    {"JtDefRadio", &JtDefRadio::create},
    {"JtTextButton", &JtTextButton::create},
    {"JtKnobButton", &JtKnobButton::create},
    {"JtTextCommand", &JtTextCommand::create},
    {"JtImgCommand", &JtImgCommand::create},
    {"JtKnobCommand", &JtKnobCommand::create},
    {"JtField", &JtField::create},
    {"JtDialField", &JtDialField::create},
    {"JtTextPageSel", &JtTextPageSel::create},
    {"JtDefPageSel", &JtDefPageSel::create},
};
}  // namespace

// The extern declaration in the header gives this const object external linkage; without that
// include it would be local to this translation unit.
const JtCreatorTable kInputCreators{kEntries};
