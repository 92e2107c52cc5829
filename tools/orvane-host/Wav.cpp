/*
 * Converts between WAV files and WavFile, which holds each channel as its own vector of doubles.
 * Reading runs from readWav through readBinaryFile and parseWav to decodeSample; writing runs from
 * writeWav through encodeWav and encodeSample to writeBinaryFile. Parsing and encoding work purely
 * on memory, and only the two binary file helpers touch the disk. Both directions share the same
 * sample widths and integer scales, so they must be changed together. Failures return false with a
 * message in error.
 */
#include "Wav.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace orvane_host {
namespace {

// Anything larger is not a test signal; refusing it keeps the double copy bounded.
constexpr size_t kMaxFileBytes = 512u * 1024u * 1024u;
constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;
// Enforced both when parsing and when encoding; the --channels range of toneCommand has the same
// upper bound.
constexpr uint32_t kMaxChannels = 64;

// Assembles the value byte by byte, so the result depends neither on the host's byte order nor on
// the alignment of p.
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p) {
    // Each byte is widened to unsigned before shifting; a plain int shifted by 24 would run into
    // the sign bit for bytes of 0x80 and above.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void put16(std::vector<unsigned char>& o, uint32_t v) {
    o.push_back(static_cast<unsigned char>(v & 0xFF));
    o.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void put32(std::vector<unsigned char>& o, uint32_t v) {
    put16(o, v & 0xFFFF);
    put16(o, v >> 16);
}
// Copies exactly four characters without the terminator, so id must have at least four.
void putId(std::vector<unsigned char>& o, const char* id) { o.insert(o.end(), id, id + 4); }

// Width of one stored sample. The reader checks block alignment and steps through frames with it,
// and the writer derives its header fields from it, so it must agree with what encodeSample emits.
int bytesPerSample(SampleFormat f) {
    switch (f) {
        case SampleFormat::Pcm16:
            return 2;
        case SampleFormat::Pcm24:
            return 3;
        case SampleFormat::Pcm32:
            return 4;
        case SampleFormat::Float32:
            return 4;
        case SampleFormat::Float64:
            return 8;
    }
    return 0;
}

bool isFloat(SampleFormat f) { return f == SampleFormat::Float32 || f == SampleFormat::Float64; }

// Maps a format tag and bit width to a SampleFormat. On false, out is left as it was.
bool formatFrom(uint16_t tag, uint16_t bits, SampleFormat& out) {
    if (tag == kTagPcm) {
        if (bits == 16) {
            out = SampleFormat::Pcm16;
            return true;
        }
        if (bits == 24) {
            out = SampleFormat::Pcm24;
            return true;
        }
        if (bits == 32) {
            out = SampleFormat::Pcm32;
            return true;
        }
    } else if (tag == kTagFloat) {
        if (bits == 32) {
            out = SampleFormat::Float32;
            return true;
        }
        if (bits == 64) {
            out = SampleFormat::Float64;
            return true;
        }
    }
    return false;
}

// Integers are divided by 2^(bits-1), so 16-bit -32768 becomes -1.0 and 32767 becomes just under
// 1.0. Float samples pass through unscaled, even beyond that range.
double decodeSample(const unsigned char* p, SampleFormat f) {
    switch (f) {
        case SampleFormat::Pcm16:
            return static_cast<int16_t>(le16(p)) / 32768.0;
        case SampleFormat::Pcm24: {
            int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
            // Extends the 24-bit sign by hand: bytes FF FF FF give 16777215, and subtracting
            // 16777216 yields -1.
            if (v & 0x800000) v -= 0x1000000;
            return v / 8388608.0;
        }
        case SampleFormat::Pcm32:
            return static_cast<int32_t>(le32(p)) / 2147483648.0;
        case SampleFormat::Float32: {
            uint32_t bits = le32(p);
            float v;
            std::memcpy(&v, &bits, sizeof v);
            return v;
        }
        case SampleFormat::Float64: {
            uint64_t bits = static_cast<uint64_t>(le32(p)) | (static_cast<uint64_t>(le32(p + 4)) << 32);
            double v;
            std::memcpy(&v, &bits, sizeof v);
            return v;
        }
    }
    return 0.0;
}

// Scales, rounds and clamps to lo..hi. For 16 bits, 1.0 scales to 32768 and is held at 32767.
int64_t quantise(double v, double scale, int64_t lo, int64_t hi) {
    if (!(v == v)) return 0;  // NaN has no integer form; silence is the honest choice
    double s = std::nearbyint(v * scale);
    // Clamping happens while the value is still a double, because converting an out-of-range or
    // infinite double to an integer is undefined.
    if (s < static_cast<double>(lo)) return lo;
    if (s > static_cast<double>(hi)) return hi;
    return static_cast<int64_t>(s);
}

// Appends one sample, mirroring decodeSample. The scales match its divisors, so an integer sample
// that was decoded and is written in the same format returns to the same bytes.
void encodeSample(std::vector<unsigned char>& o, double v, SampleFormat f) {
    switch (f) {
        case SampleFormat::Pcm16:
            // The cast to unsigned wraps negatives to two's complement, so -1 is stored as FF FF.
            put16(o, static_cast<uint32_t>(quantise(v, 32768.0, -32768, 32767)) & 0xFFFF);
            break;
        case SampleFormat::Pcm24: {
            uint32_t s = static_cast<uint32_t>(quantise(v, 8388608.0, -8388608, 8388607));
            o.push_back(static_cast<unsigned char>(s & 0xFF));
            o.push_back(static_cast<unsigned char>((s >> 8) & 0xFF));
            o.push_back(static_cast<unsigned char>((s >> 16) & 0xFF));
            break;
        }
        case SampleFormat::Pcm32:
            put32(o, static_cast<uint32_t>(quantise(v, 2147483648.0, INT32_MIN, INT32_MAX)));
            break;
        case SampleFormat::Float32: {
            float x = static_cast<float>(v);
            uint32_t bits;
            std::memcpy(&bits, &x, sizeof bits);
            put32(o, bits);
            break;
        }
        case SampleFormat::Float64: {
            uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            // Low word first, the order in which decodeSample joins the halves.
            put32(o, static_cast<uint32_t>(bits & 0xFFFFFFFFu));
            put32(o, static_cast<uint32_t>(bits >> 32));
            break;
        }
    }
}

}  // namespace

// Walks the chunks after the 12-byte header and returns at the first data chunk, ignoring whatever
// follows it. The size in the RIFF header is not consulted. Channels are filled only just before
// success, so use out only when this returns true.
bool parseWav(const unsigned char* data, size_t size, WavFile& out, std::string& error) {
    out = WavFile();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    uint16_t channels = 0;
    uint16_t blockAlign = 0;
    SampleFormat format = SampleFormat::Pcm16;
    size_t pos = 12;
    // The subtraction cannot wrap, because pos never exceeds size here: the header check and the
    // break at the loop's end ensure it.
    while (size - pos >= 8) {
        const unsigned char* chunk = data + pos;
        uint32_t chunkSize = le32(chunk + 4);
        size_t available = size - pos - 8;
        const unsigned char* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || chunkSize > available) {
                error = "format chunk is truncated";
                return false;
            }
            uint16_t tag = le16(body);
            channels = le16(body + 2);
            out.rate = le32(body + 4);
            blockAlign = le16(body + 12);
            uint16_t bits = le16(body + 14);
            if (tag == kTagExtensible) {
                // The sub-format GUID starts with the plain format tag.
                if (chunkSize < 40 || le16(body + 16) < 22) {
                    error = "extensible format chunk is truncated";
                    return false;
                }
                // The 16 basic bytes, a 2-byte extension size, 2 bytes of valid bits and a 4-byte
                // channel mask put the GUID at offset 24; its 16 bytes explain the minimum of 40
                // above.
                tag = le16(body + 24);
            }
            if (!formatFrom(tag, bits, format)) {
                error = "unsupported sample format (tag " + std::to_string(tag) + ", " +
                        std::to_string(bits) + " bits); supported: 16/24/32-bit PCM, 32/64-bit float";
                return false;
            }
            if (channels == 0 || channels > kMaxChannels) {
                error = "unsupported channel count " + std::to_string(channels);
                return false;
            }
            if (out.rate == 0) {
                error = "sample rate is 0";
                return false;
            }
            // This check also guarantees a non-zero blockAlign for the division below and keeps
            // each sample read inside its frame. Stereo pcm24, for instance, must have 2 * 3 = 6.
            if (blockAlign != channels * bytesPerSample(format)) {
                error = "block alignment " + std::to_string(blockAlign) + " does not match the format";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "data chunk before the format chunk";
                return false;
            }
            // Streaming writers leave the size unset or too large: use what is there.
            size_t bytes = chunkSize > available ? available : chunkSize;
            // Rounds down, so an incomplete last frame is dropped: 1003 bytes at 4 per frame give
            // 250 frames.
            size_t frames = bytes / blockAlign;
            out.format = format;
            out.channels.assign(channels, std::vector<double>(frames));
            int step = bytesPerSample(format);
            for (size_t i = 0; i < frames; ++i) {
                const unsigned char* frame = body + i * blockAlign;
                for (uint16_t c = 0; c < channels; ++c)
                    out.channels[c][i] = decodeSample(frame + c * step, format);
            }
            return true;
        }
        if (chunkSize > available) break;
        // Chunks are padded to an even length that their size field leaves out, so a 5-byte chunk
        // advances pos by 8 + 5 + 1 = 14. The pad can carry pos one past the end, hence the next
        // check.
        pos += 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1u);
        if (pos > size) break;
    }
    // A format chunk may already have set the rate, so clear it before reporting failure.
    out = WavFile();
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

// Reads until fread returns nothing instead of asking for the size beforehand. On every failure
// out is empty.
bool readBinaryFile(const char* path, std::vector<unsigned char>& out, std::string& error) {
    out.clear();
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        error = std::string(path) + ": cannot open";
        return false;
    }
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        // Tested before appending, so out never grows past the limit.
        if (out.size() + n > kMaxFileBytes) {
            std::fclose(f);
            out.clear();
            error = std::string(path) + ": larger than " + std::to_string(kMaxFileBytes) + " bytes";
            return false;
        }
        out.insert(out.end(), buffer, buffer + n);
    }
    // fread returns 0 both at the end and on an error; ferror tells them apart and has to be asked
    // before the file is closed.
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        out.clear();
        error = std::string(path) + ": read error";
        return false;
    }
    return true;
}

// Opening with "wb" empties an existing file at once, and a failed write does not remove what was
// already written.
bool writeBinaryFile(const char* path, const void* data, size_t size, std::string& error) {
    FILE* f = std::fopen(path, "wb");
    if (!f) {
        error = std::string(path) + ": cannot create";
        return false;
    }
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    // fclose stands first so that it runs even after a short write. Buffered data may only reach
    // the disk here, so its result counts too.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) error = std::string(path) + ": write error";
    return ok;
}

bool readWav(const char* path, WavFile& out, std::string& error) {
    std::vector<unsigned char> bytes;
    if (!readBinaryFile(path, bytes, error)) return false;
    // An empty file may give a null data pointer, which parseWav never dereferences because it
    // tests the size first.
    if (!parseWav(bytes.data(), bytes.size(), out, error)) {
        error = std::string(path) + ": " + error;
        return false;
    }
    return true;
}

// Builds the complete file image in out. Channels must number 1 to 64 and be equally long, as the
// interleaving loop indexes them all with one frame count.
bool encodeWav(const WavFile& in, std::vector<unsigned char>& out, std::string& error) {
    out.clear();
    size_t channels = in.channels.size();
    if (channels == 0 || channels > kMaxChannels) {
        error = "cannot write " + std::to_string(channels) + " channels";
        return false;
    }
    size_t frames = in.frames();
    for (const auto& ch : in.channels) {
        if (ch.size() != frames) {
            error = "channels differ in length";
            return false;
        }
    }
    int step = bytesPerSample(in.format);
    size_t dataBytes = frames * channels * static_cast<size_t>(step);
    // The margin leaves room for the headers and pad byte, at most 49 bytes in riffSize, so the
    // 32-bit size fields cannot overflow.
    if (dataBytes > 0xFFFFFFF0u - 64u) {
        error = "too long for a WAV file";
        return false;
    }
    // Float and wide integer files are written as WAVE_FORMAT_EXTENSIBLE only when a
    // reader needs it; the plain header is what every tool reads.
    uint16_t tag = isFloat(in.format) ? kTagFloat : kTagPcm;
    bool fact = isFloat(in.format);
    // Counts everything after the first 8 bytes of the file. One second of stereo f32 at 44100 Hz
    // has 352800 data bytes, giving 4 + 24 + 12 + 8 + 352800 = 352848.
    uint32_t riffSize =
        static_cast<uint32_t>(4 + (8 + 16) + (fact ? 12 : 0) + 8 + dataBytes + (dataBytes & 1u));
    out.reserve(riffSize + 8);
    putId(out, "RIFF");
    put32(out, riffSize);
    putId(out, "WAVE");
    putId(out, "fmt ");
    put32(out, 16);
    put16(out, tag);
    put16(out, static_cast<uint32_t>(channels));
    put32(out, in.rate);
    put32(out, static_cast<uint32_t>(in.rate * channels * static_cast<size_t>(step)));
    put16(out, static_cast<uint32_t>(channels * static_cast<size_t>(step)));
    put16(out, static_cast<uint32_t>(step * 8));
    if (fact) {
        putId(out, "fact");
        put32(out, 4);
        // Counts frames, not samples summed over the channels.
        put32(out, static_cast<uint32_t>(frames));
    }
    putId(out, "data");
    put32(out, static_cast<uint32_t>(dataBytes));
    for (size_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < channels; ++c) encodeSample(out, in.channels[c][i], in.format);
    // Only pcm24 with an odd number of samples gets here, such as 5 mono frames making 15 bytes.
    // The pad is included in riffSize but not in the data chunk's size.
    if (dataBytes & 1u) out.push_back(0);
    return true;
}

// Encoding finishes before the path is opened, so a WavFile that encodeWav refuses leaves an
// existing file untouched.
bool writeWav(const char* path, const WavFile& in, std::string& error) {
    std::vector<unsigned char> bytes;
    if (!encodeWav(in, bytes, error)) {
        error = std::string(path) + ": " + error;
        return false;
    }
    return writeBinaryFile(path, bytes.data(), bytes.size(), error);
}

// Exact, case-sensitive lookup that leaves out alone when nothing matches. Keep the names in step
// with sampleFormatName and the --format message in toneCommand.
bool parseSampleFormat(const char* name, SampleFormat& out) {
    static const struct {
        const char* name;
        SampleFormat format;
    } kNames[] = {{"pcm16", SampleFormat::Pcm16},
                  {"pcm24", SampleFormat::Pcm24},
                  {"pcm32", SampleFormat::Pcm32},
                  {"f32", SampleFormat::Float32},
                  {"f64", SampleFormat::Float64}};
    for (const auto& n : kNames) {
        if (std::strcmp(n.name, name) == 0) {
            out = n.format;
            return true;
        }
    }
    return false;
}

const char* sampleFormatName(SampleFormat format) {
    switch (format) {
        case SampleFormat::Pcm16:
            return "pcm16";
        case SampleFormat::Pcm24:
            return "pcm24";
        case SampleFormat::Pcm32:
            return "pcm32";
        case SampleFormat::Float32:
            return "f32";
        case SampleFormat::Float64:
            return "f64";
    }
    // Reached only by a value outside the enumerators listed above.
    return "?";
}

}  // namespace orvane_host
