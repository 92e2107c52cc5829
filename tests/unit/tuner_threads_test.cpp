// The tuner under concurrent use, for ThreadSanitizer (the native-tsan build) and the
// other sanitizers: an audio thread processes real tones through all three entry
// points and automates Tune between blocks, while host threads automate Tune, switch
// programs, restore chunks, toggle bypass and suspend / resume, and reader threads
// read every feature, the display texts and the parameter. Every text a reader sees
// must be one the effect published.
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
#include "tuner/TunerPlugin.h"
#include "unit/analysis_signals.h"

namespace {

// Keeps one tuner busy from six threads for three seconds, then checks what the readers saw
// against what was published. An observer copies each published text into a set under this mutex,
// while both readers gather results in logs of their own. No verdict falls until the threads are
// joined; from then on the set and the logs are read without a lock.
std::mutex publishedMutex;
// Points at the test's local set during the run. It is assigned before the observer is installed
// and cleared after the observer is removed; a null pointer makes recordPublication drop the text.
std::set<std::string>* published = nullptr;

// Locks because publications may arrive from several threads. Inserting copies the characters into
// a std::string, so the entry does not depend on what later happens to the caller's buffer.
void recordPublication(const PublishedText*, const char* text) {
    std::lock_guard<std::mutex> lock(publishedMutex);
    if (published) published->insert(text);
}

// One log per reader thread, so its fields need no lock; the test reads them after the joins.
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
    // The acquire load is needed because the pointer is followed next: it makes characters written
    // before a matching release store visible here.
    const char* name = static_cast<const std::atomic<const char*>*>(t.findFeature("NoteName")->value())
                           ->load(std::memory_order_acquire);
    // The name is checked by itself, not against the index read above, since a publication may
    // fall between the two loads.
    if (!names.count(name)) log.problems.push_back(std::string("note name ") + name);
    // The text features' locations point into the effect's own buffers.
    for (const char* feature : {"FreqStr", "CentStr"}) {
        const char* p = static_cast<const std::atomic<const char*>*>(t.findFeature(feature)->value())
                            ->load(std::memory_order_acquire);
        const PublishedText& owner =
            std::strcmp(feature, "FreqStr") == 0 ? t.result().frequencyText() : t.result().centText();
        // Just the address is tested. The characters are read further down through the copying
        // calls, whose results can be looked up in the published set.
        if (!owner.owns(p)) log.problems.push_back(std::string(feature) + " points elsewhere");
    }
    char display[33];
    t.getParameterDisplay(0, display);
    const std::string shownTune = display;
    // With exactly three digits, text order equals number order. The length test has to come
    // first, because "4400" would also sort between "435" and "445".
    if (shownTune.size() != 3 || shownTune < "435" || shownTune > "445")
        log.problems.push_back("Tune shows " + shownTune);
    const float tune = t.getParameter(0);
    // Written as a negated range so that NaN, for which both comparisons are false, is reported
    // too.
    if (!(tune >= 0.0f && tune <= 1.0f)) log.problems.push_back("Tune reads " + std::to_string(tune));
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
            // Wraps before a block would run past the end: four parts of 30000 samples hold 468
            // full blocks, and the last 192 samples are left out.
            if (pos + kBlock > signal.size()) pos = 0;
            float* in[2] = {signal.data() + pos, signal.data() + pos};
            float* out[2] = {outL.data(), outR.data()};
            double* inD[2] = {signalD.data() + pos, signalD.data() + pos};
            double* outD[2] = {outLD.data(), outRD.data()};
            // Consecutive blocks take the next entry point in turn, so one tone runs through the
            // float, double and accumulating calls without a gap.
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
            if (blocks.load() % 64 == 0) t.setParameter(0, 0.5f);  // automation on the audio thread
            pos += kBlock;
            ++blocks;
        }
    });

    // Each host thread pauses between requests, so the audio thread gets a pitch
    // between resets.
    auto hostThread = [&stop](uint32_t seed, auto request) {
        return std::thread([&stop, seed, request] {
            signals::Noise random(seed);
            for (long step = 0; !stop.load(); ++step) {
                request(random, step);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    };
    void* data = nullptr;
    const VstInt32 bankSize = t.getChunk(&data, false);
    // Copied before the host threads start, so later restores read fixed bytes and not the buffer
    // getChunk handed out.
    const std::vector<unsigned char> bank(static_cast<unsigned char*>(data),
                                          static_cast<unsigned char*>(data) + bankSize);
    std::vector<std::thread> hosts;
    hosts.push_back(hostThread(11, [&t](signals::Noise& random, long step) {
        if (step % 4 == 3)
            t.string2parameter(0, "442");
        else
            t.setParameter(0, static_cast<float>(random.next() + 0.5));
    }));
    hosts.push_back(hostThread(12, [&t, &bank, bankSize](signals::Noise& random, long step) {
        void* chunk = nullptr;
        switch (step % 4) {
            case 0:
                t.setProgram(static_cast<VstInt32>((random.next() + 0.5) * 10.0));
                break;
            case 1:
                t.setChunk(const_cast<unsigned char*>(bank.data()), bankSize, false);
                break;
            case 2:
                // Restores one 33-byte record: step 6 takes bytes 198 to 230. Since only even
                // steps get here, the largest offset is 8 * 33 = 264.
                t.setChunk(const_cast<unsigned char*>(bank.data()) + 33 * (step % 10), 33, true);
                break;
            default:
                t.getChunk(&chunk, step % 8 == 3);
                break;
        }
    }));
    hosts.push_back(hostThread(13, [&t](signals::Noise& random, long step) {
        switch (step % 10) {
            case 0:
                t.setBypass(random.next() > 0.2);
                break;
            case 4:
                t.suspend();
                break;
            case 5:
                t.resume();
                break;
            default:
                break;  // mostly leave the tuner running
        }
    }));

    ReaderLog logs[2];
    std::vector<std::thread> readers;
    for (ReaderLog& log : logs)
        readers.emplace_back([&t, &stop, &log] {
            while (!stop.load()) readEverything(t, log);
        });

    std::this_thread::sleep_for(duration);
    // The order matters: the threads are joined before the observer is removed and the set pointer
    // cleared, and the set itself is read only below that.
    stop = true;
    audio.join();
    for (std::thread& h : hosts) h.join();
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
                // A copy torn between two publications, with digits from both, would normally
                // match no recorded text and fail here.
                EXPECT_TRUE(publishedTexts.count(text)) << "never published: " << text;
            }
    }
    // Empty texts were skipped above, so without this check a run that showed no reading would
    // pass.
    EXPECT_GT(shown, 0u) << "the readers never saw a reading";
}

}  // namespace
