// orvane-host info: what a host learns when it scans a plug-in.
#include <cstdio>

#include "Commands.h"
#include "PluginHost.h"

namespace orvane_host {
namespace {

// The canDo loop in infoCommand asks about these in this order and prints one line for each, so
// adding a string here is all it takes to extend the listing.
const char* const kCanDoStrings[] = {"sendVstEvents",
                                     "sendVstMidiEvent",
                                     "sendVstTimeInfo",
                                     "receiveVstEvents",
                                     "receiveVstMidiEvent",
                                     "receiveVstTimeInfo",
                                     "offline",
                                     "plugAsChannelInsert",
                                     "plugAsSend",
                                     "mixDryWet",
                                     "noRealTime",
                                     "multipass",
                                     "metapass",
                                     "1in1out",
                                     "1in2out",
                                     "2in1out",
                                     "2in2out",
                                     "2in4out",
                                     "4in2out",
                                     "4in4out",
                                     "4in8out",
                                     "8in4out",
                                     "8in8out",
                                     "midiProgramNames",
                                     "conformsToWindowRules",
                                     "bypass",
                                     "hasCockosExtensions"};

// Indexed directly by the answer to effGetPlugCategory, so the order matters: an answer of 2
// prints Synth. The range check in infoCommand uses a literal 12, which must stay equal to the
// number of entries here.
const char* const kCategoryNames[] = {"Unknown",     "Effect",         "Synth",  "Analysis",
                                      "Mastering",   "Spacializer",    "RoomFx", "SurroundFx",
                                      "Restoration", "OfflineProcess", "Shell",  "Generator"};

// Builds the names in table order, separated by spaces, with the bits that have no name added in
// hex. For 0x46, bits 2 and 4 give HasClip and HasVu while 0x40 is left over, so the result is
// "HasClip HasVu 0x40". A value of 0 gives an empty string.
std::string flagNames(int32_t flags) {
    static const struct {
        int32_t bit;
        const char* name;
    } kFlags[] = {{effFlagsHasEditor, "HasEditor"},
                  {2, "HasClip"},
                  {4, "HasVu"},
                  {8, "CanMono"},
                  {effFlagsCanReplacing, "CanReplacing"},
                  {effFlagsProgramChunks, "ProgramChunks"},
                  {effFlagsIsSynth, "IsSynth"},
                  {effFlagsNoSoundInStop, "NoSoundInStop"},
                  {1024, "ExtIsAsync"},
                  {2048, "ExtHasBuffer"},
                  {effFlagsCanDoubleReplacing, "CanDoubleReplacing"}};
    std::string out;
    int32_t rest = flags;
    for (const auto& f : kFlags) {
        if (flags & f.bit) {
            if (!out.empty()) out += ' ';
            out += f.name;
            // The tests read flags and only the copy is cleared, so what remains after the loop is
            // exactly what the table could not name.
            rest &= ~f.bit;
        }
    }
    if (rest) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "%s0x%X", out.empty() ? "" : " ", static_cast<unsigned>(rest));
        out += hex;
    }
    return out;
}

// Quotes a plug-in text so that control characters cannot disturb the listing.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    // The unsigned type matters: a negative char would be widened and printed by %02X as eight
    // digits instead of two. A tab becomes \x09, and a UTF-8 é becomes \xC3\xA9. Quotes and
    // backslashes are escaped too, so the closing quote stays unambiguous.
    for (unsigned char c : s) {
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Prints the raw result beside the text, because a plug-in may leave the text empty and still
// report success, or the reverse. The limit only decides the remark: a longer text is still
// printed as far as text() read it.
void printText(PluginInstance& p, const char* label, int32_t opcode, int32_t index, size_t limit) {
    bool overrun = false;
    intptr_t result = 0;
    std::string t = p.text(opcode, index, limit, &overrun, &result);
    std::printf("%s: %s (result %ld)%s\n", label, quoted(t).c_str(), static_cast<long>(result),
                overrun ? " [longer than the interface allows]" : "");
}

}  // namespace

// Only queries the plug-in and never resumes it, so no audio is processed. Failures up to create()
// end in failUsage; after that, odd answers are printed and do not change the exit code. The phase
// set before each group of questions is what the crash reporter names if the plug-in fails there.
int infoCommand(const Args& args) {
    if (args.size() != 1) return failUsage("info needs PLUGIN.dll");
    // Declared before p and therefore destroyed after it, so the DLL is still loaded while the
    // instance is torn down.
    PluginLibrary library;
    std::string error;
    if (!library.load(args[0].c_str(), error)) return failUsage(error);
    PluginInstance p(library);
    if (!p.create(error)) return failUsage(error);
    AEffect* e = p.effect();

    // Everything in this group is read straight from the record before effOpen is sent, so it
    // shows what the entry point alone delivered.
    setPhase("info: record");
    std::printf("entry: %s\n", library.entryName());
    std::printf("uniqueID: %s (0x%08X)\n", fourCC(e->uniqueID).c_str(), static_cast<unsigned>(e->uniqueID));
    std::printf("version: %d\n", static_cast<int>(e->version));
    std::printf("flags: 0x%X (%s)\n", static_cast<unsigned>(e->flags), flagNames(e->flags).c_str());
    std::printf("inputs: %d\noutputs: %d\n", static_cast<int>(e->numInputs), static_cast<int>(e->numOutputs));
    std::printf("programs: %d\nparameters: %d\n", static_cast<int>(e->numPrograms),
                static_cast<int>(e->numParams));
    std::printf("initialDelay: %d\n", static_cast<int>(e->initialDelay));
    std::printf("processReplacing: %s\nprocessDoubleReplacing: %s\nprocess: %s\n",
                e->processReplacing ? "yes" : "no", e->processDoubleReplacing ? "yes" : "no",
                e->process ? "yes" : "no");

    setPhase("info: open");
    p.open(44100.0, 512);
    setPhase("info: names");
    std::printf("vstVersion: %ld\n", static_cast<long>(p.dispatch(effGetVstVersion)));
    printText(p, "effectName", effGetEffectName, 0, kVstMaxEffectNameLen);
    printText(p, "productString", effGetProductString, 0, kVstMaxProductStrLen);
    printText(p, "vendorString", effGetVendorString, 0, kVstMaxVendorStrLen);
    std::printf("vendorVersion: %ld\n", static_cast<long>(p.dispatch(effGetVendorVersion)));
    long category = static_cast<long>(p.dispatch(effGetPlugCategory));
    // The number comes from the plug-in, so it is checked before it is used as an index: -1 or 12
    // prints "out of range".
    std::printf("category: %ld (%s)\n", category,
                category >= 0 && category < 12 ? kCategoryNames[category] : "out of range");
    std::printf("tailSize: %ld\n", static_cast<long>(p.dispatch(effGetTailSize)));
    std::printf("editor: %s\n", p.hasFlag(effFlagsHasEditor) ? "yes" : "no");
    // Asked even without the flag: a plug-in without an editor must answer 0 and no rectangle.
    ERect* rect = nullptr;
    // The plug-in hands back a pointer to a rectangle of its own, so nothing is freed here. With
    // left 10 and right 650 the printed width is 640.
    intptr_t rectResult = p.dispatch(effEditGetRect, 0, 0, &rect);
    if (rect)
        std::printf("editorRect: %d x %d at %d,%d (result %ld)\n", rect->right - rect->left,
                    rect->bottom - rect->top, rect->left, rect->top, static_cast<long>(rectResult));
    else
        std::printf("editorRect: none (result %ld)\n", static_cast<long>(rectResult));

    setPhase("info: parameters");
    // A count of zero or less prints no lines. Each text has its own overrun flag because text()
    // overwrites the flag on every call, and a shared one would keep only the last answer.
    for (int32_t i = 0; i < e->numParams; ++i) {
        bool o1 = false, o2 = false, o3 = false;
        std::string name = p.text(effGetParamName, i, kVstMaxParamStrLen, &o1);
        std::string label = p.text(effGetParamLabel, i, kVstMaxParamStrLen, &o2);
        std::string display = p.text(effGetParamDisplay, i, kVstMaxParamStrLen, &o3);
        std::printf("parameter %d: name %s label %s display %s value %.6g automatable %ld%s\n",
                    static_cast<int>(i), quoted(name).c_str(), quoted(label).c_str(), quoted(display).c_str(),
                    static_cast<double>(p.getParameter(i)),
                    static_cast<long>(p.dispatch(effCanBeAutomated, i)),
                    o1 || o2 || o3 ? " [a text longer than the interface's 8 characters]" : "");
    }
    setPhase("info: programs");
    std::printf("currentProgram: %ld\n", static_cast<long>(p.dispatch(effGetProgram)));
    for (int32_t i = 0; i < e->numPrograms; ++i) {
        intptr_t result = 0;
        // The indexed query reads a name without switching the current program. Passing nullptr
        // for the overrun flag means that long names get no remark here.
        std::string name = p.text(effGetProgramNameIndexed, i, kVstMaxProgNameLen, nullptr, &result);
        std::printf("program %d: %s (result %ld)\n", static_cast<int>(i), quoted(name).c_str(),
                    static_cast<long>(result));
    }
    setPhase("info: canDo");
    // By VST convention 1 means yes, -1 means no and 0 means don't know, so the number is printed
    // as it came.
    for (const char* s : kCanDoStrings) std::printf("canDo %s: %ld\n", s, static_cast<long>(p.canDo(s)));
    setPhase("info: close");
    // After effClose the plug-in may have freed its record, so e must not be read from here on.
    p.close();
    return kExitOk;
}

}  // namespace orvane_host
