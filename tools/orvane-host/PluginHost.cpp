/*
 * Loads a VST 2.4 plug-in DLL, creates an effect through its exported entry point and serves as
 * the host that the effect calls back. The order of use is load, create, open, then resume and
 * suspend as needed, and close before the library is unloaded. Requests to the plug-in go through
 * dispatch, while its own questions arrive in hostCallback, even during a dispatch or the entry
 * point. The two sides share the sample rate, block size and phase as atomics, and the settings
 * and counters as single process-wide objects.
 */
#include "PluginHost.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace orvane_host {
namespace {

std::atomic<double> gHostRate{44100.0};
std::atomic<int32_t> gHostBlock{512};
// Only the pointer is kept, so a phase must be a string that outlives its use, such as a literal.
// The crash filter can then read it without a lock or an allocation.
std::atomic<const char*> gPhase{"start"};

// Guard bytes around text buffers: hosts in the field allocate 256–512 bytes, so that is
// what we offer, and anything written past it is a fault worth reporting.
constexpr size_t kTextBuffer = 512;
// Must not be zero, or text() would take an untouched byte for the end of a text.
constexpr unsigned char kGuard = 0xA5;

// No time info: audioMasterGetTime answers none, so the host does not claim it.
const char* const kHostCanDo[] = {"sendVstEvents",       "sendVstMidiEvent", "receiveVstEvents",
                                  "receiveVstMidiEvent", "startStopProcess", "supplyIdle"};

// Effect records in creation order, so that notifications name their instance.
std::mutex gInstancesLock;
std::vector<const AEffect*> gInstances;

// The number is the position in creation order, and entries are never removed, so numbers do not
// shift. An effect that has not been noted gives -1, which includes one that notifies from inside
// its entry point, before create() has accepted it.
long instanceNumber(const AEffect* effect) {
    std::lock_guard<std::mutex> hold(gInstancesLock);
    for (size_t i = 0; i < gInstances.size(); ++i)
        if (gInstances[i] == effect) return static_cast<long>(i);
    return -1;
}

void noteInstance(const AEffect* effect) {
    std::lock_guard<std::mutex> hold(gInstancesLock);
    gInstances.push_back(effect);
}

void printNotification(const AEffect* effect, const char* what, int32_t index, const float* value) {
    if (!hostSettings().printNotifications) return;
    if (value)
        std::printf("notify %ld: %s %d %.6f\n", instanceNumber(effect), what, static_cast<int>(index),
                    static_cast<double>(*value));
    else
        std::printf("notify %ld: %s %d\n", instanceNumber(effect), what, static_cast<int>(index));
    // Flushed at once, so that a program reading the output through a pipe sees each notification
    // as it happens.
    std::fflush(stdout);
}

intptr_t VSTCALLBACK hostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt) {
    // Relaxed order is enough because these are plain tallies. The total also includes opcodes
    // that the switch does not handle.
    HostCallbackCounts& counts = callbackCounts();
    counts.total.fetch_add(1, std::memory_order_relaxed);
    if (hostSettings().trace)
        std::fprintf(stderr, "host callback: effect %p opcode %d index %d value %ld opt %g\n",
                     static_cast<void*>(effect), static_cast<int>(opcode), static_cast<int>(index),
                     static_cast<long>(value), static_cast<double>(opt));
    switch (opcode) {
        case audioMasterVersion:
            // Entry points commonly ask for this first and return null when the answer is 0, which
            // create() then reports as no effect.
            return hostSettings().versionAnswer;
        case audioMasterAutomate:
            counts.automate.fetch_add(1, std::memory_order_relaxed);
            printNotification(effect, "automate", index, &opt);
            return 0;
        case audioMasterBeginEdit:
            counts.beginEdit.fetch_add(1, std::memory_order_relaxed);
            printNotification(effect, "begin edit", index, nullptr);
            return 1;
        case audioMasterEndEdit:
            counts.endEdit.fetch_add(1, std::memory_order_relaxed);
            printNotification(effect, "end edit", index, nullptr);
            return 1;
        case audioMasterGetSampleRate:
            // The answer is an integer, so a fractional rate is cut: 44100.5 is reported as 44100.
            return static_cast<intptr_t>(gHostRate.load());
        case audioMasterGetBlockSize:
            return gHostBlock.load();
        case audioMasterGetVendorString:
            if (ptr) std::strcpy(static_cast<char*>(ptr), "Orvane");
            return ptr ? 1 : 0;
        case audioMasterGetProductString:
            if (ptr) std::strcpy(static_cast<char*>(ptr), "orvane-host");
            return ptr ? 1 : 0;
        case audioMasterGetVendorVersion:
            return 1000;
        case audioMasterGetLanguage:
            return 1;
        case audioMasterUpdateDisplay:
            return 1;
        case audioMasterCanDo:
            if (ptr) {
                // The comparison is exact, including case, and anything not in the list gets 0.
                for (const char* s : kHostCanDo)
                    if (std::strcmp(s, static_cast<const char*>(ptr)) == 0) return 1;
            }
            return 0;
        default:
            return 0;
    }
}

// Runs when no other handler took the exception. It names the current phase, so the step that
// failed is known even though the process ends here with exit code 3.
LONG WINAPI crashFilter(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info ? info->ExceptionRecord : nullptr;
    std::fprintf(stderr, "orvane-host: CRASH during %s: exception 0x%08lX at %p\n", currentPhase(),
                 record ? static_cast<unsigned long>(record->ExceptionCode) : 0ul,
                 record ? record->ExceptionAddress : nullptr);
    std::fflush(stderr);
    // ExitProcess does not flush this program's C streams, so listing lines still in the buffer
    // would be lost without this.
    std::fflush(stdout);
    ExitProcess(3);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

// A function-local static is built on first use, so the settings are available however early a
// caller asks.
HostSettings& hostSettings() {
    static HostSettings settings;
    return settings;
}

HostCallbackCounts& callbackCounts() {
    static HostCallbackCounts counts;
    return counts;
}

// open() and configure() call this before telling the plug-in, because it may ask for the rate or
// block size while still handling effSetSampleRate.
void setHostAudioSettings(double rate, int32_t blockSize) {
    gHostRate.store(rate);
    gHostBlock.store(blockSize);
}

void setPhase(const char* phase) { gPhase.store(phase); }
const char* currentPhase() { return gPhase.load(); }

void installCrashReporter() {
    // Turns off the system's error dialogs, which would otherwise leave an unattended run waiting
    // for a click.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(crashFilter);
}

PluginLibrary::~PluginLibrary() { unload(); }

// The effect's code lives in the module, so instances must be closed first. Clearing both pointers
// makes a second call do nothing.
void PluginLibrary::unload() {
    if (module_) FreeLibrary(static_cast<HMODULE>(module_));
    module_ = nullptr;
    entry_ = nullptr;
}

// Replaces whatever was loaded before. The file is checked first so that a wrong path gets a plain
// message instead of a loader error number.
bool PluginLibrary::load(const char* path, std::string& error) {
    unload();
    path_ = path;
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = std::string(path) + ": no such file";
        return false;
    }
    HMODULE module = LoadLibraryA(path);
    if (!module) {
        error = std::string(path) + ": cannot be loaded as a library (error " +
                std::to_string(GetLastError()) + "; a 32-bit Windows DLL is needed)";
        return false;
    }
    // Stored before the export search, so that when no entry point is found, the next load() or
    // the destructor still frees the module.
    module_ = module;
    // VSTPluginMain is preferred and main is the fallback. A set entryName restricts the search to
    // that one name, and if it is neither of these, load() fails.
    const char* names[2] = {"VSTPluginMain", "main"};
    for (const char* name : names) {
        if (hostSettings().entryName && std::strcmp(hostSettings().entryName, name) != 0) continue;
        FARPROC proc = GetProcAddress(module, name);
        if (proc) {
            entry_ = reinterpret_cast<VstEntryPoint>(reinterpret_cast<void*>(proc));
            entryName_ = name;
            return true;
        }
    }
    error = std::string(path) + ": not a VST 2.4 plug-in (no " +
            (hostSettings().entryName ? std::string(hostSettings().entryName)
                                      : std::string("VSTPluginMain or main")) +
            " export)";
    return false;
}

// Needs a successful load(), since the entry point is called without a check. effect_ is set only
// after the record passes every test, so a failed create() leaves it as it was.
bool PluginInstance::create(std::string& error) {
    // Remembered so that the caller's phase returns after the call, while a crash inside is
    // reported as "entry point".
    const char* phase = currentPhase();
    setPhase("entry point");
    AEffect* effect = library_.entry()(hostCallback);
    setPhase(phase);
    if (!effect) {
        error = library_.path() + ": " + library_.entryName() + " returned no effect (null)";
        return false;
    }
    if (effect->magic != kEffectMagic) {
        error = library_.path() + ": the entry point's record has magic " + fourCC(effect->magic) +
                ", not 'VstP'";
        return false;
    }
    if (!effect->dispatcher || !effect->setParameter || !effect->getParameter || !effect->processReplacing) {
        error = library_.path() + ": the effect record lacks a function pointer";
        return false;
    }
    effect_ = effect;
    noteInstance(effect);
    return true;
}

// Does nothing without an effect, so it can be called twice. Passing false for suspendFirst sends
// effClose to a plug-in that is still running.
void PluginInstance::close(bool suspendFirst) {
    if (!effect_) return;
    if (resumed_ && suspendFirst) suspend();
    dispatch(effClose);
    effect_ = nullptr;
}

intptr_t PluginInstance::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    // Set before the call and whatever the plug-in answers, so it records that a change was
    // attempted.
    if (opcode == effSetProgram || opcode == effSetChunk || opcode == effString2Parameter)
        settingsChanged_.store(true);
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

// Returns everything up to the terminator, even beyond limitChars: with a limit of 8, a text of 9
// characters comes back whole and sets overrun. An unterminated text runs on into the guard bytes,
// so it counts as too long as well.
std::string PluginInstance::text(int32_t opcode, int32_t index, size_t limitChars, bool* overrun,
                                 intptr_t* result) {
    unsigned char buffer[kTextBuffer + 16];
    std::memset(buffer, kGuard, sizeof buffer);
    // A plug-in that writes nothing then yields an empty string instead of guard bytes.
    buffer[0] = 0;
    intptr_t r = dispatch(opcode, index, 0, buffer);
    if (result) *result = r;
    size_t length = 0;
    while (length < kTextBuffer && buffer[length] != 0) ++length;
    bool past = length > limitChars;
    // Catches writes beyond the 512 bytes on offer, even where the text itself ends early.
    for (size_t i = kTextBuffer; i < sizeof buffer; ++i) past = past || buffer[i] != kGuard;
    if (overrun) *overrun = past;
    return std::string(reinterpret_cast<const char*>(buffer), length);
}

void PluginInstance::open(double rate, int32_t blockSize) {
    setHostAudioSettings(rate, blockSize);
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    dispatch(effSetBlockSize, 0, blockSize);
}

// Rate and block size are changed only while suspended. The plug-in is left that way, so the
// caller must resume() it before processing again.
void PluginInstance::configure(double rate, int32_t blockSize) {
    if (resumed_) suspend();
    setHostAudioSettings(rate, blockSize);
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    dispatch(effSetBlockSize, 0, blockSize);
}

void PluginInstance::resume() {
    dispatch(effMainsChanged, 0, 1);
    dispatch(effStartProcess);
    resumed_ = true;
}

// Undoes resume() in reverse: processing stops before the mains are switched off.
void PluginInstance::suspend() {
    dispatch(effStopProcess);
    dispatch(effMainsChanged, 0, 0);
    resumed_ = false;
}

// Reads the highest byte first, so 0x56737450 becomes 'VstP'. Unprintable bytes, quotes and
// backslashes are escaped, and 0 gives '\x00\x00\x00\x00'.
std::string fourCC(int32_t value) {
    std::string out = "'";
    uint32_t v = static_cast<uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8) {
        unsigned c = (v >> shift) & 0xFFu;
        if (c >= 0x20 && c < 0x7F && c != '\'' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + "'";
}

}  // namespace orvane_host
