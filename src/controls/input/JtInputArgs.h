#pragma once
// What the input controls' creators and painters share: resources looked up by name
// and kind, the caption a parameter is shown with, the pointer angle of the drawn
// pots, and the fills of the three bands.
#include <cstdint>

#include "base/JtGeometry.h"

class JtFont;
class JtImageResource;
class JtLabel;
class JtPlugin;
class JtSkin;
class JtSurface;
class JtValue;
struct JtThreeBands;

namespace jt::input {

// Null (or false) when the skin has no resource of that name and kind.
JtFont* findFont(JtSkin* skin, const char* name);
JtImageResource* findImage(JtSkin* skin, const char* name);
bool findColour(JtSkin* skin, const char* name, JtColour& out);
// An image whose declared frame count is at least minFrames and fits its grid: an
// image that cannot draw every frame it declares would show nothing for some values.
const JtImageResource* findFramedImage(JtSkin* skin, const char* name, int32_t minFrames);
// The caption a parameter is shown with: its long name, or its short name when the
// long name is empty; "" for an index outside the table.
const char* parameterDisplayName(JtPlugin* plugin, int32_t index);
// The pointer angle of a value, in radians: 0 at the lower left (7:30), 0.5 straight
// up, 1 at the lower right (4:30), clockwise through 270 degrees.
double pointerAngle(double value);
// A compound's caption and value children, or null when they or what they allocate
// could not be made; the compound's addChild then refuses them.
JtLabel* newLabel(JtPlugin* plugin, const char* text, JtFont* font);
JtValue* newValue(JtPlugin* plugin, int32_t parameter, JtFont* font);
// The bands of a threeBandLayout in the first colour, their captions' panels in the
// second; the middle is left alone, so the skin shows around the working element.
void fillThreeBands(JtSurface& surface, const JtThreeBands& layout, const JtColour& bands,
                    const JtColour& captions);

}  // namespace jt::input
