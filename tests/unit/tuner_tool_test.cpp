// orvane-tune run as a user runs it: generated WAV files in, its lines out, and the
// same readings as the effect fed directly.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "unit/analysis_signals.h"
#include "unit/tuner_test_support.h"

namespace {

// Writes small WAV files, runs the command-line tuner on them through a shell and checks its exit
// status, its output lines and its error text. Where exact agreement is wanted, the same samples
// go to a TunerPlugin in this process with equal rate, tuning and block size, and the two lists of
// readings are compared. Header fields go out through put32 and put16, lowest byte first on any
// machine. The tests remove their WAV files at the end.
void put32(std::ofstream& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.put(static_cast<char>(v >> (8 * i)));
}
void put16(std::ofstream& o, uint16_t v) {
    o.put(static_cast<char>(v));
    o.put(static_cast<char>(v >> 8));
}

// 32-bit float WAV, channels interleaved from `channels` equal-length signals.
std::string writeWav(const std::string& name, int rate, const std::vector<std::vector<float>>& channels) {
    const std::string path =
        std::string(::testing::TempDir()) + "orvane_tune_" + std::to_string(getpid()) + "_" + name;
    std::ofstream o(path, std::ios::binary);
    // The first channel sets the frame count, so the list must not be empty and no channel may be
    // shorter.
    const uint32_t frames = static_cast<uint32_t>(channels[0].size());
    const uint16_t count = static_cast<uint16_t>(channels.size());
    const uint32_t dataBytes = frames * count * 4u;
    o.write("RIFF", 4);
    // The RIFF size leaves out its own first eight bytes: 4 for WAVE, 24 for the format chunk and
    // 8 for the data chunk's header make 36.
    put32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    put32(o, 16);
    put16(o, 3);  // IEEE float
    put16(o, count);
    put32(o, static_cast<uint32_t>(rate));
    // Bytes per second: stereo at 44100 gives 44100 * 2 * 4 = 352800, with 8 bytes per frame on
    // the next line.
    put32(o, static_cast<uint32_t>(rate) * count * 4u);
    put16(o, static_cast<uint16_t>(count * 4));
    put16(o, 32);
    o.write("data", 4);
    put32(o, dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
        for (const std::vector<float>& c : channels) o.write(reinterpret_cast<const char*>(&c[i]), 4);
    return path;
}

// What one run left behind. A status of -1 means that the shell could not be started or did not
// exit normally.
struct ToolRun {
    int status = -1;
    std::vector<std::string> out;
    std::string err;
};

// The arguments reach a shell unquoted, so spaces split them and an empty string runs the tool
// bare. popen hands back standard output alone, which is why standard error goes through a file.
ToolRun runTool(const std::string& arguments) {
    const std::string errPath =
        std::string(::testing::TempDir()) + "orvane_tune_err_" + std::to_string(getpid());
    const std::string command = std::string(ORVANE_TUNE_TOOL) + " " + arguments + " 2>" + errPath;
    ToolRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        std::string l = line;
        if (!l.empty() && l.back() == '\n') l.pop_back();
        r.out.push_back(l);
    }
    // Waits for the command to end, so the error file is complete when it is read below.
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream e(errPath);
    // With a zero byte as delimiter the whole file is read, newlines included; the error test
    // depends on the final one.
    std::getline(e, r.err, '\0');
    std::remove(errPath.c_str());
    return r;
}

// With A at 440 Hz, the note reaches up to about 452.9 Hz, half a semitone higher, so the glide's
// end at 452 is still A.
TEST(TunerTool, PrintsEveryChangedReadingAndASummary) {
    // A slow rise within A, so the reading changes at every publication.
    const std::vector<float> tone = signals::glide(436.0, 452.0, 0, 96000, 0.25, 48000.0, 96000);
    const std::string mono = writeWav("mono.wav", 48000, {tone});
    const ToolRun r = runTool(mono);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GE(r.out.size(), 3u);
    const std::regex line(R"((\d+) (\d+\.\d{4}) (\d+\.\d\dHz) ([A-G]#?) ([+-]\d+))");
    // Stops before the last line, which is the summary. The size check above guarantees at least
    // two readings.
    for (size_t i = 0; i + 1 < r.out.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(r.out[i], m, line)) << r.out[i];
        const long sample = std::stol(m[1]);
        EXPECT_EQ((sample + 1) % 512, 0) << "the last frame of a block";
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.4f", static_cast<double>(sample) / 48000.0);
        EXPECT_EQ(m[2].str(), seconds);
        EXPECT_EQ(m[4].str(), "A");
    }
    EXPECT_EQ(r.out.back().rfind("# readings " + std::to_string(r.out.size() - 1) + ", first reading ", 0),
              0u)
        << r.out.back();
    EXPECT_NE(r.out.back().find("most frequent note A"), std::string::npos) << r.out.back();
    std::remove(mono.c_str());
}

// The tool's reading lines without their seconds column are the effect's readings, and
// one summary line follows them.
void expectTheEffectsReadings(const ToolRun& r, const std::vector<std::string>& expected) {
    ASSERT_GT(expected.size(), 1u);
    ASSERT_EQ(r.out.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::string& l = r.out[i];
        const size_t first = l.find(' ');
        const size_t second = l.find(' ', first + 1);
        // Cuts the seconds but keeps the space after them: "511 0.0116 440.00Hz A +0" becomes "511
        // 440.00Hz A +0".
        EXPECT_EQ(l.substr(0, first) + l.substr(second), expected[i]);
    }
}

TEST(TunerTool, BlockOfOneGivesTheEffectsReadingsExactly) {
    // A mono file feeds both inputs: the effect sees each sample twice over.
    const std::vector<float> pluck = signals::pluck(120, 0.996, 77u, 44100);
    const std::string path = writeWav("pluck.wav", 44100, {pluck});
    const ToolRun r = runTool(path + " --block 1 --tune 442");
    ASSERT_EQ(r.status, 0) << r.err;
    TunerPlugin t(nullptr);
    t.setSampleRate(44100.0f);
    t.string2parameter(0, "442");
    expectTheEffectsReadings(r, tunertest::readings(t, pluck, 1));
    std::remove(path.c_str());
}

TEST(TunerTool, BlocksStraddlingTheFilesReadChunksGiveTheEffectsReadings) {
    // Longer than several of the tool's reads, in blocks that divide none of them,
    // ending in a partial block.
    const std::vector<float> pluck = signals::pluck(196, 0.9995, 5u, 44100 * 5 + 77);
    const std::string path = writeWav("long.wav", 44100, {pluck});
    // The 220577 samples end in a partial block either way: 3330 frames are left after 53 blocks
    // of 4099, and 23960 after three of 65539.
    for (int block : {4099, 65536 + 3}) {
        SCOPED_TRACE(block);
        const ToolRun r = runTool(path + " --block " + std::to_string(block));
        ASSERT_EQ(r.status, 0) << r.err;
        TunerPlugin t(nullptr);
        t.setSampleRate(44100.0f);
        expectTheEffectsReadings(r, tunertest::readings(t, pluck, block));
    }
    std::remove(path.c_str());
}

TEST(TunerTool, AReadingInTheLastBlockIsTheMostFrequentNote) {
    // The file ends with the frame of the first publication, in a partial block.
    std::vector<float> tone = signals::tone(440.0, 0.5, 44100.0, 44100);
    TunerPlugin t(nullptr);
    t.setSampleRate(44100.0f);
    // Blocks of one sample give the exact position of the first reading.
    const std::vector<std::string> lines = tunertest::readings(t, tone, 1);
    ASSERT_FALSE(lines.empty());
    const size_t first = std::stoul(lines[0]);
    // Cutting the file here must leave a partial final block; a multiple of 512 would end on a
    // full one.
    ASSERT_NE((first + 1) % 512, 0u);
    tone.resize(first + 1);
    const std::string path = writeWav("last.wav", 44100, {tone});
    const ToolRun r = runTool(path);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out.size(), 2u);
    EXPECT_EQ(r.out[0].rfind(std::to_string(first) + " ", 0), 0u) << r.out[0];
    EXPECT_NE(r.out[1].find("# readings 1, "), std::string::npos) << r.out[1];
    EXPECT_NE(r.out[1].find("most frequent note A"), std::string::npos) << r.out[1];
    std::remove(path.c_str());
}

TEST(TunerTool, SilenceStereoAndTuneOption) {
    const std::vector<float> silent(22050, 0.0f);
    const std::string quiet = writeWav("silence.wav", 44100, {silent, silent});
    ToolRun r = runTool(quiet);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out.size(), 1u);
    EXPECT_EQ(r.out[0], "# readings 0, first reading -, most frequent note -");

    const std::vector<float> tone = signals::tone(440.0, 0.25, 44100.0, 22050);
    const std::string stereo = writeWav("stereo.wav", 44100, {tone, tone});
    r = runTool(stereo + " --tune 445");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GE(r.out.size(), 2u);
    // The line before the summary is the last reading. Against a reference of 445 Hz, 440 Hz lies
    // 1200 * log2(440 / 445) = -19.6 cents away, shown as -20.
    EXPECT_NE(r.out[r.out.size() - 2].find(" A -20"), std::string::npos) << r.out[r.out.size() - 2];
    std::remove(quiet.c_str());
    std::remove(stereo.c_str());
}

TEST(TunerTool, ErrorsExitWithTwoAndOneLine) {
    const std::vector<float> s(100, 0.0f);
    const std::string three = writeWav("three.wav", 44100, {s, s, s});
    const std::string ok = writeWav("ok.wav", 44100, {s});
    const std::string notAudio = std::string(::testing::TempDir()) + "orvane_tune_not_audio.wav";
    std::ofstream(notAudio) << "not audio at all";
    const std::vector<std::string> cases = {"",
                                            "/nonexistent/file.wav",
                                            three,
                                            notAudio,
                                            ok + " --tune 450",
                                            ok + " --tune abc",
                                            ok + " --tune",
                                            ok + " --block 0",
                                            ok + " --block 2.5",
                                            ok + " --frobnicate",
                                            ok + " " + ok};
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        const ToolRun r = runTool(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty());
        ASSERT_FALSE(r.err.empty());
        // The first newline must also be the last character, so neither a second line nor a
        // missing line end passes.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    for (const std::string& p : {three, ok, notAudio}) std::remove(p.c_str());
}

}  // namespace
