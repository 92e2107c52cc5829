/*
 * Gathers the display and input creator tables into the one list that kFrameworkControls wraps.
 */
#include "controls/JtControlLibraries.h"

#include "controls/display/JtDisplayControls.h"
#include "controls/input/JtInputControls.h"

namespace {
constexpr const JtCreatorTable* kLibraries[] = {&kDisplayCreators, &kInputCreators};
}  // namespace

const JtCreatorTables kFrameworkControls{kLibraries};
