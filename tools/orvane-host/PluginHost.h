#pragma once
// The host side of the VST 2.4 conversation: loading an effect library, the host
// callback, and one effect instance with typed helpers around its dispatcher.
// Windows only (LoadLibrary); every call into the plug-in happens through here.
#include <atomic>
#include <cstdint>
#include <string>

#include "vst/VstInterface.h"

namespace orvane_host {

// The exported entry point of an effect library.
typedef AEffect*(VSTCALLBACK* VstEntryPoint)(audioMasterCallback host);

// Settings every command shares (given on the command line before or after the command).
struct HostSettings {
    intptr_t versionAnswer = 2400;    // what audioMasterVersion answers; 0 plays a very old host
    const char* entryName = nullptr;  // force "VSTPluginMain" or "main"; null tries both in that order
    bool trace = false;               // print every host callback to stderr
    // Print each automation, begin edit and end edit on stdout as it arrives, with the
    // number of the instance that sent it (instances count from 0 in creation order).
    bool printNotifications = false;
};
HostSettings& hostSettings();

// What the plug-in told the host through its callback, for the checks of `stress`.
struct HostCallbackCounts {
    std::atomic<long> automate{0};
    std::atomic<long> beginEdit{0};
    std::atomic<long> endEdit{0};
    std::atomic<long> total{0};
};
HostCallbackCounts& callbackCounts();

// The sample rate and block size the host answers when asked; set by whoever configures
// an instance (the host has one audio setting at a time).
void setHostAudioSettings(double rate, int32_t blockSize);

// Names the phase a crash report mentions ("stress: in-place buffers").
void setPhase(const char* phase);
const char* currentPhase();
// Installs the last-chance handler that reports a crash inside the plug-in with the
// current phase and ends the process with status 3.
void installCrashReporter();

class PluginLibrary {
public:
    PluginLibrary() = default;
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // Loads the library and finds its entry point; a readable reason on failure.
    bool load(const char* path, std::string& error);
    // FreeLibrary; every instance must be closed before.
    void unload();
    VstEntryPoint entry() const { return entry_; }
    const char* entryName() const { return entryName_; }
    const std::string& path() const { return path_; }

private:
    void* module_ = nullptr;
    VstEntryPoint entry_ = nullptr;
    const char* entryName_ = "";
    std::string path_;
};

// One effect from one call of the entry point; closed (effClose) by the destructor.
class PluginInstance {
public:
    explicit PluginInstance(const PluginLibrary& library) : library_(library) {}
    ~PluginInstance() { close(); }
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    // Calls the entry point and checks the record. False with a reason when the entry
    // point returns null or the record is not a VST effect.
    bool create(std::string& error);
    // effClose (after suspending a resumed effect unless told not to, as some hosts
    // skip that); the record is dead afterwards.
    void close(bool suspendFirst = true);

    AEffect* effect() const { return effect_; }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);

    // Text requests with a generous, guarded buffer. `overrun` reports a text longer than
    // `limitChars` (the interface's limit) or a write past the buffer, which hosts with
    // exact buffers would not survive.
    std::string text(int32_t opcode, int32_t index, size_t limitChars, bool* overrun = nullptr,
                     intptr_t* result = nullptr);

    // The usual start of a DAW: open, rate, block size.
    void open(double rate, int32_t blockSize);
    void configure(double rate, int32_t blockSize);  // suspends, sets both, does not resume
    void resume();
    void suspend();

    float getParameter(int32_t index) { return effect_->getParameter(effect_, index); }
    void setParameter(int32_t index, float value) {
        settingsChanged_.store(true);
        effect_->setParameter(effect_, index, value);
    }
    intptr_t canDo(const char* text) { return dispatch(effCanDo, 0, 0, const_cast<char*>(text)); }

    bool hasFlag(int32_t flag) const { return (effect_->flags & flag) != 0; }
    // True once the host changed a parameter, the program or the state (a chunk) of this
    // instance, from any thread; set before the request reaches the effect.
    bool settingsChanged() const { return settingsChanged_.load(); }

private:
    const PluginLibrary& library_;
    AEffect* effect_ = nullptr;
    bool resumed_ = false;
    std::atomic<bool> settingsChanged_{false};
};

// 'wkEv' style text of a four-character constant (non-printable bytes as \xNN).
std::string fourCC(int32_t value);

}  // namespace orvane_host
