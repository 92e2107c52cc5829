// The tuner under concurrent use, for ThreadSanitizer (the native-tsan build) and the
// other sanitizers: an audio thread processes real tones through all three entry
// points while a host thread automates Tune, switches programs, restores chunks,
// toggles bypass and suspends / resumes, and reader threads read every feature and
// display text. Every text a reader sees must be one the effect published.
//
// The host thread is the only one touching the program bank: the bank is rewritten in
// place, so program changes from several threads at once are a matter of the bank.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "analysis/PublishedText.h"
#include "shell/TunerPlugin.h"
#include "unit/analysis_signals.h"

namespace {

std::mutex publishedMutex;
std::set<std::string>* published = nullptr;

void recordPublication(const PublishedText*, const char* text) {
    std::lock_guard<std::mutex> lock(publishedMutex);
    if (published) published->insert(text);
}

struct ReaderLog {
    std::set<std::string> frequencies, cents;
    long reads = 0;
    std::vector<std::string> problems;
};

void readEverything(TunerPlugin& t, ReaderLog& log) {
    static const std::set<std::string> names = {"",   "A", "A#", "B",  "C", "C#", "D",
                                                "D#", "E", "F",  "F#", "G", "G#"};
    const int32_t note = static_cast<const std::atomic<int32_t>*>(t.findFeature("NoteInt")->value())->load();
    const int32_t cents = static_cast<const std::atomic<int32_t>*>(t.findFeature("CentInt")->value())->load();
    if (note < -1 || note > 11) log.problems.push_back("note index " + std::to_string(note));
    if (cents < -50 || cents > 50) log.problems.push_back("cents " + std::to_string(cents));
    const char* name = static_cast<const std::atomic<const char*>*>(t.findFeature("NoteName")->value())
                           ->load(std::memory_order_acquire);
    if (!names.count(name)) log.problems.push_back(std::string("note name ") + name);
    // The text features' locations point into the effect's own buffers.
    for (const char* feature : {"FreqStr", "CentStr"}) {
        const char* p = static_cast<const std::atomic<const char*>*>(t.findFeature(feature)->value())
                            ->load(std::memory_order_acquire);
        const PublishedText& owner =
            std::strcmp(feature, "FreqStr") == 0 ? t.result().frequencyText() : t.result().centText();
        if (!owner.owns(p)) log.problems.push_back(std::string(feature) + " points elsewhere");
    }
    char text[16];
    t.readFrequencyText(text, sizeof text);
    log.frequencies.insert(text);
    t.readCentText(text, sizeof text);
    log.cents.insert(text);
    ++log.reads;
}

TEST(TunerThreads, AudioHostAndReadersTogether) {
    std::set<std::string> publishedTexts;
    published = &publishedTexts;
    PublishedText::setObserver(recordPublication);

    auto tuner = std::make_unique<TunerPlugin>(nullptr);
    tuner->setSampleRate(44100.0f);
    TunerPlugin& t = *tuner;

    std::vector<float> signal;
    for (double hz : {440.0, 329.63, 196.0, 466.16}) {
        const std::vector<float> part = signals::tone(hz, 0.5, 44100.0, 30000);
        signal.insert(signal.end(), part.begin(), part.end());
    }
    std::vector<double> signalD(signal.begin(), signal.end());

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    const auto duration = std::chrono::seconds(3);

    std::thread audio([&] {
        constexpr size_t kBlock = 256;
        std::vector<float> outL(kBlock), outR(kBlock);
        std::vector<double> outLD(kBlock), outRD(kBlock);
        size_t pos = 0;
        while (!stop.load()) {
            if (pos + kBlock > signal.size()) pos = 0;
            float* in[2] = {signal.data() + pos, signal.data() + pos};
            float* out[2] = {outL.data(), outR.data()};
            double* inD[2] = {signalD.data() + pos, signalD.data() + pos};
            double* outD[2] = {outLD.data(), outRD.data()};
            switch (blocks.load() % 3) {
                case 0:
                    t.processReplacing(in, out, kBlock);
                    break;
                case 1:
                    t.processDoubleReplacing(inD, outD, kBlock);
                    break;
                default:
                    t.process(in, out, kBlock);
                    break;
            }
            pos += kBlock;
            ++blocks;
        }
    });

    std::thread host([&] {
        signals::Noise random(11);
        void* data = nullptr;
        const VstInt32 bankSize = t.getChunk(&data, false);
        std::vector<unsigned char> bank(static_cast<unsigned char*>(data),
                                        static_cast<unsigned char*>(data) + bankSize);
        char text[64];
        long step = 0;
        while (!stop.load()) {
            switch (step++ % 8) {
                case 0:
                    t.setParameter(0, static_cast<float>(random.next() + 0.5));
                    break;
                case 1:
                    t.setProgram(static_cast<VstInt32>((random.next() + 0.5) * 10.0));
                    break;
                case 2:
                    // A whole bank, or one program's record from it.
                    if (step % 16 < 8)
                        t.setChunk(bank.data(), bankSize, false);
                    else
                        t.setChunk(bank.data() + 33 * (step % 10), 33, true);
                    break;
                case 3:
                    t.setBypass(random.next() > 0.3);
                    break;
                case 4:
                    t.suspend();
                    break;
                case 5:
                    t.resume();
                    break;
                case 6:
                    t.string2parameter(0, "442");
                    break;
                default:
                    t.getParameterDisplay(0, text);
                    break;
            }
            // Leave the audio thread time to get a pitch between resets.
            std::this_thread::sleep_for(std::chrono::milliseconds(step % 8 == 3 ? 20 : 2));
        }
        t.setBypass(false);
    });

    ReaderLog logs[2];
    std::vector<std::thread> readers;
    for (ReaderLog& log : logs)
        readers.emplace_back([&t, &stop, &log] {
            while (!stop.load()) readEverything(t, log);
        });

    std::this_thread::sleep_for(duration);
    stop = true;
    audio.join();
    host.join();
    for (std::thread& r : readers) r.join();
    PublishedText::setObserver(nullptr);
    published = nullptr;

    EXPECT_GT(blocks.load(), 100);
    size_t shown = 0;
    for (const ReaderLog& log : logs) {
        EXPECT_GT(log.reads, 100);
        for (const std::string& p : log.problems) ADD_FAILURE() << p;
        for (const std::set<std::string>* seen : {&log.frequencies, &log.cents})
            for (const std::string& text : *seen) {
                if (text.empty()) continue;
                ++shown;
                EXPECT_TRUE(publishedTexts.count(text)) << "never published: " << text;
            }
    }
    EXPECT_GT(shown, 0u) << "the readers never saw a reading";
}

}  // namespace
