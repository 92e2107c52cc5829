// The least a library of this toolchain can be: the same runtime startup and the same
// system imports as an effect library, and nothing of its own. What loading it costs
// is the loader's and the runtime's, not the plug-in's.
#include <windows.h>

extern "C" __declspec(dllexport) int instanceFloorTouch() {
    // One call into each system library, so that the linker keeps the imports.
    return GetSystemMetrics(SM_CXSCREEN) + (GetStockObject(BLACK_BRUSH) ? 1 : 0);
}
