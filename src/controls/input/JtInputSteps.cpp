/*
 * Reads a parameter's normalised default, giving 0 when the plug-in or the parameter is missing.
 */
#include "controls/input/JtInputSteps.h"

#include "params/JtParameter.h"
#include "shell/JtPlugin.h"

double parameterDefault(JtPlugin* plugin, int32_t index) {
    JtParameter* parameter = plugin ? plugin->parameter(index) : nullptr;
    return parameter ? parameter->getDefaultNormalised() : 0.0;
}
