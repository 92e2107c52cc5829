#pragma once
// Plain geometry and colour records shared by the image, drawing, skin and control code.
#include <cstdint>

struct JtColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;  // 255 is opaque
};

// Right and bottom are exclusive.
struct JtRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct JtPoint {
    int32_t x = 0;
    int32_t y = 0;
};
