// orvane-host's WAV reader on arbitrary bytes: a refusal leaves nothing behind and
// says why; what it accepts fits inside the file, and written back in its own format
// reads back as the same samples.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Wav.h"

namespace {

bool sameSample(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

size_t bytesPerSample(orvane_host::SampleFormat format) {
    switch (format) {
        case orvane_host::SampleFormat::Pcm16:
            return 2;
        case orvane_host::SampleFormat::Pcm24:
            return 3;
        case orvane_host::SampleFormat::Pcm32:
        case orvane_host::SampleFormat::Float32:
            return 4;
        case orvane_host::SampleFormat::Float64:
            return 8;
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A buffer of exactly the input's size, so any read past it shows.
    std::vector<unsigned char> file(data, data + size);
    orvane_host::WavFile wav;
    std::string error;
    if (!orvane_host::parseWav(file.data(), file.size(), wav, error)) {
        if (!wav.channels.empty() || error.empty()) __builtin_trap();
        return 0;
    }
    if (wav.channels.empty() || wav.channels.size() > 64 || wav.rate == 0) __builtin_trap();
    for (const std::vector<double>& c : wav.channels)
        if (c.size() != wav.frames()) __builtin_trap();
    if (wav.frames() * wav.channels.size() * bytesPerSample(wav.format) > size) __builtin_trap();

    std::vector<unsigned char> written;
    if (!orvane_host::encodeWav(wav, written, error)) __builtin_trap();
    orvane_host::WavFile again;
    if (!orvane_host::parseWav(written.data(), written.size(), again, error)) __builtin_trap();
    if (again.rate != wav.rate || again.format != wav.format ||
        again.channels.size() != wav.channels.size() || again.frames() != wav.frames())
        __builtin_trap();
    for (size_t c = 0; c < wav.channels.size(); ++c)
        for (size_t i = 0; i < wav.frames(); ++i)
            if (!sameSample(again.channels[c][i], wav.channels[c][i])) __builtin_trap();
    return 0;
}
