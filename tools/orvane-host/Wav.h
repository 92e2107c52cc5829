#pragma once
// Small RIFF/WAVE reader and writer for the command-line host: 16/24/32-bit integer
// PCM and 32/64-bit IEEE float, any channel count and rate. Samples are held as
// doubles so every supported format round-trips exactly (integer PCM is scaled to
// -1..1 by a power of two).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvane_host {

enum class SampleFormat { Pcm16, Pcm24, Pcm32, Float32, Float64 };

struct WavFile {
    uint32_t rate = 44100;
    SampleFormat format = SampleFormat::Float32;
    std::vector<std::vector<double>> channels;  // one vector of samples per channel

    size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Decodes a whole file image. On failure returns false with a readable reason and
// leaves `out` empty. The bytes are untrusted: every size is checked against the image.
bool parseWav(const unsigned char* data, size_t size, WavFile& out, std::string& error);
bool readWav(const char* path, WavFile& out, std::string& error);

// Encodes in `in.format`; integer formats round to nearest and clip to full scale.
bool encodeWav(const WavFile& in, std::vector<unsigned char>& out, std::string& error);
bool writeWav(const char* path, const WavFile& in, std::string& error);

// "f32", "f64", "pcm16", "pcm24", "pcm32" (the names the command line uses).
bool parseSampleFormat(const char* name, SampleFormat& out);
const char* sampleFormatName(SampleFormat format);

bool readBinaryFile(const char* path, std::vector<unsigned char>& out, std::string& error);
bool writeBinaryFile(const char* path, const void* data, size_t size, std::string& error);

}  // namespace orvane_host
