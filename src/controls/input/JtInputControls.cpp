#include "controls/input/JtInputControls.h"

// No input control is built yet; the table's place in the framework's list is kept.
const JtCreatorTable kInputCreators{};
