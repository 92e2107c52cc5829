#include "Commands.h"
namespace orvane_host {
int stressCommand(const Args&) { return kExitFailed; }
}
