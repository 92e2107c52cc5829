#pragma once
// Turns AddResource and AddControl lines into objects. The factory exists only
// while a skin loads, on the loading thread.
//
// The control keywords and their order are data in JtControlFactory.cpp. The
// creators live with the controls, which are built on top of the skin, so the
// skin library cannot name them: each control library keeps a table of
// JtCreatorEntry {keyword, creator} and hands it to setCreators of the factory
// that is about to load a skin, through one call per library (for the display
// controls registerDisplayControls(JtControlFactory&), declared in
// controls/display/JtDisplayControls.h). A keyword without a creator is refused
// like an unknown one.
#include <cstdint>

#include "base/JtArray.h"
#include "controls/display/JtControl.h"

class JtPlugin;
class JtResource;
class JtSkin;

struct JtCreatorEntry {
    const char* keyword;
    ControlCreator creator;
};

class JtControlFactory {
public:
    static constexpr int32_t kKeywordCount = 26;

    explicit JtControlFactory(JtPlugin* plugin);
    virtual ~JtControlFactory() = default;
    JtControlFactory(const JtControlFactory&) = delete;
    JtControlFactory& operator=(const JtControlFactory&) = delete;

    // PngResource, RGBColour, DefFont or SkinFont (letter case ignored) with exactly
    // their argument count; null otherwise or when the kind refuses its arguments.
    virtual JtResource* createResource(JtSkin* skin, const char* kind, const JtArray<const char*>& args);

    // The control of the first keyword in table order that equals keyword (letter
    // case ignored), made by its creator; null for an unknown keyword, a keyword
    // without creator, or a creator that refuses.
    virtual JtControl* createControl(JtSkin* skin, const char* keyword, const JtArray<const char*>& args);

    // Attaches the creator of one keyword. False when this factory has no such
    // keyword (the table is not extended by registration).
    virtual bool setCreator(const char* keyword, ControlCreator creator);
    // setCreator for every entry; false when any keyword is not this factory's (the
    // other entries are still attached).
    bool setCreators(const JtCreatorEntry* entries, int32_t count);
    template <int32_t N>
    bool setCreators(const JtCreatorEntry (&entries)[N]) {
        return setCreators(entries, N);
    }

    JtPlugin* plugin() const { return plugin_; }

    // Whether args holds exactly count arguments; otherwise the refusal is noted for
    // a skin's author (see JtSkinReporter.h). For resource kinds and creators alike.
    static bool hasArgumentCount(const JtArray<const char*>& args, int32_t count);

    // The keyword table, in the order createControl tests it.
    static const char* keyword(int32_t index);

protected:
    // Finds keyword in a table and calls its creator.
    JtControl* createFrom(const char* const* keywords, const ControlCreator* creators, int32_t count,
                          JtSkin* skin, const char* keyword, const JtArray<const char*>& args) const;
    static bool setIn(const char* const* keywords, ControlCreator* creators, int32_t count,
                      const char* keyword, ControlCreator creator);

private:
    JtPlugin* plugin_;
    ControlCreator creators_[kKeywordCount] = {};
};
