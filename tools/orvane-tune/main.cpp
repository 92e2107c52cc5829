// orvane-tune FILE [--tune HZ] [--block N]
//
// Feeds an audio file through the tuner effect, block by block, and prints a line
// after each block whose published reading differs from the last line printed:
//   SAMPLE SECONDS FREQ NOTE CENTS     (SAMPLE: index of the block's last frame)
//   SAMPLE SECONDS -                   (the reading was cleared)
// then one summary line starting with '#'. Mono files feed both inputs. Errors go to
// stderr as one line, with exit status 2.
#include <sndfile.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tuner/TunerPlugin.h"

namespace {

constexpr int kExitError = 2;
constexpr long kDefaultBlock = 512;
constexpr long kMaxBlock = 1 << 20;
constexpr size_t kReadFrames = 1 << 16;
constexpr const char* kUsage = "usage: orvane-tune FILE [--tune HZ] [--block N]";

int fail(const std::string& message) {
    std::fprintf(stderr, "orvane-tune: %s\n", message.c_str());
    return kExitError;
}

struct Options {
    std::string file;
    std::string tune = "440";
    long block = kDefaultBlock;
};

bool parseNumber(const char* text, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && errno == 0;
}

// Empty on success, else the message.
std::string parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--tune" || arg == "--block") {
            if (i + 1 >= argc) return arg + " needs a value; " + kUsage;
            const char* value = argv[++i];
            double v = 0.0;
            if (!parseNumber(value, v)) return std::string("not a number for ") + arg + ": " + value;
            if (arg == "--tune") {
                if (!(v >= 435.0 && v <= 445.0))
                    return std::string("--tune must lie in 435..445 Hz: ") + value;
                o.tune = value;
            } else {
                if (!(v >= 1.0 && v <= static_cast<double>(kMaxBlock)) ||
                    v != static_cast<double>(static_cast<long>(v)))
                    return std::string("--block must be a whole number from 1 to ") +
                           std::to_string(kMaxBlock) + ": " + value;
                o.block = static_cast<long>(v);
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option " + arg + "; " + kUsage;
        } else if (o.file.empty()) {
            o.file = arg;
        } else {
            return "more than one file; " + std::string(kUsage);
        }
    }
    if (o.file.empty()) return kUsage;
    return {};
}

struct Reading {
    std::string frequency, note, cents;
    bool operator==(const Reading& r) const {
        return frequency == r.frequency && note == r.note && cents == r.cents;
    }
    bool empty() const { return frequency.empty() && note.empty() && cents.empty(); }
};

Reading readingOf(const TunerPlugin& t) {
    char frequency[16];
    char cents[16];
    t.readFrequencyText(frequency, sizeof frequency);
    t.readCentText(cents, sizeof cents);
    return {frequency, t.noteName(), cents};
}

const std::string& orDash(const std::string& s) {
    static const std::string dash = "-";
    return s.empty() ? dash : s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("%s\n", kUsage);
        return 0;
    }
    Options options;
    const std::string problem = parseOptions(argc, argv, options);
    if (!problem.empty()) return fail(problem);

    SF_INFO info{};
    SNDFILE* file = sf_open(options.file.c_str(), SFM_READ, &info);
    if (!file) return fail("cannot read " + options.file + ": " + sf_strerror(nullptr));
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> closer(file, sf_close);
    if (info.channels < 1 || info.channels > 2)
        return fail(options.file + ": " + std::to_string(info.channels) + " channels (1 or 2 are read)");
    if (info.samplerate <= 0) return fail(options.file + ": no sample rate");

    auto tuner = std::make_unique<TunerPlugin>(nullptr);
    const double rate = info.samplerate;
    tuner->setSampleRate(static_cast<float>(info.samplerate));
    tuner->resume();
    tuner->string2parameter(TunerPlugin::kTuneIndex, options.tune.c_str());

    const size_t block = static_cast<size_t>(options.block);
    const size_t channels = static_cast<size_t>(info.channels);
    // The file is read in large chunks whatever the block size: one read per block of
    // a few frames would spend its time in system calls. A chunk holds whole blocks.
    const size_t chunk = block * ((kReadFrames + block - 1) / block);
    std::vector<float> interleaved(chunk * channels);
    std::vector<float> left(block), right(block), outLeft(block), outRight(block);
    Reading last;
    long long frames = 0;
    long readings = 0;
    long long firstReading = -1;
    // Frames each note was shown for, from the frame of its line to the next line or
    // the end of the file.
    std::map<std::string, long long> noteFrames;
    std::string shownNote;
    bool ended = false;
    while (!ended) {
        size_t filled = 0;
        while (filled < chunk) {
            const sf_count_t got = sf_readf_float(file, interleaved.data() + filled * channels,
                                                  static_cast<sf_count_t>(chunk - filled));
            if (got <= 0) {
                ended = true;
                break;
            }
            filled += static_cast<size_t>(got);
        }
        for (size_t start = 0; start < filled; start += block) {
            const size_t n = filled - start < block ? filled - start : block;
            const float* frame = interleaved.data() + start * channels;
            for (size_t i = 0; i < n; ++i) {
                left[i] = frame[i * channels];
                right[i] = frame[i * channels + channels - 1];
            }
            float* in[2] = {left.data(), right.data()};
            float* out[2] = {outLeft.data(), outRight.data()};
            tuner->processReplacing(in, out, static_cast<VstInt32>(n));
            if (!shownNote.empty()) noteFrames[shownNote] += static_cast<long long>(n);
            frames += static_cast<long long>(n);

            const Reading now = readingOf(*tuner);
            if (now == last) continue;
            last = now;
            const long long sample = frames - 1;
            const double seconds = static_cast<double>(sample) / rate;
            // The block's last frame already shows the new reading.
            if (!shownNote.empty()) --noteFrames[shownNote];
            if (now.empty()) {
                std::printf("%lld %.4f -\n", sample, seconds);
            } else {
                std::printf("%lld %.4f %s %s %s\n", sample, seconds, orDash(now.frequency).c_str(),
                            orDash(now.note).c_str(), orDash(now.cents).c_str());
                ++readings;
                if (firstReading < 0) firstReading = sample;
                ++noteFrames[now.note];
            }
            shownNote = now.note;
        }
    }
    if (sf_error(file) != SF_ERR_NO_ERROR)
        return fail("cannot read " + options.file + ": " + sf_strerror(file));

    std::string mostFrequent = "-";
    long long most = 0;
    for (const auto& [note, count] : noteFrames)
        if (count > most) {
            most = count;
            mostFrequent = note;
        }
    if (firstReading < 0)
        std::printf("# readings 0, first reading -, most frequent note -\n");
    else
        std::printf("# readings %ld, first reading %.4f s, most frequent note %s\n", readings,
                    static_cast<double>(firstReading) / rate, mostFrequent.c_str());
    return 0;
}
