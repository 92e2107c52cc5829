// Heap use of Orvane Level, counted by the replaced global operator new of
// counting_new.cpp: nothing on the audio path allocates, and a constructor short of
// memory gives no effect at all.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "level/LevelPlugin.h"
#include "shell/JtEffectCreation.h"
#include "unit/counting_new.h"

namespace {

JtPlugin* constructLevel(audioMasterCallback host) { return new (std::nothrow) LevelPlugin(host); }

TEST(LevelHeap, ProcessingAllocatesNothing) {
    auto level = std::make_unique<LevelPlugin>(nullptr);
    level->setSampleRate(48000.0f);
    std::vector<float> l(4096), r(4096), outL(4096), outR(4096);
    std::vector<double> dl(4096), dr(4096), doutL(4096), doutR(4096);
    for (size_t i = 0; i < l.size(); ++i) {
        l[i] = static_cast<float>(static_cast<double>(i % 97) / 97.0 - 0.5);
        r[i] = -l[i];
        dl[i] = l[i];
        dr[i] = r[i];
    }
    auto blocks = [&] {
        for (int round = 0; round < 40; ++round) {
            float* in[2] = {l.data(), r.data()};
            float* out[2] = {outL.data(), outR.data()};
            double* inD[2] = {dl.data(), dr.data()};
            double* outD[2] = {doutL.data(), doutR.data()};
            const auto n = static_cast<VstInt32>(64 + 97 * round % 4000);
            switch (round % 3) {
                case 0:
                    level->processReplacing(in, out, n);
                    break;
                case 1:
                    level->processDoubleReplacing(inD, outD, n);
                    break;
                default:
                    level->process(in, out, n);
                    break;
            }
            // What a host and the editor do meanwhile.
            level->setParameter(round % 6, static_cast<float>(round % 5) / 4.0f);
            level->setBypass(round % 7 == 3);
            level->onCommand(round % 3, false, false);
            if (round % 11 == 5) level->setProgram(round % 10);
        }
    };
    blocks();  // anything made lazily outside the effect
    EXPECT_EQ(countAllocations(blocks), 0);
}

TEST(LevelHeap, ConstructionShortOfMemoryGivesNoEffect) {
    const long constructor = countAllocations([] { delete new LevelPlugin(nullptr); });
    ASSERT_GT(constructor, 10);
    // Refusing the k-th allocation, for every k, gives no effect; with all of them
    // granted, a whole one.
    for (long k = 0; k <= constructor; ++k) {
        SCOPED_TRACE(k);
        allocationsLeft = static_cast<int>(k);
        std::unique_ptr<JtPlugin> effect(createCompleteEffect(constructLevel, nullptr));
        allocationsLeft = -1;
        if (k < constructor) {
            EXPECT_EQ(effect, nullptr);
            continue;
        }
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->parameterCount(), 6);
        EXPECT_EQ(effect->featureCount(), 8);
        EXPECT_EQ(effect->commandCount(), 3);
        EXPECT_EQ(static_cast<LevelPlugin*>(effect.get())->history().capacity(),
                  LevelPlugin::kHistoryEntries);
        char name[32] = "";
        EXPECT_TRUE(effect->getProgramNameIndexed(0, 9, name));
        EXPECT_STREQ(name, "Muted");
    }
}

}  // namespace
