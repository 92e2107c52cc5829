#pragma once
// Turns AddResource and AddControl lines into objects. The factory exists only
// while a skin loads, on the loading thread.
//
// The general control keywords and their order are data in JtControlFactory.cpp.
// The creators live with the controls, which are built on top of the skin, so the
// skin library cannot name them: each control library keeps one constant
// JtCreatorTable of {keyword, creator}, and whoever builds a factory hands it the
// framework's list of those tables (JtControlLibraries.h composes it once) and,
// optionally, the effect's own table of keywords outside the general ones. Nothing
// is attached later, so a factory is complete when it is constructed.
#include <cstddef>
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

// A control library's creators: a constant array and its length. Empty when the
// library has none yet.
struct JtCreatorTable {
    constexpr JtCreatorTable() = default;
    template <size_t N>
    constexpr JtCreatorTable(const JtCreatorEntry (&table)[N])
        : entries(table), count(static_cast<int32_t>(N)) {}
    constexpr JtCreatorTable(const JtCreatorEntry* table, int32_t n) : entries(table), count(n) {}

    const JtCreatorEntry* entries = nullptr;
    int32_t count = 0;
};

// Several libraries' tables, in the order they are searched for a general keyword's
// creator. Held by address, so a list can be a constant of another file than its
// tables without depending on the order in which files initialise.
struct JtCreatorTables {
    constexpr JtCreatorTables() = default;
    template <size_t N>
    constexpr JtCreatorTables(const JtCreatorTable* const (&list)[N])
        : tables(list), count(static_cast<int32_t>(N)) {}
    constexpr JtCreatorTables(const JtCreatorTable* const* list, int32_t n) : tables(list), count(n) {}

    const JtCreatorTable* const* tables = nullptr;
    int32_t count = 0;
};

class JtControlFactory {
public:
    static constexpr int32_t kKeywordCount = 26;

    // The tables must outlive the factory (they are constants of their libraries).
    // The effect's own keywords are tested before the general ones.
    JtControlFactory(JtPlugin* plugin, JtCreatorTables libraries, JtCreatorTable effectControls = {});
    virtual ~JtControlFactory() = default;
    JtControlFactory(const JtControlFactory&) = delete;
    JtControlFactory& operator=(const JtControlFactory&) = delete;

    // PngResource, RGBColour, DefFont or SkinFont (letter case ignored) with exactly
    // their argument count; null otherwise or when the kind refuses its arguments.
    virtual JtResource* createResource(JtSkin* skin, const char* kind, const JtArray<const char*>& args);

    // The control made by creatorFor(keyword); null when there is none or it refuses.
    virtual JtControl* createControl(JtSkin* skin, const char* keyword, const JtArray<const char*>& args);

    // The creator createControl calls for a keyword (letter case ignored): the first
    // entry of the effect's table with that keyword; else, when the keyword is one of
    // the general table, the first library entry for it. Null for an unknown keyword,
    // a general keyword no library builds yet, or a library entry whose keyword is
    // not in the general table.
    ControlCreator creatorFor(const char* keyword) const;

    JtPlugin* plugin() const { return plugin_; }

    // Whether args holds exactly count arguments; otherwise the refusal is noted for
    // a skin's author (see JtSkinReporter.h). For resource kinds and creators alike.
    static bool hasArgumentCount(const JtArray<const char*>& args, int32_t count);

    // The general keyword table, in the order createControl tests it.
    static const char* keyword(int32_t index);
    // Its index of a keyword (letter case ignored), -1 when it is not one.
    static int32_t keywordIndex(const char* keyword);

private:
    JtPlugin* plugin_;
    JtCreatorTables libraries_;
    JtCreatorTable effectControls_;
};
