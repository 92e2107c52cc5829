// orvane-host tone: a test signal. A sine plus a little deterministic noise, so that
// every sample uses the full mantissa and a pass-through check sees every bit; each
// channel gets its own phase and noise so swapped channels show.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Commands.h"
#include "Wav.h"

namespace orvane_host {

// Builds the whole signal in memory as doubles, then lets writeWav convert it to the chosen sample
// format. Bad options and a failed write both leave through failUsage, and a repeated option
// overwrites the earlier value.
int toneCommand(const Args& args) {
    std::string output;
    double freq = 440.0, seconds = 1.0, rate = 44100.0, amplitude = 0.5, silence = 0.0;
    long channels = 2;
    SampleFormat format = SampleFormat::Float32;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // True when a value follows. An option given last, such as a trailing --rate, matches none
        // of the option branches and ends up in the final else as incomplete.
        bool v = i + 1 < args.size();
        if (a == "--freq" && v) {
            if (!parseNumber(args[++i], freq) || freq <= 0.0) return failUsage("--freq needs hertz");
        } else if (a == "--seconds" && v) {
            if (!parseNumber(args[++i], seconds) || seconds <= 0.0 || seconds > 600.0)
                return failUsage("--seconds needs 0..600");
        } else if (a == "--silence" && v) {
            if (!parseNumber(args[++i], silence) || silence < 0.0 || silence > 60.0)
                return failUsage("--silence needs 0..60 seconds");
        } else if (a == "--rate" && v) {
            if (!parseNumber(args[++i], rate) || rate < 1000.0 || rate > 768000.0)
                return failUsage("--rate needs 1000..768000");
        } else if (a == "--channels" && v) {
            if (!parseInteger(args[++i], channels) || channels < 1 || channels > 64)
                return failUsage("--channels needs 1..64");
        } else if (a == "--amplitude" && v) {
            if (!parseNumber(args[++i], amplitude) || amplitude < 0.0 || amplitude > 1.0)
                return failUsage("--amplitude needs 0..1");
        } else if (a == "--format" && v) {
            if (!parseSampleFormat(args[++i].c_str(), format))
                return failUsage("--format is one of f32 f64 pcm16 pcm24 pcm32");
        } else if (output.empty() && !(a.size() > 1 && a[0] == '-')) {
            // Only one bare argument is accepted, since a second finds output already set. A lone
            // "-" counts as a file name.
            output = a;
        } else {
            return failUsage("unknown or incomplete option " + a);
        }
    }
    if (output.empty()) return failUsage("tone needs OUT.wav");
    WavFile wav;
    wav.rate = static_cast<uint32_t>(std::lround(rate));
    wav.format = format;
    size_t frames = static_cast<size_t>(std::llround(seconds * rate));
    // Trailing silence, for hosts that drop or pad the end of what they play.
    size_t quiet = static_cast<size_t>(std::llround(silence * rate));
    // The vectors start out as 0.0 and the loop below stops at frames, so the last quiet samples
    // of each channel stay silent.
    wav.channels.assign(static_cast<size_t>(channels), std::vector<double>(frames + quiet));
    uint32_t noise = 0x12345678u;
    const double pi = 3.14159265358979323846;
    for (size_t i = 0; i < frames; ++i) {
        for (long c = 0; c < channels; ++c) {
            // Unsigned wrap-around keeps this generator modulo 2^32, and the fixed seed makes
            // equal options give equal samples. One state serves the channels in turn, so swapping
            // the two loops would change the output.
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits give a value from 0 to just under 1, which becomes noise from -0.01
            // to just under 0.01. Added to the 0.98 sine it stays within 0.99, so amplitude 0.5
            // peaks at 0.495 at most and amplitude 1 does not clip.
            double n = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.02;
            double phase = 2.0 * pi * freq * static_cast<double>(i) / rate + 0.7 * static_cast<double>(c);
            wav.channels[static_cast<size_t>(c)][i] = amplitude * (0.98 * std::sin(phase) + n);
        }
    }
    std::string error;
    if (!writeWav(output.c_str(), wav, error)) return failUsage(error);
    std::printf("wrote %s: %g Hz tone, %zu frames (then %zu silent) x %ld channels at %u Hz (%s)\n",
                output.c_str(), freq, frames, quiet, channels, wav.rate, sampleFormatName(format));
    return kExitOk;
}

}  // namespace orvane_host
