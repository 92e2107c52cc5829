// orvane-host stress: the host scenarios a plug-in validator runs, one after the
// other, each reported with what it did and how long it took. Any failed check gives
// exit status 1; a crash inside the plug-in is reported by the crash handler with the
// scenario's name and gives 3.
//
// With --passthrough every processed block must equal its input exactly (the
// accumulating entry: input added to what the output held); without it the output
// only has to be finite. --at-defaults is for effects whose settings change their
// audio: the pass-through check then holds for an instance only until the host
// changed one of its parameters, its program or its state.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "Commands.h"
#include "PluginHost.h"

namespace orvane_host {
namespace {

// Runs a table of scenarios against an effect library and prints PASS or FAIL for each.
// stressCommand gives each scenario a freshly loaded library, except the one that loads its own,
// and passes it in a Context. Scenarios get instances from startInstance; those that process audio
// use a BlockRunner, which draws input from Signal, keeps it in guarded Planes and compares the
// output. Results travel through Checks and ctx.report, not a return value. Instances must be gone
// before their library is unloaded, so scenarios hold them in locals. An entry point the effect
// does not offer is skipped, not failed.
enum class Entry { Replacing, Double, Accumulate };

const char* entryName(Entry e) {
    switch (e) {
        case Entry::Replacing:
            return "processReplacing";
        case Entry::Double:
            return "processDoubleReplacing";
        case Entry::Accumulate:
            return "process";
    }
    return "?";
}

struct StressOptions {
    std::string plugin;
    bool passthrough = false;
    bool atDefaults = false;  // pass-through holds only while an instance keeps its settings
    bool quick = false;
};

// A failed check: the first one is kept with its text; later ones are only counted.
struct Checks {
    long failures = 0;
    std::string first;
    // Stops nothing by itself: a scenario goes on until it looks at ok() or returns, so it can add
    // many failures. There is no lock, so calls must come from the scenario's own thread.
    void fail(const std::string& what) {
        if (failures++ == 0) first = what;
    }
    bool ok() const { return failures == 0; }
};

// Deterministic test signal: a tone the analysis can lock on plus a little noise,
// different per channel, so a swapped or dropped channel shows.
class Signal {
public:
    explicit Signal(uint32_t seed) : noise_(seed) {}
    // Channel 0 must be asked first within each frame, as its call moves the time on. The other
    // channels follow with a phase offset of 0.9 radians per channel, which is what tells them
    // apart.
    double next(size_t channel, double rate) {
        noise_ = noise_ * 1664525u + 1013904223u;
        // The top 24 bits give 0 to just under 1, shifted and scaled to -0.005 up to just under
        // 0.005. With the tone at 0.4 the signal stays within 0.405 of zero.
        double n = (static_cast<double>(noise_ >> 8) / 16777216.0 - 0.5) * 0.01;
        double phase = 2.0 * 3.14159265358979323846 * 196.0 * static_cast<double>(frame_) / rate;
        if (channel == 0) ++frame_;
        return 0.4 * std::sin(phase + 0.9 * static_cast<double>(channel)) + n;
    }

private:
    uint32_t noise_;
    uint64_t frame_ = 0;
};

// Input and output planes for one entry point, with guard samples after each plane
// so that a write past the block is caught.
template <typename Sample>
class Planes {
public:
    // A plane of 256 frames is allocated with 272 samples, and the guard fills positions 256 to
    // 271.
    static constexpr size_t kGuard = 16;
    // pointers_ keeps raw addresses into data_, so the planes must not be resized after
    // construction. With zero channels both stay empty.
    Planes(size_t channels, size_t frames)
        : frames_(frames), data_(channels, std::vector<Sample>(frames + kGuard)) {
        for (auto& c : data_) pointers_.push_back(c.data());
        fillGuards();
    }
    Sample** pointers() { return pointers_.data(); }
    Sample& at(size_t c, size_t i) { return data_[c][i]; }
    size_t channels() const { return data_.size(); }
    void fillGuards() {
        for (auto& c : data_)
            std::fill(c.begin() + static_cast<std::ptrdiff_t>(frames_), c.end(), guardValue());
    }
    // Compares bytes, so a guard counts as intact when it still has the very bit pattern that
    // fillGuards wrote.
    bool guardsIntact() const {
        for (const auto& c : data_)
            for (size_t i = frames_; i < c.size(); ++i)
                if (std::memcmp(&c[i], &kGuardValue, sizeof(Sample)) != 0) return false;
        return true;
    }

private:
    static Sample guardValue() { return kGuardValue; }
    // Far outside the test signal, so a stray copy of the input cannot pass for a guard.
    static constexpr Sample kGuardValue = static_cast<Sample>(-12345.678);
    size_t frames_;
    std::vector<std::vector<Sample>> data_;
    std::vector<Sample*> pointers_;
};

// Drives one instance block by block through one entry point and checks each block.
class BlockRunner {
public:
    // Keeps references to p and o, so both must outlive the calls to run. maxBlock fixes the
    // buffer sizes for good, and a negative channel count in the record is taken as 0.
    BlockRunner(PluginInstance& p, const StressOptions& o, size_t maxBlock, uint32_t seed)
        : p_(p),
          o_(o),
          signal_(seed),
          maxBlock_(maxBlock),
          ins_(static_cast<size_t>(std::max(p.effect()->numInputs, 0))),
          outs_(static_cast<size_t>(std::max(p.effect()->numOutputs, 0))),
          fIn_(ins_, maxBlock),
          fOut_(outs_, maxBlock),
          dIn_(ins_, maxBlock),
          dOut_(outs_, maxBlock) {}

    // One block of n frames (0 allowed). inPlace hands the same planes as input and output.
    void run(Entry entry, size_t n, double rate, bool inPlace, Checks& checks) {
        // The planes hold maxBlock_ frames, so a larger request is cut down to what fits.
        if (n > maxBlock_) n = maxBlock_;
        AEffect* e = p_.effect();
        bool dbl = entry == Entry::Double;
        // Returning here leaves blocks_ untouched and records no failure, so the block counts in
        // the reports are blocks the effect was really given.
        if (dbl && (!e->processDoubleReplacing || !(e->flags & effFlagsCanDoubleReplacing))) return;
        if (entry == Entry::Accumulate && !e->process) return;
        // One set of planes cannot serve as both sides when the channel counts differ.
        if (inPlace && ins_ != outs_) return;
        // Reference values: what must come out.
        expected_.assign(outs_ * n, 0.0);
        // Frames form the outer loop because Signal moves on when channel 0 is asked. With more
        // outputs than inputs, the values for the extra channels are drawn and dropped.
        for (size_t i = 0; i < n; ++i) {
            for (size_t c = 0; c < std::max(ins_, outs_); ++c) {
                double x = signal_.next(c, rate);
                if (c < ins_) {
                    if (dbl)
                        dIn_.at(c, i) = x;
                    else
                        fIn_.at(c, i) = static_cast<float>(x);
                }
            }
        }
        for (size_t c = 0; c < outs_; ++c) {
            for (size_t i = 0; i < n; ++i) {
                // Read back from the plane rather than taken from the signal, so the float entries
                // are judged against the value after rounding to float. An output without a
                // matching input is expected to be silent: with 1 input and 2 outputs, channel 1
                // expects zeros.
                double in = c < ins_ ? (dbl ? dIn_.at(c, i) : static_cast<double>(fIn_.at(c, i))) : 0.0;
                // The 1e30 used for replacing entries still fits a float, and adding a normal
                // sample to it leaves it at 1e30. A replacing entry that adds, or writes nothing,
                // therefore misses the expected value in the exact check.
                double held = 0.0;
                if (!inPlace) {
                    // Replacing entries must overwrite whatever is there; accumulating adds to it.
                    held = entry == Entry::Accumulate ? 0.25 * static_cast<double>(static_cast<float>(in))
                                                      : 1e30;
                    if (dbl)
                        dOut_.at(c, i) = held;
                    else
                        fOut_.at(c, i) = static_cast<float>(held);
                }
                if (entry == Entry::Accumulate) {
                    // Added in float because this entry works in float, so the rounding matches.
                    // An input of 0.4 finds 0.1 in the output and expects 0.5; in place the output
                    // already holds the input, so 0.8 is expected.
                    float sum = static_cast<float>(inPlace ? in : held) + static_cast<float>(in);
                    expected_[c * n + i] = static_cast<double>(sum);
                } else {
                    expected_[c * n + i] = in;
                }
            }
        }
        // Refilled before each call, so damage found afterwards belongs to this block and not to
        // an earlier one.
        fIn_.fillGuards();
        fOut_.fillGuards();
        dIn_.fillGuards();
        dOut_.fillGuards();
        int32_t frames = static_cast<int32_t>(n);
        if (dbl) {
            double** out = inPlace ? dIn_.pointers() : dOut_.pointers();
            e->processDoubleReplacing(e, dIn_.pointers(), out, frames);
        } else if (entry == Entry::Accumulate) {
            float** out = inPlace ? fIn_.pointers() : fOut_.pointers();
            e->process(e, fIn_.pointers(), out, frames);
        } else {
            float** out = inPlace ? fIn_.pointers() : fOut_.pointers();
            e->processReplacing(e, fIn_.pointers(), out, frames);
        }
        // Counted before the checks, so a block that fails them is counted as well.
        ++blocks_;
        frames_ += n;
        // All four sets are tested whichever entry ran, so a write that strays into the guards of
        // an unused set shows too.
        if (!fIn_.guardsIntact() || !fOut_.guardsIntact() || !dIn_.guardsIntact() || !dOut_.guardsIntact()) {
            checks.fail(std::string(entryName(entry)) + " wrote past a block of " + std::to_string(n) +
                        " frames");
            return;
        }
        // Read after the block: a change that reached the block was announced before it.
        const bool exact = o_.passthrough && !(o_.atDefaults && p_.settingsChanged());
        for (size_t c = 0; c < outs_; ++c) {
            for (size_t i = 0; i < n; ++i) {
                double got;
                if (dbl)
                    got = inPlace ? dIn_.at(c, i) : dOut_.at(c, i);
                else
                    got = static_cast<double>(inPlace ? fIn_.at(c, i) : fOut_.at(c, i));
                double want = expected_[c * n + i];
                // The value comparison accepts -0.0 where 0.0 is expected, which differ in bytes
                // but are equal. Without the exact check, a NaN or an infinity is what fails.
                bool good =
                    exact ? std::memcmp(&got, &want, sizeof got) == 0 || got == want : std::isfinite(got);
                if (!good) {
                    char text[200];
                    std::snprintf(text, sizeof text,
                                  "%s%s, block of %zu at %g Hz: channel %zu frame %zu is %.9g, expected %.9g",
                                  entryName(entry), inPlace ? " in place" : "", n, rate, c, i, got,
                                  exact ? want : 0.0);
                    // The first bad sample ends the check, so one block adds at most one failure.
                    checks.fail(text);
                    return;
                }
            }
        }
    }

    long blocks() const { return blocks_; }
    uint64_t frames() const { return frames_; }

private:
    PluginInstance& p_;
    const StressOptions& o_;
    Signal signal_;
    size_t maxBlock_;
    size_t ins_, outs_;
    Planes<float> fIn_, fOut_;
    Planes<double> dIn_, dOut_;
    std::vector<double> expected_;
    long blocks_ = 0;
    uint64_t frames_ = 0;
};

// Milliseconds from an arbitrary start, useful for differences. The tick frequency is asked once,
// as it does not change while Windows runs; at 10,000,000 ticks a second, 25,000 ticks are 2.5 ms.
double nowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Context {
    const StressOptions& options;
    const PluginLibrary& library;  // loaded for this scenario alone
    std::string report;            // the figures a scenario prints after its verdict
};

// A fresh instance, opened and resumed the way a DAW starts one.
std::unique_ptr<PluginInstance> startInstance(Context& ctx, double rate, int32_t block, Checks& checks) {
    // When create fails, the reason is already in checks and the result is null, so callers simply
    // return. The instance keeps a reference to the library and has to be destroyed before that is
    // unloaded.
    std::unique_ptr<PluginInstance> p(new PluginInstance(ctx.library));
    std::string error;
    if (!p->create(error)) {
        checks.fail(error);
        return nullptr;
    }
    p->open(rate, block);
    p->resume();
    return p;
}

constexpr double kRates[] = {22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000};
// Mixes powers of two with direct neighbours (255, 511, 4095), decimal sizes and tiny blocks, to
// exercise code that assumes a power of two or an even length. No size may exceed kMaxBlock, or
// BlockRunner would cut it.
constexpr size_t kBlocks[] = {1, 2, 3, 16, 64, 100, 128, 255, 256, 511, 512, 1000, 1024, 2048, 4095, 4096};
constexpr size_t kMaxBlock = 4096;

void scenarioInstantiation(Context& ctx, Checks& checks) {
    // Entry point to the end of the first processed block: what a user waits for when
    // inserting the plug-in.
    const int rounds = ctx.options.quick ? 5 : 20;
    double best = 1e30, worst = 0.0, total = 0.0, first = 0.0;
    for (int r = 0; r < rounds && checks.ok(); ++r) {
        // The host's own share (a wrapper object, two small buffers) is included but
        // small beside the plug-in's.
        double start = nowMs();
        std::unique_ptr<PluginInstance> p = startInstance(ctx, 44100.0, 512, checks);
        if (!p) return;
        BlockRunner runner(*p, ctx.options, 512, static_cast<uint32_t>(r + 1));
        runner.run(Entry::Replacing, 512, 44100.0, false, checks);
        // Taken before p goes out of scope, so closing the effect is not part of the time.
        double took = nowMs() - start;
        if (r == 0) first = took;  // the library was loaded just before: nothing warm yet
        best = std::min(best, took);
        worst = std::max(worst, took);
        total += took;
    }
    char text[200];
    std::snprintf(
        text, sizeof text,
        "%d instantiations, entry point to first 512-frame block: first %.2f ms, min %.2f ms, mean %.2f "
        "ms, max %.2f ms",
        rounds, first, best, total / rounds, worst);
    ctx.report = text;
}

void scenarioManyInstances(Context& ctx, Checks& checks) {
    const size_t count = ctx.options.quick ? 8 : 32;
    std::vector<std::unique_ptr<PluginInstance>> all;
    std::vector<std::unique_ptr<BlockRunner>> runners;
    for (size_t i = 0; i < count; ++i) {
        all.push_back(startInstance(ctx, 48000.0, 256, checks));
        if (!all.back()) return;
        // The instances live on the heap, so the runner's reference stays valid while the vector
        // grows. Each runner has its own seed, so the instances carry different audio.
        runners.emplace_back(new BlockRunner(*all.back(), ctx.options, 256, static_cast<uint32_t>(100 + i)));
    }
    // Each instance keeps its own parameter values while the others change theirs.
    std::vector<float> values(count);
    int32_t params = all[0]->effect()->numParams;
    for (size_t i = 0; i < count; ++i) {
        if (params > 0) {
            // Spreads the values evenly from 0 to 1: with 8 instances, instance 1 gets 1/7. count
            // is at least 8, so the divisor cannot be 0.
            all[i]->setParameter(0, static_cast<float>(i) / static_cast<float>(count - 1));
            // Keeps the value read back, not the one sent, so an effect that rounds its parameters
            // still passes the comparison below.
            values[i] = all[i]->getParameter(0);
        }
    }
    // The instances take turns block by block, so audio state shared between them would be
    // disturbed in the middle of each one's stream.
    for (int round = 0; round < 4; ++round)
        for (size_t i = 0; i < count; ++i) runners[i]->run(Entry::Replacing, 256, 48000.0, false, checks);
    for (size_t i = 0; i < count && params > 0; ++i) {
        if (all[i]->getParameter(0) != values[i])
            checks.fail("instance " + std::to_string(i) + " lost its parameter value to another instance");
    }
    // Close in a different order than opened.
    for (size_t i = 0; i < count; i += 2) all[i].reset();
    all.clear();
    ctx.report = std::to_string(count) + " instances alive at once, 4 blocks each, independent parameters";
}

void scenarioOpenClose(Context& ctx, Checks& checks) {
    const int rounds = ctx.options.quick ? 20 : 100;
    for (int r = 0; r < rounds && checks.ok(); ++r) {
        std::unique_ptr<PluginInstance> p = startInstance(ctx, 44100.0, 128, checks);
        if (!p) return;
        // Even rounds close without having processed anything. Odd rounds go through the entries
        // in turn: round 1 uses Double, 3 Replacing, 5 Accumulate. The rounds closed without
        // suspending (3, 7, 11 and so on) are all odd, so they come straight from this step.
        if (r % 2) {
            BlockRunner runner(*p, ctx.options, 128, static_cast<uint32_t>(r));
            runner.run(static_cast<Entry>(r % 3), 128, 44100.0, false, checks);
        }
        // Some rounds close without suspending first, as some hosts do.
        if (r % 4 == 3) p->close(false);
    }
    ctx.report = std::to_string(rounds) + " create/open/resume/close cycles";
}

// Hosts unload a plug-in when its last instance goes and load it again later: the
// module's state must start afresh each time.
void scenarioReload(Context& ctx, Checks& checks) {
    const int rounds = ctx.options.quick ? 3 : 10;
    for (int r = 0; r < rounds && checks.ok(); ++r) {
        // Declared first in the round, so it is destroyed last, after the runner and the instance
        // that depend on it.
        PluginLibrary library;
        std::string error;
        if (!library.load(ctx.options.plugin.c_str(), error)) {
            checks.fail("reload " + std::to_string(r) + ": " + error);
            return;
        }
        // ctx.library is not loaded in this scenario, so startInstance needs a context around the
        // local library. The report still goes into ctx.
        Context inner{ctx.options, library, std::string()};
        std::unique_ptr<PluginInstance> p = startInstance(inner, 44100.0, 256, checks);
        if (!p) return;
        BlockRunner runner(*p, ctx.options, 256, static_cast<uint32_t>(r + 31));
        runner.run(static_cast<Entry>(r % 3), 256, 44100.0, false, checks);
    }
    ctx.report = std::to_string(rounds) + " unloads and reloads of the library, one instance each";
}

void scenarioRatesAndBlocks(Context& ctx, Checks& checks) {
    // One instance serves all combinations, so each change of rate or size also has to cope with
    // the state left by the one before. It is opened at the largest size.
    std::unique_ptr<PluginInstance> p = startInstance(ctx, 44100.0, static_cast<int32_t>(kMaxBlock), checks);
    if (!p) return;
    BlockRunner runner(*p, ctx.options, kMaxBlock, 7);
    long combos = 0;
    for (double rate : kRates) {
        for (size_t block : kBlocks) {
            // Quick runs leave out 3, 255, 511 and 4095 but keep 1, so 12 of 16 sizes and 96 of
            // 128 combinations remain.
            if (ctx.options.quick && block > 1 && block < 4096 && block % 2) continue;
            p->configure(rate, static_cast<int32_t>(block));
            p->resume();
            ++combos;
            // A quarter second: the analysis publishes a reading every tenth of a second.
            size_t frames =
                std::max<size_t>(block * 2, static_cast<size_t>(rate / (ctx.options.quick ? 40 : 4)));
            // At 44100 Hz a full run takes 11025 frames: 172 blocks of 64, or 2 of 4096. At 22050
            // Hz a quarter second is shorter than two blocks of 4096, so the block * 2 above
            // decides there.
            size_t blocks = std::max<size_t>(2, frames / block);
            // combos shifts the entry that the first block uses. Large sizes get as few as 2
            // blocks, which could not reach all three entries within one combination.
            for (size_t b = 0; b < blocks && checks.ok(); ++b)
                runner.run(static_cast<Entry>((combos + b) % 3), block, rate, false, checks);
            if (!checks.ok()) return;
        }
    }
    char text[160];
    std::snprintf(
        text, sizeof text,
        "%ld rate/block combinations (%zu rates 22050-192000, blocks 1-4096), %ld blocks, %llu frames",
        combos, sizeof kRates / sizeof kRates[0], runner.blocks(),
        static_cast<unsigned long long>(runner.frames()));
    ctx.report = text;
}

void scenarioEmptyBlocks(Context& ctx, Checks& checks) {
    std::unique_ptr<PluginInstance> p = startInstance(ctx, 44100.0, 512, checks);
    if (!p) return;
    BlockRunner runner(*p, ctx.options, 512, 11);
    // The entry repeats after 3 rounds and the in-place choice after 2, so 6 rounds cover all
    // pairs. The real blocks grow from 1 to 494 frames, within the runner's 512, and show whether
    // an empty block upset the effect.
    for (int round = 0; round < 30; ++round) {
        Entry entry = static_cast<Entry>(round % 3);
        runner.run(entry, 0, 44100.0, round % 2 == 1, checks);
        runner.run(entry, static_cast<size_t>(1 + round * 17), 44100.0, false, checks);
    }
    ctx.report = "0-frame blocks on all three entries, between real blocks";
}

void scenarioInPlace(Context& ctx, Checks& checks) {
    std::unique_ptr<PluginInstance> p = startInstance(ctx, 44100.0, 1024, checks);
    if (!p) return;
    if (p->effect()->numInputs != p->effect()->numOutputs) {
        ctx.report = "skipped: inputs and outputs differ in number";
        return;
    }
    BlockRunner runner(*p, ctx.options, 1024, 13);
    // The lengths fall from 1024 to 611 in steps of 7, so odd and even sizes both come up.
    for (int round = 0; round < 60 && checks.ok(); ++round)
        runner.run(static_cast<Entry>(round % 3), static_cast<size_t>(1024 - round * 7), 44100.0, true,
                   checks);
    ctx.report = std::to_string(runner.blocks()) + " blocks with input and output the same memory";
}

// Display text -> string2parameter -> display text must give the same text again.
void scenarioParameters(Context& ctx, Checks& checks) {
    std::unique_ptr<PluginInstance> p = startInstance(ctx, 44100.0, 256, checks);
    if (!p) return;
    int32_t params = p->effect()->numParams;
    uint32_t random = 0xC0FFEEu;
    long sets = 0, trips = 0;
    for (int32_t index = 0; index < params; ++index) {
        // After a failure the remaining parameters run no rounds, but the out-of-range calls
        // further down are still made.
        for (int round = 0; round < 300 && checks.ok(); ++round) {
            random = random * 1664525u + 1013904223u;
            // Both ends come first, then random values. The top 24 bits divided by 16777215 can
            // reach 0 and 1 themselves, and a float holds each such integer exactly.
            float value = round == 0   ? 0.0f
                          : round == 1 ? 1.0f
                                       : static_cast<float>(random >> 8) / 16777215.0f;
            p->setParameter(index, value);
            ++sets;
            float back = p->getParameter(index);
            // Written as a negated range so that a NaN, for which both comparisons are false,
            // fails too.
            if (!(back >= 0.0f && back <= 1.0f))
                checks.fail("parameter " + std::to_string(index) + " set to " + std::to_string(value) +
                            " reads back " + std::to_string(back));
            bool overDisplay = false, overName = false, overLabel = false;
            std::string display = p->text(effGetParamDisplay, index, 64, &overDisplay);
            p->text(effGetParamName, index, 64, &overName);
            p->text(effGetParamLabel, index, 64, &overLabel);
            if (overDisplay || overName || overLabel)
                checks.fail("parameter " + std::to_string(index) + " texts run past 64 characters");
            // The effect gets a writable copy, so display stays as it was for the comparison.
            char buffer[256];
            std::snprintf(buffer, sizeof buffer, "%s", display.c_str());
            // An answer of 0 means the effect did not take the text, which is no failure; accepted
            // texts are the ones counted as round trips.
            if (p->dispatch(effString2Parameter, index, 0, buffer) != 0) {
                ++trips;
                std::string again = p->text(effGetParamDisplay, index, 64);
                if (again != display)
                    checks.fail("parameter " + std::to_string(index) + ": text \"" + display +
                                "\" reads back as \"" + again + "\"");
            }
        }
    }
    // Indices outside the table must be harmless.
    for (int32_t index : {-1, params, params + 1000}) {
        // With 10 parameters the indices are -1, 10 and 1010. No answer is checked; what counts is
        // that the calls return, as a crash would end the process with this scenario as the phase.
        p->getParameter(index);
        p->setParameter(index, 0.5f);
        p->text(effGetParamDisplay, index, 64);
        p->text(effGetParamName, index, 64);
        p->text(effGetParamLabel, index, 64);
        char text[16] = "440";
        p->dispatch(effString2Parameter, index, 0, text);
    }
    ctx.report = std::to_string(sets) + " random values, " + std::to_string(trips) +
                 " text round trips, out-of-range indices";
}

void scenarioPrograms(Context& ctx, Checks& checks) {
    std::unique_ptr<PluginInstance> p = startInstance(ctx, 44100.0, 256, checks);
    if (!p) return;
    int32_t programs = p->effect()->numPrograms;
    if (programs <= 0) {
        ctx.report = "skipped: no programs";
        return;
    }
    BlockRunner runner(*p, ctx.options, 256, 17);
    uint32_t random = 0xBEEFu;
    for (int round = 0; round < 200 && checks.ok(); ++round) {
        random = random * 1664525u + 1013904223u;
        // The low bits of this generator repeat after short cycles, and a remainder by a small
        // program count would depend on them, so they are shifted out first.
        int32_t program = static_cast<int32_t>((random >> 8) % static_cast<uint32_t>(programs));
        p->dispatch(effBeginSetProgram);
        p->dispatch(effSetProgram, 0, program);
        p->dispatch(effEndSetProgram);
        intptr_t now = p->dispatch(effGetProgram);
        if (now != program)
            checks.fail("after effSetProgram " + std::to_string(program) + " effGetProgram answers " +
                        std::to_string(now));
        bool overCurrent = false, overIndexed = false;
        std::string current = p->text(effGetProgramName, 0, kVstMaxProgNameLen, &overCurrent);
        // Asks for the program that was just selected, so both routes must give the same text.
        std::string indexed = p->text(effGetProgramNameIndexed, program, kVstMaxProgNameLen, &overIndexed);
        if (overCurrent || overIndexed)
            checks.fail("program " + std::to_string(program) + " name longer than 24 characters");
        if (current != indexed)
            checks.fail("program " + std::to_string(program) + " is \"" + current + "\" but by index \"" +
                        indexed + "\"");
        runner.run(Entry::Replacing, 256, 44100.0, false, checks);
    }
    ctx.report = "200 random program changes between blocks";
}

// Copies the bytes at once, since the buffer belongs to the effect and a later call may change it.
// An empty result stands for no chunk, whether the size was not positive or the pointer stayed
// null.
std::vector<unsigned char> takeChunk(PluginInstance& p, bool program) {
    void* data = nullptr;
    intptr_t size = p.dispatch(effGetChunk, program ? 1 : 0, 0, &data);
    if (size <= 0 || !data) return {};
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}

void scenarioChunks(Context& ctx, Checks& checks) {
    std::unique_ptr<PluginInstance> p = startInstance(ctx, 44100.0, 256, checks);
    if (!p) return;
    AEffect* e = p->effect();
    std::string figures;
    for (bool program : {false, true}) {
        const char* kind = program ? "program" : "bank";
        // Give the state something to remember: different values in several programs.
        for (int32_t prog = 0; prog < std::min<int32_t>(e->numPrograms, 3); ++prog) {
            // Programs 0, 1 and 2 get 0.1, 0.2 and 0.3 in all their parameters. The last one stays
            // selected, so it is the one a program chunk is taken from and the one whose parameter
            // 0 is compared later.
            p->dispatch(effSetProgram, 0, prog);
            for (int32_t i = 0; i < e->numParams; ++i)
                p->setParameter(i, 0.1f * static_cast<float>(prog + 1));
        }
        std::vector<unsigned char> saved = takeChunk(*p, program);
        // An effect without chunks of this kind does not fail; the report just says so.
        if (saved.empty()) {
            figures += std::string(kind) + ": none offered; ";
            continue;
        }
        float savedValue = e->numParams > 0 ? p->getParameter(0) : 0.0f;
        // Change everything, restore, and the plug-in must give the same bytes back.
        for (int32_t i = 0; i < e->numParams; ++i) p->setParameter(i, 0.95f);
        std::vector<unsigned char> copy = saved;  // the host's bytes, not the plug-in's
        intptr_t taken =
            p->dispatch(effSetChunk, program ? 1 : 0, static_cast<intptr_t>(copy.size()), copy.data());
        std::vector<unsigned char> again = takeChunk(*p, program);
        // The bytes must match exactly, so a chunk holding anything that varies between saves,
        // such as a counter or a time, fails here.
        if (again != saved)
            checks.fail(std::string(kind) + " chunk of " + std::to_string(saved.size()) +
                        " bytes differs after a set/get round trip (now " + std::to_string(again.size()) +
                        " bytes)");
        if (e->numParams > 0 && p->getParameter(0) != savedValue)
            checks.fail(std::string(kind) + " chunk did not restore parameter 0");
        // Twice in a row gives the same bytes too.
        if (takeChunk(*p, program) != again)
            checks.fail(std::string(kind) + " chunk changes between two reads");
        // Truncated host data must be harmless.
        for (size_t cut : {size_t(0), size_t(1), saved.size() / 2, saved.size() - 1}) {
            // saved is not empty at this point, so size - 1 cannot wrap; 100 bytes are cut to 0,
            // 1, 50 and 99. The answers are not checked. The next pass sets its first programs
            // again before it saves.
            std::vector<unsigned char> part(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(cut));
            p->dispatch(effSetChunk, program ? 1 : 0, static_cast<intptr_t>(part.size()),
                        part.empty() ? nullptr : part.data());
        }
        figures += std::string(kind) + " chunk " + std::to_string(saved.size()) + " bytes, result " +
                   std::to_string(static_cast<long>(taken)) + ", identical after restore; ";
    }
    ctx.report = figures + "truncated chunks harmless";
}

// Processing on this thread while a second thread automates, as a host does when the
// user moves a control during playback.
void scenarioAutomationThread(Context& ctx, Checks& checks) {
    std::unique_ptr<PluginInstance> p = startInstance(ctx, 44100.0, 64, checks);
    if (!p) return;
    int32_t params = p->effect()->numParams;
    if (params <= 0) {
        ctx.report = "skipped: no parameters";
        return;
    }
    std::atomic<bool> stop{false};
    std::atomic<long> changes{0};
    PluginInstance* instance = p.get();
    // The thread uses locals of this function by reference, so it must be joined before they go;
    // there is no return between here and the join. It leaves checks alone, since that has no
    // lock.
    std::thread automation([&] {
        uint32_t random = 0x5EEDu;
        while (!stop.load()) {
            random = random * 1664525u + 1013904223u;
            int32_t index = static_cast<int32_t>((random >> 4) % static_cast<uint32_t>(params));
            instance->setParameter(index, static_cast<float>(random >> 8) / 16777215.0f);
            instance->getParameter(index);
            instance->text(effGetParamDisplay, index, 64);
            changes.fetch_add(1);
        }
    });
    BlockRunner runner(*p, ctx.options, 64, 19);
    const int blocks = ctx.options.quick ? 500 : 4000;
    // A failure ends the loop early but still reaches the stop and the join. Destroying a
    // std::thread that was not joined would end the whole process.
    for (int b = 0; b < blocks && checks.ok(); ++b)
        runner.run(static_cast<Entry>(b % 3), 64, 44100.0, false, checks);
    stop.store(true);
    automation.join();
    ctx.report = std::to_string(runner.blocks()) + " blocks while another thread made " +
                 std::to_string(changes.load()) + " parameter changes";
}

void scenarioBypass(Context& ctx, Checks& checks) {
    std::unique_ptr<PluginInstance> p = startInstance(ctx, 44100.0, 128, checks);
    if (!p) return;
    // An answer of 1 means yes; 0 (not known) and -1 (no) both lead to the skip.
    if (p->canDo("bypass") != 1) {
        ctx.report = "skipped: the plug-in does not do bypass";
        return;
    }
    std::atomic<bool> stop{false};
    std::atomic<long> toggles{0};
    PluginInstance* instance = p.get();
    std::thread toggler([&] {
        intptr_t on = 1;
        while (!stop.load()) {
            instance->dispatch(effSetBypass, 0, on);
            on = 1 - on;
            toggles.fetch_add(1);
            // Gives up the rest of the time slice, so the switching leaves room for the processing
            // thread on a busy machine.
            Sleep(0);
        }
        // Runs after the processing loop has ended, so bypass is off at the end whichever way the
        // last switch went.
        instance->dispatch(effSetBypass, 0, 0);
    });
    BlockRunner runner(*p, ctx.options, 128, 23);
    const int blocks = ctx.options.quick ? 500 : 3000;
    for (int b = 0; b < blocks && checks.ok(); ++b) {
        // Blocks 0, 200 and 400 switch bypass off, 100 and 300 switch it on. These calls are not
        // included in toggles.
        if (b % 100 == 0) {
            // Also from the audio thread itself, between blocks.
            p->dispatch(effSetBypass, 0, (b / 100) % 2);
        }
        runner.run(static_cast<Entry>(b % 3), 128, 44100.0, false, checks);
    }
    stop.store(true);
    toggler.join();
    ctx.report = std::to_string(runner.blocks()) + " blocks while bypass was switched " +
                 std::to_string(toggles.load()) + " times";
}

struct Scenario {
    const char* name;
    void (*run)(Context&, Checks&);
    bool loadsLibrary = false;  // loads the plug-in itself: no copy of the library may stay loaded
};

// Run from top to bottom. An entry without the third value gets loadsLibrary false. A scenario
// that loads the library itself must set it: Windows counts loads of a module, so a copy held by
// stressCommand would keep it in memory across the scenario's own unloads.
const Scenario kScenarios[] = {
    {"instantiation", scenarioInstantiation},
    {"many instances", scenarioManyInstances},
    {"repeated open/close", scenarioOpenClose},
    {"library unload and reload", scenarioReload, true},
    {"sample rates and block sizes", scenarioRatesAndBlocks},
    {"0-frame blocks", scenarioEmptyBlocks},
    {"in-place buffers", scenarioInPlace},
    {"parameter fuzz and text round trips", scenarioParameters},
    {"random program changes", scenarioPrograms},
    {"chunk round trips", scenarioChunks},
    {"automation from a second thread", scenarioAutomationThread},
    {"bypass while processing", scenarioBypass},
};

}  // namespace

// Wrong arguments and an effect that cannot be created end in failUsage. From then on a failure
// belongs to its scenario, and the remaining ones still run.
int stressCommand(const Args& args) {
    StressOptions o;
    for (const std::string& a : args) {
        if (a == "--passthrough")
            o.passthrough = true;
        else if (a == "--at-defaults")
            o.atDefaults = true;
        else if (a == "--quick")
            o.quick = true;
        else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
            return failUsage("unknown option " + a);
        else if (o.plugin.empty())
            o.plugin = a;
        else
            return failUsage("stress takes one PLUGIN.dll");
    }
    if (o.plugin.empty()) return failUsage("stress needs PLUGIN.dll");
    PluginLibrary library;
    std::string error;
    if (!library.load(o.plugin.c_str(), error)) return failUsage(error);
    {
        // One instance first, so a plug-in that refuses to start is a usage error, not
        // every scenario failing.
        PluginInstance probe(library);
        // Created but never opened. The surrounding braces close it before the library is unloaded
        // below.
        if (!probe.create(error)) return failUsage(error);
    }

    // Each scenario gets the library freshly loaded, so none inherits another's module state.
    library.unload();
    int failed = 0;
    double all = nowMs();
    for (const Scenario& s : kScenarios) {
        PluginLibrary scenarioLibrary;
        Checks checks;
        // Set before the load, so a crash while the library starts up carries the scenario's name
        // too.
        setPhase(s.name);
        double start = nowMs();
        // A failed load counts as this scenario's failure and keeps it from running; the next
        // scenario tries the load again.
        if (!s.loadsLibrary && !scenarioLibrary.load(o.plugin.c_str(), error)) checks.fail(error);
        Context ctx{o, scenarioLibrary, std::string()};
        if (checks.ok()) s.run(ctx, checks);
        // The scenario's instances ended with its function, which is what allows the unload here.
        // Loading and unloading are part of the time shown.
        scenarioLibrary.unload();
        double took = nowMs() - start;
        if (checks.ok()) {
            std::printf("PASS %-38s %8.1f ms  %s\n", s.name, took, ctx.report.c_str());
        } else {
            ++failed;
            std::printf("FAIL %-38s %8.1f ms  %s", s.name, took, checks.first.c_str());
            if (checks.failures > 1) std::printf(" (and %ld more)", checks.failures - 1);
            std::printf("\n");
        }
        // A crash in a later scenario ends the process, and lines still waiting in the buffer
        // could be lost with it.
        std::fflush(stdout);
    }
    setPhase("stress: done");
    std::printf("%s: %d of %zu scenarios failed, %.1f ms in all%s\n", failed ? "FAILED" : "passed", failed,
                sizeof kScenarios / sizeof kScenarios[0], nowMs() - all,
                o.passthrough ? (o.atDefaults ? " (pass-through checked sample by sample at the defaults)"
                                              : " (pass-through checked sample by sample)")
                              : "");
    return failed ? kExitFailed : kExitOk;
}

}  // namespace orvane_host
