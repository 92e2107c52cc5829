// The framework's control libraries against the general keyword table, through the
// factory an effect builds: each library entry names a general keyword, no keyword
// is built twice, and every general keyword finds its creator.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "controls/JtControlLibraries.h"
#include "controls/display/JtDisplayControls.h"
#include "skin/JtControlFactory.h"

namespace {

// Folds only ASCII letters and turns a null pointer into an empty string, so two table entries
// that differ in case alone share one key in the count below.
std::string lower(const char* text) {
    std::string s(text ? text : "");
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

TEST(ControlLibraries, EveryEntryIsAGeneralKeywordBuiltOnce) {
    std::map<std::string, int> built;
    // One map spans all tables, so a keyword listed in two different libraries reaches 2 just as a
    // repeat inside one table does.
    for (int32_t t = 0; t < kFrameworkControls.count; ++t) {
        const JtCreatorTable& table = *kFrameworkControls.tables[t];
        for (int32_t i = 0; i < table.count; ++i) {
            const JtCreatorEntry& e = table.entries[i];
            EXPECT_GE(JtControlFactory::keywordIndex(e.keyword), 0) << e.keyword << " is no general keyword";
            EXPECT_NE(e.creator, nullptr) << e.keyword;
            ++built[lower(e.keyword)];
        }
    }
    for (const auto& [keyword, times] : built) EXPECT_EQ(times, 1) << keyword;
}

TEST(ControlLibraries, EveryGeneralKeywordFindsItsCreator) {
    // The factory gets no plug-in here: this case only looks creators up and never creates a
    // control.
    JtControlFactory factory(nullptr, kFrameworkControls);
    for (int32_t i = 0; i < JtControlFactory::kKeywordCount; ++i) {
        const char* keyword = JtControlFactory::keyword(i);
        EXPECT_NE(factory.creatorFor(keyword), nullptr) << "no control library builds " << keyword;
    }
}

TEST(ControlLibraries, TheTunersOwnKeywordsLieOutsideTheGeneralTable) {
    JtControlFactory general(nullptr, kFrameworkControls);
    JtControlFactory tuner(nullptr, kFrameworkControls, kCentDisplayCreators);
    // The exact count guards the loop below, which would pass without checking anything if the
    // table were empty.
    ASSERT_EQ(kCentDisplayCreators.count, 2);
    for (int32_t i = 0; i < kCentDisplayCreators.count; ++i) {
        const JtCreatorEntry& e = kCentDisplayCreators.entries[i];
        EXPECT_EQ(JtControlFactory::keywordIndex(e.keyword), -1) << e.keyword;
        // The same keyword must miss in the factory without the extra table and hit in the one
        // with it, so the third constructor argument alone makes the difference.
        EXPECT_EQ(general.creatorFor(e.keyword), nullptr) << e.keyword;
        EXPECT_EQ(tuner.creatorFor(e.keyword), e.creator) << e.keyword;
    }
}

}  // namespace
