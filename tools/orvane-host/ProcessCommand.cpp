// orvane-host process: one WAV file through one effect, in the order a DAW uses.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Commands.h"
#include "PluginHost.h"
#include "Wav.h"

namespace orvane_host {
namespace {

// Sends one WAV file through one effect: parseOptions turns the arguments into ProcessOptions,
// processCommand loads the file and the library and checks that they fit, and runBlocks feeds the
// audio through the entry point that Mode selects. Requests the effect cannot meet are turned away
// before it is opened. After that the order is precision, program, chunk, parameters, resume,
// audio, suspend, chunk out and close; later settings land on top of earlier ones, so the order
// matters. Audio is held as double and converted to the entry point's sample type block by block.
enum class Mode { Replacing, Double, Accumulate };

constexpr long kMaxBlock = 65536;

struct ProcessOptions {
    std::string plugin, input, output;
    long block = 512;
    Mode mode = Mode::Replacing;
    double rate = 0.0;  // 0: the input file's rate
    // Applied in command-line order, so of two values for one index the later one stays.
    std::vector<std::pair<long, double>> params;
    long program = -1;
    std::string chunkIn, chunkOut;
    bool programChunk = false;
    bool haveFormat = false;
    SampleFormat format = SampleFormat::Float32;
};

// Fills o as it goes, so after a false return it holds the options read so far and error holds the
// reason. Whatever depends on the effect, such as index ranges, is left to processCommand, which
// has the record.
bool parseOptions(const Args& args, ProcessOptions& o, std::string& error) {
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that needs a value but comes last fails this test, skips its own branch and
        // ends in the "unknown or incomplete" message, so ++i stays inside args.
        bool hasValue = i + 1 < args.size();
        if (a == "--double") {
            if (o.mode == Mode::Accumulate)
                return error = "--double and --accumulate exclude each other", false;
            o.mode = Mode::Double;
        } else if (a == "--accumulate") {
            if (o.mode == Mode::Double) return error = "--double and --accumulate exclude each other", false;
            o.mode = Mode::Accumulate;
        } else if (a == "--program-chunk") {
            o.programChunk = true;
        } else if (a == "--block" && hasValue) {
            if (!parseInteger(args[++i], o.block) || o.block < 1 || o.block > kMaxBlock)
                return error = "--block needs a size from 1 to " + std::to_string(kMaxBlock), false;
        } else if (a == "--rate" && hasValue) {
            if (!parseNumber(args[++i], o.rate) || o.rate < 1.0 || o.rate > 1e6)
                return error = "--rate needs a sample rate in hertz", false;
        } else if (a == "--param" && hasValue) {
            const std::string& p = args[++i];
            // With 3=0.5 the split is at position 1, giving index 3 and value 0.5.
            size_t eq = p.find('=');
            long index;
            double value;
            if (eq == std::string::npos || !parseInteger(p.substr(0, eq), index) ||
                !parseNumber(p.substr(eq + 1), value))
                return error = "--param needs INDEX=VALUE (value normalised 0..1), not '" + p + "'", false;
            o.params.emplace_back(index, value);
        } else if (a == "--program" && hasValue) {
            if (!parseInteger(args[++i], o.program) || o.program < 0)
                return error = "--program needs a program number", false;
        } else if (a == "--chunk-in" && hasValue) {
            o.chunkIn = args[++i];
        } else if (a == "--chunk-out" && hasValue) {
            o.chunkOut = args[++i];
        } else if (a == "--format" && hasValue) {
            if (!parseSampleFormat(args[++i].c_str(), o.format))
                return error = "--format is one of f32 f64 pcm16 pcm24 pcm32", false;
            o.haveFormat = true;
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            return error = "unknown or incomplete option " + a, false;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 3) return error = "process needs PLUGIN.dll IN.wav OUT.wav", false;
    o.plugin = positional[0];
    o.input = positional[1];
    o.output = positional[2];
    return true;
}

const char* modeName(Mode m) {
    switch (m) {
        case Mode::Replacing:
            return "processReplacing";
        case Mode::Double:
            return "processDoubleReplacing";
        case Mode::Accumulate:
            return "process (accumulating onto the dry input)";
    }
    return "?";
}

// Sample is double for processDoubleReplacing and float for the other two entry points. The
// channels of out must already be as long as the input, and in needs at least one channel.
template <typename Sample>
void runBlocks(PluginInstance& p, Mode mode, const WavFile& in, WavFile& out, size_t block) {
    AEffect* e = p.effect();
    size_t ins = in.channels.size();
    size_t outs = out.channels.size();
    std::vector<std::vector<Sample>> inBuf(ins, std::vector<Sample>(block));
    std::vector<std::vector<Sample>> outBuf(outs, std::vector<Sample>(block));
    std::vector<Sample*> inPtr(ins), outPtr(outs);
    for (size_t c = 0; c < ins; ++c) inPtr[c] = inBuf[c].data();
    for (size_t c = 0; c < outs; ++c) outPtr[c] = outBuf[c].data();
    size_t frames = in.frames();
    for (size_t start = 0; start < frames; start += block) {
        // 1000 frames in blocks of 512 give blocks of 512 and 488; a file without frames gives no
        // call at all.
        size_t n = std::min(block, frames - start);
        for (size_t c = 0; c < ins; ++c)
            for (size_t i = 0; i < n; ++i) inBuf[c][i] = static_cast<Sample>(in.channels[c][start + i]);
        // The accumulating entry adds to what the output holds, so it starts from the dry input.
        // The modulo repeats input channels when there are more outputs: with 1 input and 2
        // outputs, both start from channel 0.
        for (size_t c = 0; c < outs; ++c) {
            for (size_t i = 0; i < n; ++i)
                outBuf[c][i] = mode == Mode::Accumulate ? static_cast<Sample>(in.channels[c % ins][start + i])
                                                        : Sample(0);
        }
        // Has to be decided at compile time, as float buffers do not convert to the double
        // pointers of processDoubleReplacing, nor double buffers to the float ones.
        if constexpr (sizeof(Sample) == sizeof(double)) {
            e->processDoubleReplacing(e, inPtr.data(), outPtr.data(), static_cast<int32_t>(n));
        } else if (mode == Mode::Accumulate) {
            e->process(e, inPtr.data(), outPtr.data(), static_cast<int32_t>(n));
        } else {
            e->processReplacing(e, inPtr.data(), outPtr.data(), static_cast<int32_t>(n));
        }
        for (size_t c = 0; c < outs; ++c)
            for (size_t i = 0; i < n; ++i) out.channels[c][start + i] = static_cast<double>(outBuf[c][i]);
    }
}

}  // namespace

int processCommand(const Args& args) {
    ProcessOptions o;
    std::string error;
    if (!parseOptions(args, o, error)) return failUsage(error);

    // Both input files are read before the library is loaded, so a bad path is reported without
    // running any plug-in code.
    WavFile in;
    if (!readWav(o.input.c_str(), in, error)) return failUsage(error);
    std::vector<unsigned char> chunkIn;
    if (!o.chunkIn.empty() && !readBinaryFile(o.chunkIn.c_str(), chunkIn, error)) return failUsage(error);

    PluginLibrary library;
    if (!library.load(o.plugin.c_str(), error)) return failUsage(error);
    // Declared after the library, so on an early return the instance is closed before the library
    // object goes.
    PluginInstance p(library);
    if (!p.create(error)) return failUsage(error);
    AEffect* e = p.effect();

    if (e->numInputs < 1 || e->numOutputs < 1)
        return failUsage("the plug-in has " + std::to_string(e->numInputs) + " inputs and " +
                         std::to_string(e->numOutputs) + " outputs; audio needs at least one of each");
    // No channel is mixed or dropped to make a file fit: a mono file for an effect with 2 inputs
    // is refused.
    if (in.channels.size() != static_cast<size_t>(e->numInputs))
        return failUsage(o.input + " has " + std::to_string(in.channels.size()) +
                         " channels; the plug-in takes " + std::to_string(e->numInputs));
    // Both the flag and the pointer are needed, since runBlocks calls the pointer without looking
    // again.
    if (o.mode == Mode::Double && (!p.hasFlag(effFlagsCanDoubleReplacing) || !e->processDoubleReplacing))
        return failUsage("the plug-in does not offer double-precision processing");
    if (o.mode == Mode::Accumulate && !e->process)
        return failUsage("the plug-in does not offer the accumulating entry point");
    if (o.program >= e->numPrograms)
        return failUsage("--program " + std::to_string(o.program) + " is outside 0.." +
                         std::to_string(e->numPrograms - 1));
    for (const auto& param : o.params) {
        if (param.first < 0 || param.first >= e->numParams)
            return failUsage("--param index " + std::to_string(param.first) + " is outside 0.." +
                             std::to_string(e->numParams - 1));
    }

    // Changes what the effect is told, not the audio: a 44100 Hz file with --rate 96000 is neither
    // resampled nor relabelled, as the output keeps the input's rate.
    double rate = o.rate > 0.0 ? o.rate : static_cast<double>(in.rate);
    int32_t block = static_cast<int32_t>(o.block);
    setPhase("process: set-up");
    p.open(rate, block);
    p.dispatch(effSetProcessPrecision, 0,
               o.mode == Mode::Double ? kVstProcessPrecision64 : kVstProcessPrecision32);
    // A program chunk lands in the selected program, so the program comes first.
    if (o.program >= 0) {
        setPhase("process: effSetProgram");
        p.dispatch(effSetProgram, 0, o.program);
    }
    if (!chunkIn.empty()) {
        setPhase("process: effSetChunk");
        intptr_t r = p.dispatch(effSetChunk, o.programChunk ? 1 : 0, static_cast<intptr_t>(chunkIn.size()),
                                chunkIn.data());
        std::printf("restored a %s chunk of %zu bytes (result %ld)\n", o.programChunk ? "program" : "bank",
                    chunkIn.size(), static_cast<long>(r));
    }
    setPhase("process: setParameter");
    // Comes after the program and the chunk, either of which can replace parameter values, so the
    // values from the command line win.
    for (const auto& param : o.params) {
        p.setParameter(static_cast<int32_t>(param.first), static_cast<float>(param.second));
        std::printf("parameter %ld = %g (display \"%s\")\n", param.first, param.second,
                    p.text(effGetParamDisplay, static_cast<int32_t>(param.first), 256).c_str());
    }

    WavFile out;
    out.rate = in.rate;
    out.format = o.haveFormat ? o.format : in.format;
    // As long as the input, so whatever the effect would still sound after the last input frame is
    // not recorded.
    out.channels.assign(static_cast<size_t>(e->numOutputs), std::vector<double>(in.frames()));
    setPhase("process: audio");
    p.resume();
    if (o.mode == Mode::Double)
        runBlocks<double>(p, o.mode, in, out, static_cast<size_t>(block));
    else
        runBlocks<float>(p, o.mode, in, out, static_cast<size_t>(block));
    setPhase("process: suspend");
    p.suspend();

    int status = kExitOk;
    if (!o.chunkOut.empty()) {
        setPhase("process: effGetChunk");
        void* data = nullptr;
        // The bytes belong to the effect, so they are written to disk before close. Read after the
        // audio, they hold the state the run ended with.
        intptr_t size = p.dispatch(effGetChunk, o.programChunk ? 1 : 0, 0, &data);
        if (size <= 0 || !data) {
            std::fprintf(stderr, "orvane-host: the plug-in gave no %s chunk\n",
                         o.programChunk ? "program" : "bank");
            // A failed chunk changes the exit status but does not stop the run, so the WAV file is
            // still written.
            status = kExitFailed;
        } else if (!writeBinaryFile(o.chunkOut.c_str(), data, static_cast<size_t>(size), error)) {
            std::fprintf(stderr, "orvane-host: %s\n", error.c_str());
            status = kExitFailed;
        } else {
            std::printf("saved a %s chunk of %ld bytes to %s\n", o.programChunk ? "program" : "bank",
                        static_cast<long>(size), o.chunkOut.c_str());
        }
    }
    setPhase("process: close");
    p.close();

    if (!writeWav(o.output.c_str(), out, error)) return failUsage(error);
    std::printf("processed %zu frames x %zu channels through %s in blocks of %ld at %g Hz; wrote %s (%s)\n",
                in.frames(), out.channels.size(), modeName(o.mode), o.block, rate, o.output.c_str(),
                sampleFormatName(out.format));
    return status;
}

}  // namespace orvane_host
