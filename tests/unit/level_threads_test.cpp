// Orvane Level under concurrent use, for ThreadSanitizer (the native-tsan build) and
// the other sanitizers: an audio thread processes through all three entry points
// while a host thread automates every parameter, switches programs, toggles bypass
// and suspends / resumes, an editor thread fires the three commands, and a reader
// thread reads every feature the way the controls do. Every value a reader sees must
// be one the effect can publish.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controls/display/FeatureRead.h"
#include "level/LevelPlugin.h"

namespace {

// The reader thread alone fills this while it runs, and the test body looks at it after that
// thread has been joined, so the plain fields need no lock.
struct ReaderLog {
    long reads = 0;
    std::vector<std::string> problems;
};

// Accepts the two words, or six to eight characters ending in " dB", such as "0.0 dB" (6) and
// "-12.5 dB" (8). The length test comes first because s + n - 3 would point before the text if n
// were below 3.
bool validStatus(const char* s) {
    if (!std::strcmp(s, "MUTED") || !std::strcmp(s, "DIM")) return true;
    const size_t n = std::strlen(s);
    return n >= 6 && n <= 8 && !std::strcmp(s + n - 3, " dB");
}

// Makes one pass over the features by name. The lookups are dereferenced unchecked, so the names
// here must exist in the plug-in.
void readEverything(const LevelPlugin& level, ReaderLog& log) {
    for (const char* name : {"PeakL", "PeakR"}) {
        const double v = jt::feature::readDouble(level.findFeature(name)->value());
        // Written as the negation of "in range" so that a NaN, which fails both comparisons, is
        // logged too.
        if (!(v >= 0.0 && v <= 4.0)) log.problems.push_back(std::string(name) + " " + std::to_string(v));
    }
    for (const char* name : {"LevelL", "LevelR"}) {
        const double v = jt::feature::readDouble(level.findFeature(name)->value());
        if (!(v >= 0.0 && v <= 1.0)) log.problems.push_back(std::string(name) + " " + std::to_string(v));
    }
    for (const char* name : {"SegL", "SegR"}) {
        const int32_t v = jt::feature::readLong(level.findFeature(name)->value());
        if (v < 0 || v > 20) log.problems.push_back(std::string(name) + " " + std::to_string(v));
    }
    char status[32];
    // The text is copied out first, so the check and the message both work on one private copy.
    jt::feature::copyText(jt::feature::readTextPointer(level.findFeature("Status")->value()), status,
                          sizeof status);
    if (!validStatus(status)) log.problems.push_back(std::string("status ") + status);
    const auto* history = static_cast<const JtHistory*>(level.findFeature("History")->value());
    // One local copy of the ring supplies both the loop bound and the index mapping, so the two
    // agree for the whole pass.
    const JtHistory::Ring ring = history->ring();
    JtHistoryEntry e;
    // A stride of 37 samples a few entries per pass: a ring of 512 gives ages 0, 37 up to 481,
    // which is 14 entries.
    for (int32_t age = 0; age < ring.size; age += 37) {
        if (!history->entry(ring.indexOf(age), e)) continue;
        // The first pair must span zero upwards to at most 1, the second at least -1 upwards to
        // zero.
        if (e.firstLow != 0.0 || e.secondHigh != 0.0 || !(e.firstHigh >= 0.0 && e.firstHigh <= 1.0) ||
            !(e.secondLow <= 0.0 && e.secondLow >= -1.0))
            log.problems.push_back("history entry " + std::to_string(age));
    }
    ++log.reads;
}

TEST(LevelThreads, AudioHostEditorAndReadersAtOnce) {
    auto level = std::make_unique<LevelPlugin>(nullptr);
    level->setSampleRate(44100.0f);
    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};

    std::thread audio([&] {
        std::vector<float> l(1024), r(1024), outL(1024), outR(1024);
        std::vector<double> dl(1024), dr(1024), doutL(1024), doutR(1024);
        for (size_t i = 0; i < l.size(); ++i) {
            l[i] = static_cast<float>(0.9 * std::sin(0.03 * static_cast<double>(i)));
            r[i] = static_cast<float>(0.4 * std::cos(0.05 * static_cast<double>(i)));
            dl[i] = l[i];
            dr[i] = r[i];
        }
        // Runs until told to stop, but for at least 200 blocks even if the machine is slow.
        for (long n = 0; !stop.load() || n < 200; ++n) {
            float* in[2] = {l.data(), r.data()};
            float* out[2] = {outL.data(), outR.data()};
            double* inD[2] = {dl.data(), dr.data()};
            double* outD[2] = {doutL.data(), doutR.data()};
            // Block lengths run 1, 132, 263 and so on. As 131 is odd, 1024 successive blocks visit
            // every length from 1 to 1024, the size of the buffers.
            const auto frames = static_cast<VstInt32>(1 + (n * 131) % 1024);
            if (n % 3 == 0) level->processReplacing(in, out, frames);
            if (n % 3 == 1) level->processDoubleReplacing(inD, outD, frames);
            if (n % 3 == 2) {
                // In VST 2 process() adds to the output, so without clearing, earlier blocks would
                // pile up in the sum that is checked against 4.
                std::fill(outL.begin(), outL.end(), 0.0f);
                std::fill(outR.begin(), outR.end(), 0.0f);
                level->process(in, out, frames);
            }
            // Gain now has two writers, this thread and the host thread.
            if (n % 17 == 0) level->setParameter(LevelPlugin::kGain, static_cast<float>(n % 37) / 36.0f);
            for (VstInt32 i = 0; i < frames; ++i) {
                if (!std::isfinite(outL[i]) || std::fabs(outL[i]) > 4.0f) {
                    ADD_FAILURE() << "output " << outL[i];
                    return;
                }
            }
            ++blocks;
        }
    });
    std::thread host([&] {
        for (int n = 0; !stop.load(); ++n) {
            // The value moves in eighths from 0 to 1; parameter 0, for example, gets 0, 0.75 and
            // 0.375 in turn.
            level->setParameter(n % 6, static_cast<float>(n % 9) / 8.0f);
            if (n % 5 == 0) level->setProgram(n % 10);
            if (n % 7 == 0) level->setBypass(n % 2 == 0);
            // The resume comes one pass after the suspend, leaving a short window in which audio
            // is processed while suspended.
            if (n % 11 == 0) level->suspend();
            if (n % 11 == 1) level->resume();
            std::this_thread::yield();
        }
    });
    std::thread editor([&] {
        for (int n = 0; !stop.load(); ++n) {
            level->onCommand(n % 3, false, false);
            std::this_thread::yield();
        }
    });
    ReaderLog log;
    std::thread reader([&] {
        while (!stop.load()) readEverything(*level, log);
    });

    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    stop = true;
    // All four threads must be joined before the plug-in, the flags and the log go out of scope,
    // and before the log is read.
    audio.join();
    host.join();
    editor.join();
    reader.join();
    EXPECT_GT(blocks.load(), 200);
    EXPECT_GT(log.reads, 10);
    // The message is evaluated on failure alone, so front() is not called on an empty list.
    ASSERT_TRUE(log.problems.empty()) << log.problems.size() << " problems, first: " << log.problems.front();
}

}  // namespace
