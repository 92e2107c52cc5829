// Prints one hash per signal and one over all of them, of every value the analysis
// publishes (and the detector's state), fed sample by sample and in blocks of several
// sizes through all three audio entry points. Two builds that print the same hashes
// analyse every one of these signals identically, bit for bit.
//
//   orvane-analysis-hash [fixtures folder]
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tuner/TunerPlugin.h"
#include "unit/analysis_reference_signal.h"
#include "unit/analysis_signals.h"

namespace {

using refsignal::bitsOf;
using refsignal::Fnv;

// Fingerprints the tuner's analysis by replaying fixed signals through it. main collects Cases,
// some generated and some parsed from fixture files. run plays one Case through a fresh
// TunerPlugin and, after each block, folds readings and detector internals into an Fnv. One Fnv
// gathers all seven runs of a Case, and its result feeds the total. Hashes depend on the order of
// additions, so reordering cases, runs or fields changes them even when the analysis does not.
struct Case {
    std::string name;
    refsignal::Signal signal;
    std::vector<float> left, right;
};

// The length goes in ahead of the characters so that neighbouring texts cannot run together: "12"
// then "3" is fed differently from "1" then "23". At most 16 characters are read, terminated or
// not.
void addText(Fnv& h, const char* text) {
    const size_t n = strnlen(text, 16);
    h.add(n, 1);
    for (size_t i = 0; i < n; ++i) h.add(static_cast<unsigned char>(text[i]), 1);
}

void addPublished(Fnv& h, const TunerPlugin& t) {
    char text[16];
    t.readFrequencyText(text, sizeof text);
    addText(h, text);
    t.readCentText(text, sizeof text);
    addText(h, text);
    addText(h, t.noteName());
    h.add(static_cast<uint32_t>(t.noteIndex()), 4);
    h.add(static_cast<uint32_t>(t.cents()), 4);
    const TuningResult& r = t.result();
    h.add(bitsOf(r.smoothedPeriod), 8);
    h.add(bitsOf(r.frequency), 8);
    h.add(static_cast<uint32_t>(r.updateCounter), 4);
    const PitchDetector& d = t.detector();
    h.add(bitsOf(d.positive.period), 8);
    h.add(bitsOf(d.negative.period), 8);
    h.add(bitsOf(d.acceptedPeriod()), 8);
}

// Hashed beside the published values so that a difference still hidden inside the detector shows
// at the block where it arises, even if the signal ends before it reaches a reading.
void addState(Fnv& h, const TunerPlugin& t) {
    const PitchDetector& d = t.detector();
    for (double v : {d.filter.output, d.filter.x1, d.filter.x2, d.filter.y1, d.filter.y2})
        h.add(bitsOf(v), 8);
    for (const PolarityTracker* p : {&d.positive, &d.negative}) {
        h.add(bitsOf(p->previous), 8);
        h.add(static_cast<uint32_t>(p->writePosition()), 4);
        h.add(static_cast<uint32_t>(p->next()), 4);
        h.add(static_cast<uint32_t>(p->oldest()), 4);
        for (int32_t k = 0; k < PolarityTracker::kListSize; ++k) h.add(static_cast<uint32_t>(p->entry(k)), 4);
    }
    const PeriodStabiliser& s = d.stabiliser;
    h.add(static_cast<uint32_t>(s.confirmationCount), 4);
    h.add(bitsOf(s.candidatePeriod), 8);
    h.add(static_cast<uint32_t>(s.candidateTimeout), 4);
    h.add(static_cast<uint32_t>(s.acceptedTimeout), 4);
}

enum class Entry { Replacing, DoubleReplacing, Accumulating };

void processBlock(TunerPlugin& t, Entry entry, const Case& c, size_t start, size_t n) {
    // The float outputs start at 0.25 so that the accumulating entry point has something non-zero
    // to add to. No output sample is hashed.
    std::vector<float> outL(n, 0.25f), outR(n, 0.25f);
    if (entry == Entry::DoubleReplacing) {
        std::vector<double> l(c.left.begin() + start, c.left.begin() + start + n);
        std::vector<double> r(c.right.begin() + start, c.right.begin() + start + n);
        std::vector<double> ol(n), orr(n);
        double* in[2] = {l.data(), r.data()};
        double* out[2] = {ol.data(), orr.data()};
        t.processDoubleReplacing(in, out, static_cast<VstInt32>(n));
        return;
    }
    // Later runs read these same samples, so the cast relies on the plug-in not writing to its
    // inputs.
    float* in[2] = {const_cast<float*>(c.left.data() + start), const_cast<float*>(c.right.data() + start)};
    float* out[2] = {outL.data(), outR.data()};
    if (entry == Entry::Accumulating)
        t.process(in, out, static_cast<VstInt32>(n));
    else
        t.processReplacing(in, out, static_cast<VstInt32>(n));
}

// The signal in blocks from sizeOf(k), cut where a control change is due; after each
// block the published values (every sample when blocks are 1 long) and the state.
template <typename Sizes>
void run(Fnv& h, const Case& c, Entry entry, Sizes sizeOf) {
    const refsignal::Signal& s = c.signal;
    TunerPlugin t(nullptr);
    t.setSampleRate(static_cast<float>(s.rate));
    // Maps 435 to 445 onto 0 to 1, so 442 gives 0.7. At 440 nothing is sent and the plug-in keeps
    // its own starting value.
    if (s.tune != 440.0) t.setParameter(TunerPlugin::kTuneIndex, static_cast<float>((s.tune - 435.0) / 10.0));
    const int64_t events[] = {s.tuneAt, s.reconfigureAt, s.bypassOn, s.bypassOff};
    const size_t total = c.left.size();
    size_t start = 0;
    // sizeOf must return at least 1, since a zero block would never advance start. k counts cut
    // blocks too, and the rest of a cut block is not made up: the next one takes a new size.
    for (size_t k = 0; start < total; ++k) {
        const auto at = static_cast<int64_t>(start);
        if (at == s.tuneAt)
            t.setParameter(TunerPlugin::kTuneIndex, static_cast<float>((s.tune2 - 435.0) / 10.0));
        if (at == s.reconfigureAt) t.setSampleRate(static_cast<float>(s.rate));
        if (at == s.bypassOn) t.setBypass(true);
        if (at == s.bypassOff) t.setBypass(false);
        size_t n = std::min(sizeOf(k), total - start);
        // Ends the block at the nearest coming event, so that the checks above meet it exactly at
        // a block start. With at = 1000, n = 512 and an event at 1200, n becomes 200 and the next
        // block begins at 1200.
        for (int64_t e : events)
            if (e > at && e < at + static_cast<int64_t>(n)) n = static_cast<size_t>(e - at);
        processBlock(t, entry, c, start, n);
        start += n;
        addPublished(h, t);
        addState(h, t);
    }
}

std::vector<Case> referenceCases(const std::string& folder) {
    std::vector<Case> cases;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return cases;
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
        const std::string n = e->d_name;
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".txt") == 0) names.push_back(n);
    }
    closedir(dir);
    // readdir promises no order; sorting keeps the total hash the same from one file system to the
    // next.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        std::ifstream in(folder + "/" + n);
        std::map<std::string, std::string> values;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            // The first word is the key and the rest of the line its value, inner spaces kept: "a
            // b c" stores "b c" under "a". A repeated key keeps its last value.
            std::string key, rest;
            words >> key;
            std::getline(words >> std::ws, rest);
            values[key] = rest;
        }
        Case c;
        c.name = n.substr(0, n.size() - 4);
        const std::string bad = refsignal::readSignal(values, c.signal);
        if (!bad.empty()) {
            std::fprintf(stderr, "%s: bad %s\n", n.c_str(), bad.c_str());
            continue;
        }
        refsignal::generate(c.signal, c.left, c.right);
        cases.push_back(std::move(c));
    }
    return cases;
}

Case mono(const char* name, std::vector<float> samples) {
    Case c;
    c.name = name;
    c.signal.rate = 44100.0;
    // The length is taken and left is copied before samples is moved into right, as the move may
    // leave it empty.
    c.signal.length = static_cast<int64_t>(samples.size());
    c.left = samples;
    c.right = std::move(samples);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string fixtures = argc > 1 ? argv[1] : ORVANE_FIXTURES_DIR;
    // The golden signals of the tuner test, then the cross-check signals.
    std::vector<Case> cases;
    cases.push_back(mono("golden/sweep", signals::glide(110.0, 880.0, 0, 44100, 0.4, 44100.0, 44100)));
    cases.push_back(mono("golden/plucked", signals::pluck(100, 0.996, 1234u, 44100)));
    cases.push_back(mono("golden/noise", signals::noise(0.3, 99u, 44100)));
    cases.push_back(mono("golden/silence", std::vector<float>(44100, 0.0f)));
    for (Case& c : referenceCases(fixtures + "/analysis-reference")) cases.push_back(std::move(c));
    // Four is the number of generated cases pushed above and must change with them.
    if (cases.size() == 4) {
        std::fprintf(stderr, "no cross-check signals in %s/analysis-reference\n", fixtures.c_str());
        return 1;
    }

    Fnv all;
    for (const Case& c : cases) {
        Fnv h;
        run(h, c, Entry::Replacing, [](size_t) { return size_t{1}; });
        for (size_t block : {16u, 512u, 4096u})
            run(h, c, Entry::Replacing, [block](size_t) { return block; });
        // Irregular sizes, so that block ends fall on every phase of the signal.
        run(h, c, Entry::Replacing, [](size_t k) { return 1 + (k * 37) % 700; });
        // 53 shares no factor with 300, nor 29 with 1000, so no size is asked for twice until the
        // whole range has been used.
        run(h, c, Entry::DoubleReplacing, [](size_t k) { return 1 + (k * 53) % 300; });
        run(h, c, Entry::Accumulating, [](size_t k) { return 1 + (k * 29) % 1000; });
        std::printf("%-36s %s\n", c.name.c_str(), h.text().c_str());
        all.add(h.h, 8);
    }
    std::printf("%-36s %s (%zu signals)\n", "all", all.text().c_str(), cases.size());
    return 0;
}
