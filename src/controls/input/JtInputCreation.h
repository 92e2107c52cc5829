#pragma once
// Lookups the input controls' creators share. Each answers null (or false) when the
// skin has no resource of that name or it is of another kind, so a creator refuses
// its line on any such answer.
#include <cstdint>

#include "base/JtGeometry.h"

class JtFont;
class JtImageResource;
class JtPlugin;
class JtSkin;
class JtSurface;

bool findColour(JtSkin* skin, const char* name, JtColour& out);
JtFont* findFont(JtSkin* skin, const char* name);
// An image whose declared frame count is at least minFrames and fits its grid: an
// image that cannot draw every frame it declares would show nothing for some values.
const JtImageResource* findFramedImage(JtSkin* skin, const char* name, int32_t minFrames);
// The caption a parameter is shown with: its long name, or its short name when the
// long name is empty; "" for an index outside the table.
const char* parameterDisplayName(JtPlugin* plugin, int32_t index);
// rect's pixels filled on the surface's viewport.
void fillRectOf(JtSurface& surface, const JtRect& rect, const JtColour& colour);
// The pointer angle of a value, in radians: 0 at the lower left (7:30), 0.5 straight
// up, 1 at the lower right (4:30), clockwise through 270 degrees.
double pointerAngle(double value);
