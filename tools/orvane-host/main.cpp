// orvane-host: a command-line VST 2.4 host for 32-bit Windows effect libraries.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Commands.h"
#include "PluginHost.h"

namespace orvane_host {
namespace {

// Both usage() and the lookup in main() walk this table, so an entry added here can be run and
// shows up in the help with no other change. The help prints the entries in this order.
const Command kCommands[] = {
    {"info", "PLUGIN.dll", "print the effect record, names, parameters, programs and canDo answers",
     infoCommand},
    {"process",
     "PLUGIN.dll IN.wav OUT.wav [--block N] [--double|--accumulate] [--rate R] [--param I=V]... "
     "[--program N] [--chunk-in F] [--chunk-out F] [--program-chunk] [--format F]",
     "run a WAV file through the effect the way a DAW does", processCommand},
    {"stress", "PLUGIN.dll [--passthrough [--at-defaults]] [--quick]",
     "run the validator's host scenarios (--passthrough: every block must equal its input; --at-defaults: "
     "only while the instance keeps its settings); non-zero exit on any failure",
     stressCommand},
    {"tone",
     "OUT.wav [--freq HZ] [--seconds S] [--silence S] [--rate R] [--channels N] [--format F] [--amplitude A]",
     "write a test tone (with a little noise, different in each channel)", toneCommand},
    {"compare", "EXPECTED.wav ACTUAL.wav [--gain G] [--from N] [--skip N] [--frames N] [--tolerance T]",
     "compare ACTUAL with EXPECTED x gain (rounded as ACTUAL's samples when they are 32-bit float) sample by "
     "sample from frame N of both (after skipping N more frames of ACTUAL), exactly or within T",
     compareCommand},
    {"editor",
     "PLUGIN.dll [--audio IN.wav]... --screenshot OUT.png [--at SECONDS]... [--block N] [--instances N] "
     "[--param I=V]... [--click G]... [--press G]... [--move G]... [--release G]... [--steal-capture S]... "
     "[--steal-focus S]... [--type KEYS@S]... [--reopen S]... [--seconds S]",
     "open the editor in a host window, play the audio in real time, save screenshots (several --at: "
     "OUT-<seconds>s.png); mouse gestures G are [I:]X,Y[+shift][+ctrl][+right]@S in the editor's client "
     "coordinates; prints every automation, begin edit and end edit as it arrives",
     editorCommand},
};

// Takes the stream so that a requested --help goes to stdout, while the same text after a mistake
// goes to stderr.
void usage(FILE* out) {
    std::fprintf(
        out, "usage: orvane-host [--host-version N] [--entry VSTPluginMain|main] [--trace] COMMAND ...\n");
    for (const Command& c : kCommands) std::fprintf(out, "  %s %s\n      %s\n", c.name, c.usage, c.summary);
    std::fprintf(out, "formats: f32 f64 pcm16 pcm24 pcm32 (default: the input's)\n");
}

}  // namespace

// Base 0 lets strtol read prefixes: "16", "0x10" and "020" all give 16. The text must be used up,
// so "12k" stops at the k and fails, and errno is cleared first because strtol sets it only on
// overflow. On failure `out` keeps its old value.
bool parseInteger(const std::string& text, long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 0);
    if (errno != 0 || *end != 0) return false;
    out = v;
    return true;
}

// Same contract as parseInteger. The comparison of v with itself is false only for NaN, which
// strtod would otherwise accept as the text "nan"; "1e999" is refused through errno.
bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != 0 || !(v == v)) return false;
    out = v;
    return true;
}

// Returns the status so that a caller can report and leave in one statement.
int failUsage(const std::string& message) {
    std::fprintf(stderr, "orvane-host: %s\n", message.c_str());
    return kExitUsage;
}

}  // namespace orvane_host

int main(int argc, char** argv) {
    using namespace orvane_host;
    installCrashReporter();
    Args args;
    const Command* command = nullptr;
    // Global options are recognised on either side of the command name, and whatever is left goes
    // to the command in its original order: "process a.dll --trace in.wav" runs process with
    // {a.dll, in.wav}.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--host-version" && i + 1 < argc) {
            long v;
            if (!parseInteger(argv[++i], v)) return failUsage("--host-version needs a number");
            hostSettings().versionAnswer = v;
        } else if (a == "--entry" && i + 1 < argc) {
            // Stores the argv pointer itself, which stays valid for the whole run.
            hostSettings().entryName = argv[++i];
            if (std::strcmp(hostSettings().entryName, "VSTPluginMain") != 0 &&
                std::strcmp(hostSettings().entryName, "main") != 0)
                return failUsage("--entry is VSTPluginMain or main");
        } else if (a == "--trace") {
            hostSettings().trace = true;
        } else if (a == "--help" || a == "-h") {
            usage(stdout);
            return kExitOk;
        } else if (!command) {
            // The first word that is not a global option has to be a command name, matched exactly
            // and with case.
            for (const Command& c : kCommands)
                if (a == c.name) command = &c;
            if (!command) {
                usage(stderr);
                return failUsage("unknown command '" + a + "'");
            }
        } else {
            args.push_back(a);
        }
    }
    if (!command) {
        usage(stderr);
        return kExitUsage;
    }
    int status = command->run(args);
    std::fflush(stdout);
    return status;
}
