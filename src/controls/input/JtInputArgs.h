#pragma once
// What the input controls' creators and painters share: resources looked up by name
// and kind, and fills of rectangles.
#include <cstdint>

#include "base/JtGeometry.h"

class JtFont;
class JtImageResource;
class JtSkin;
class JtSurface;
struct JtThreeBands;

namespace jt::input {

// Null (or false) when the skin has no resource of that name and kind.
JtFont* findFont(JtSkin* skin, const char* name);
JtImageResource* findImage(JtSkin* skin, const char* name);
bool findColour(JtSkin* skin, const char* name, JtColour& out);
void fillRect(JtSurface& surface, const JtRect& rect, const JtColour& colour);
// The bands of a threeBandLayout in the first colour, their captions' panels in the
// second; the middle is left alone, so the skin shows around the working element.
void fillThreeBands(JtSurface& surface, const JtThreeBands& layout, const JtColour& bands,
                    const JtColour& captions);

}  // namespace jt::input
