// orvane-host compare: sample-exact comparison of two WAV files, for pass-through
// checks of hosts that pad or shift the output.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Commands.h"
#include "Wav.h"

namespace orvane_host {

namespace {
// Takes the largest absolute difference over the same frames that compareCommand has just checked.
// It relies on that caller for its bounds: both files have equal channel counts, and actual holds
// at least skip + count frames.
double largestWithin(const WavFile& expected, const WavFile& actual, double gain, long skip, size_t count) {
    double worst = 0.0;
    for (size_t c = 0; c < expected.channels.size(); ++c)
        for (size_t i = 0; i < count; ++i)
            worst = std::max(worst, std::fabs(expected.channels[c][i] * gain -
                                              actual.channels[c][static_cast<size_t>(skip) + i]));
    return worst;
}
}  // namespace

// Parses the options, trims both files to the compared range, then checks each sample of each
// channel. Unusable input, including unequal channel counts, ends in failUsage, while files that
// are too short or differ return kExitFailed, so a script can tell the two apart.
int compareCommand(const Args& args) {
    std::vector<std::string> files;
    double gain = 1.0;
    double tolerance = 0.0;
    // A frames value of -1 means no --frames was given; the option itself accepts only 0 and up.
    long skip = 0, frames = -1, from = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option in last place has no value, so it matches none of the named branches and falls
        // through to the "unknown or incomplete" refusal.
        bool v = i + 1 < args.size();
        if (a == "--gain" && v) {
            if (!parseNumber(args[++i], gain)) return failUsage("--gain needs a number");
        } else if (a == "--tolerance" && v) {
            // The negated comparison also refuses NaN, which a plain tolerance < 0.0 would let
            // through.
            if (!parseNumber(args[++i], tolerance) || !(tolerance >= 0.0))
                return failUsage("--tolerance needs a difference of at least 0");
        } else if (a == "--from" && v) {
            if (!parseInteger(args[++i], from) || from < 0) return failUsage("--from needs a frame number");
        } else if (a == "--skip" && v) {
            if (!parseInteger(args[++i], skip) || skip < 0) return failUsage("--skip needs a frame count");
        } else if (a == "--frames" && v) {
            if (!parseInteger(args[++i], frames) || frames < 0)
                return failUsage("--frames needs a frame count");
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            return failUsage("unknown or incomplete option " + a);
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return failUsage("compare needs EXPECTED.wav ACTUAL.wav");
    WavFile expected, actual;
    std::string error;
    if (!readWav(files[0].c_str(), expected, error) || !readWav(files[1].c_str(), actual, error))
        return failUsage(error);
    if (expected.channels.size() != actual.channels.size())
        return failUsage("channel counts differ: " + std::to_string(expected.channels.size()) + " and " +
                         std::to_string(actual.channels.size()));
    // Both files start later: what comes before frame `from` (a change settling) is not compared.
    if (static_cast<size_t>(from) > expected.frames() || static_cast<size_t>(from) > actual.frames()) {
        std::printf("compare: too short to start at frame %ld: expected %zu frames, actual %zu\n", from,
                    expected.frames(), actual.frames());
        return kExitFailed;
    }
    // Erasing the lead-in makes frame 0 below mean frame `from` of each file. The check above
    // keeps the erase within every channel.
    for (WavFile* w : {&expected, &actual})
        for (std::vector<double>& channel : w->channels)
            channel.erase(channel.begin(), channel.begin() + from);
    // Without --frames, all that is left of expected must be matched. With 1000 expected frames,
    // --from 100 and --skip 10, count is 900 and actual needs 910 frames after trimming, 1010 in
    // the file. Further frames in actual are ignored.
    size_t count = frames >= 0 ? static_cast<size_t>(frames) : expected.frames();
    if (count > expected.frames() || static_cast<size_t>(skip) + count > actual.frames()) {
        std::printf("compare: too short: expected %zu frames, actual %zu after skipping %ld, comparing %zu\n",
                    expected.frames(), actual.frames(), skip, count);
        return kExitFailed;
    }
    size_t mismatches = 0;
    double worst = 0.0;
    for (size_t c = 0; c < expected.channels.size(); ++c) {
        for (size_t i = 0; i < count; ++i) {
            // The gain scales only the expected side: 0.25 with --gain 0.5 must come out as 0.125.
            double want = expected.channels[c][i] * gain;
            // An effect that computes in double and writes 32-bit samples rounds once.
            if (actual.format == SampleFormat::Float32) want = static_cast<double>(static_cast<float>(want));
            double got = actual.channels[c][static_cast<size_t>(skip) + i];
            // NaN differs whatever the tolerance.
            if (!(std::fabs(want - got) <= tolerance)) {
                // Channels are walked one after another, so this is the first difference of the
                // lowest differing channel, not necessarily the earliest in time. The frame number
                // excludes --from and --skip: frame 5 after --from 100 is frame 105 of the
                // expected file.
                if (mismatches == 0)
                    std::printf(
                        "compare: first difference at frame %zu channel %zu: expected %.17g, got %.17g\n", i,
                        c, want, got);
                ++mismatches;
                double d = std::fabs(want - got);
                if (!(d <= worst)) worst = d;
            }
        }
    }
    if (mismatches) {
        std::printf("compare: %zu of %zu samples differ (largest difference %.3g)\n", mismatches,
                    count * expected.channels.size(), worst);
        return kExitFailed;
    }
    // The largest difference needs a second pass, since the loop above records only those beyond
    // the tolerance.
    if (tolerance > 0.0)
        std::printf("compare: %zu frames x %zu channels within %g (largest difference %.3g)\n", count,
                    expected.channels.size(), tolerance, largestWithin(expected, actual, gain, skip, count));
    else
        std::printf("compare: %zu frames x %zu channels identical\n", count, expected.channels.size());
    return kExitOk;
}

}  // namespace orvane_host
