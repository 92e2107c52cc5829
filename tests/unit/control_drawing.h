#pragma once
// What the control tests do as the skin loader and the editor's view do: a skin line's
// words made into arguments, a created control placed, owned by the skin and reset,
// and every prepare and draw made with the surface's viewport on the control.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/JtArray.h"
#include "controls/display/JtControl.h"
#include "gui/JtSurface.h"
#include "skin/JtControlFactory.h"
#include "skin/JtFont.h"
#include "skin/JtSkin.h"

namespace control_test {

// A font one pixel a character wide that records every text it is asked to draw, with
// its box and alignment: "text @x,y wxh align a".
struct TextLog : JtFont {
    int32_t getHeight() const override { return 10; }
    JtFontHandle getHandle() const override { return nullptr; }
    int32_t textWidth(JtSurface&, const char* text) override {
        return static_cast<int32_t>(std::string(text).size());
    }
    void drawText(JtSurface&, const char* text, int32_t x, int32_t y, int32_t w, int32_t h,
                  int32_t align) override {
        drawn.push_back(std::string(text) + " @" + std::to_string(x) + "," + std::to_string(y) + " " +
                        std::to_string(w) + "x" + std::to_string(h) + " align " + std::to_string(align));
    }
    std::vector<std::string> drawn;
};

// What the factory, or one creator, makes of a skin line's words.
inline JtControl* created(JtControlFactory& factory, JtSkin& skin, const char* keyword,
                          const std::vector<const char*>& words) {
    JtArray<const char*> args;
    for (const char* w : words) args.append(w);
    return factory.createControl(&skin, keyword, args);
}
inline JtControl* created(ControlCreator creator, JtPlugin& plugin, JtSkin& skin,
                          const std::vector<const char*>& words) {
    JtArray<const char*> args;
    for (const char* w : words) args.append(w);
    return creator(&plugin, &skin, args);
}

// Null (a failure) when the creator refused or the control is not a T.
template <typename T>
T* placed(JtSkin& skin, JtControl* created, int32_t x, int32_t y, int32_t w, int32_t h) {
    EXPECT_NE(created, nullptr);
    if (!created) return nullptr;
    created->setGeometry(1, x, y, w, h);
    skin.addControl(created);
    created->reset();
    auto* typed = dynamic_cast<T*>(created);
    EXPECT_NE(typed, nullptr);
    return typed;
}

inline void prepareIn(JtSurface& surface, JtControl& c) {
    surface.setViewport(c.x(), c.y(), c.width(), c.height());
    c.prepare(surface);
    surface.resetViewport();
}

inline void drawIn(JtSurface& surface, JtControl& c) {
    surface.setViewport(c.x(), c.y(), c.width(), c.height());
    c.draw(surface);
    surface.resetViewport();
}

inline void fillSurface(JtSurface& surface, uint32_t pixel) {
    for (int32_t i = 0; i < surface.width() * surface.height(); ++i) surface.pixels()[i] = pixel;
}

}  // namespace control_test
