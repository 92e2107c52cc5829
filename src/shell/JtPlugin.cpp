/*
 * Answers host requests by passing them to the parameter objects and the program bank. A value
 * change loads the current program's value into a slot on the stack, lets the parameter rewrite
 * it, stores the result in the bank and then runs the change hooks. Numeric reads use such a slot
 * too, while value texts are copied from the bank's cache. The table-building functions record a
 * failure in complete_, which isComplete reports to the creator.
 */
#include "shell/JtPlugin.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/JtText.h"

namespace {
// Host text buffers by what each request promises to hold: the characters and a zero.
constexpr size_t kParamTextChars = kVstMaxParamStrLen;
constexpr size_t kDisplayChars = 32;  // the host's display text holds 33 bytes
// 29 characters, three dots and the zero fill the 33 bytes exactly.
constexpr size_t kDisplayCutChars = 29;

// Copies a name into a host buffer of chars + 1 bytes; false for no name, leaving
// the host's text untouched.
bool copyName(char* text, size_t chars, const char* name) {
    if (!text || !name) return false;
    jtCopyText(text, chars + 1, name);
    return true;
}
}  // namespace

JtPlugin::JtPlugin(audioMasterCallback host, VstInt32 programs, VstInt32 params)
    : AudioEffectX(host, programs, params) {}

JtPlugin::~JtPlugin() {
    // The editor goes first, while the tables its controls and text entry refer to
    // still exist (a host may close the effect with the editor still open).
    detachEditorHooks();
    setEditor(nullptr);
    for (JtParameter* p : parameters_) delete p;
    for (JtFeature* f : features_) delete f;
}

// A null argument, as new (std::nothrow) gives when memory runs out, takes the same path as a
// failed append, since deleting null does nothing. complete_ is not set back to true, so one
// failure counts even if later appends succeed. After false the caller must not use the pointer
// again.
bool JtPlugin::addParameter(JtParameter* parameter) {
    if (parameter && parameters_.append(parameter)) return true;
    delete parameter;
    complete_ = false;
    return false;
}

bool JtPlugin::buildBank() {
    if (bank_.build(parameters_)) return true;
    complete_ = false;
    return false;
}

bool JtPlugin::addFeature(JtFeature* feature) {
    if (feature && features_.append(feature)) return true;
    delete feature;
    complete_ = false;
    return false;
}

// A command's number is its position in append order, the same number findCommandIndex returns.
// Nothing is deleted on failure because the text is only borrowed.
bool JtPlugin::addCommandName(const char* name) {
    if (name && commandNames_.append(name)) return true;
    complete_ = false;
    return false;
}

// --- the editor

void JtPlugin::attachEditor(AEffEditor* newEditor, const EditorHooks* hooks) {
    // With the hooks cleared first, a thread that loads them during the exchange finds null and
    // skips the call. The editor is stored before the new hooks, so whoever sees those through an
    // acquire load also sees the editor that belongs to them.
    hooks_.store(nullptr, std::memory_order_release);
    setEditor(newEditor);
    hookedEditor_.store(newEditor, std::memory_order_release);
    hooks_.store(hooks, std::memory_order_release);
}

void JtPlugin::updateEditor() {
    // The pointer is loaded once: a detach between the test and the call cannot turn it into null.
    // A hooks object may leave update null.
    const EditorHooks* hooks = hooks_.load(std::memory_order_acquire);
    if (hooks && hooks->update) hooks->update(hookedEditor_.load(std::memory_order_acquire));
}

// --- lookups

int32_t JtPlugin::findParameterIndex(const char* name) const {
    // Both limits match validParameter, so an index found here is accepted by the value functions.
    for (int32_t i = 0; i < numParams && i < parameters_.count(); ++i)
        if (jtEqualsNoCase(parameters_[i]->shortName(), name)) return i;
    return -1;
}

int32_t JtPlugin::findCommandIndex(const char* name) const {
    for (int32_t i = 0; i < commandNames_.count(); ++i)
        if (jtEqualsNoCase(commandNames_[i], name)) return i;
    return -1;
}

JtFeature* JtPlugin::findFeature(const char* name) const {
    for (JtFeature* f : features_)
        if (jtEqualsNoCase(f->name(), name)) return f;
    return nullptr;
}

// --- values

double JtPlugin::readThrough(int32_t index, double (JtParameter::*reader)(const unsigned char*)) const {
    if (!validParameter(index)) return 0.0;
    unsigned char slot[JtProgramBank::kSlotSize];
    const double stored = bank_.value(currentProgram(), index);
    // The parameter reads a private copy of the bytes, so a value stored meanwhile by another
    // thread cannot change it halfway through.
    std::memcpy(slot, &stored, sizeof stored);
    return (parameters_[index]->*reader)(slot);
}

// Runs write on a copy of the parameter's slot and stores what it leaves there. The program number
// is read once, so the load and the store address the same cell. The slot starts with the present
// value, so a writer that leaves it alone, such as a parser refusing its text, stores that value
// again, and the hooks still run. When two threads write the same cell, the later store stays.
template <typename Write>
void JtPlugin::writeThrough(int32_t index, Write write) {
    if (!validParameter(index)) return;
    const int32_t program = currentProgram();
    unsigned char slot[JtProgramBank::kSlotSize];
    const double before = bank_.value(program, index);
    std::memcpy(slot, &before, sizeof before);
    write(parameters_[index], slot);
    double after;
    std::memcpy(&after, slot, sizeof after);
    bank_.setValue(program, index, after);
    // The hooks come after the store because an effect re-reads its values in them: first the one
    // for this index, then the general one.
    onParameterChanged(index);
    onParametersChanged(false);
}

void JtPlugin::setParameterValue(int32_t index, double normalised) {
    writeThrough(index,
                 [normalised](JtParameter* p, unsigned char* slot) { p->writeNormalised(slot, normalised); });
}

void JtPlugin::setParameterFromText(int32_t index, const char* text) {
    writeThrough(index, [text](JtParameter* p, unsigned char* slot) { p->parseText(slot, text); });
}

double JtPlugin::readNormalised(int32_t index) const {
    return readThrough(index, &JtParameter::readNormalised);
}
double JtPlugin::readQuantised(int32_t index) const {
    return readThrough(index, &JtParameter::readQuantised);
}
double JtPlugin::readValue(int32_t index) const { return readThrough(index, &JtParameter::readValue); }

void JtPlugin::copyParameterText(int32_t index, char* out, size_t size) const {
    if (!validParameter(index)) {
        if (out && size) *out = '\0';
        return;
    }
    bank_.copyDisplayText(currentProgram(), index, out, size);
}

void JtPlugin::copyParameterTextWithUnit(int32_t index, char* out, size_t size) const {
    if (!validParameter(index)) {
        if (out && size) *out = '\0';
        return;
    }
    bank_.copyDisplayTextWithUnit(currentProgram(), index, out, size);
}

// --- host requests

void JtPlugin::suspend() { resetProcessing(); }

void JtPlugin::resume() {
    resetProcessing();
    AudioEffectX::resume();
}

void JtPlugin::setParameter(VstInt32 index, float value) {
    setParameterValue(index, static_cast<double>(value));
}

float JtPlugin::getParameter(VstInt32 index) {
    double v = readNormalised(index);
    // A stored double beyond float's range (a chunk may hold anything) would make the
    // narrowing undefined; it reads as the infinity the hardware would give.
    if (v > static_cast<double>(FLT_MAX)) return std::numeric_limits<float>::infinity();
    if (v < -static_cast<double>(FLT_MAX)) return -std::numeric_limits<float>::infinity();
    // NaN fails both comparisons above and stays NaN through this cast.
    return static_cast<float>(v);
}

void JtPlugin::setProgram(VstInt32 program) {
    // Of ten programs, 9 is accepted and 10 refused. After a failed build the bank is empty, so
    // validProgram refuses every number.
    if (program >= 0 && program < numPrograms && bank_.validProgram(program)) curProgram = program;
    onParametersChanged(false);
}

void JtPlugin::setProgramName(const char* name) {
    const int32_t program = currentProgram();
    if (program >= 0 && program < numPrograms) bank_.setProgramName(program, name);
}

void JtPlugin::getProgramName(char* name) { bank_.getProgramName(currentProgram(), name); }

bool JtPlugin::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text) {
    if (!text) return false;
    // The bank checks the index itself: an invalid one yields an empty text here and false below.
    bank_.getProgramName(index, text);
    return bank_.validProgram(index);
}

void JtPlugin::getParameterLabel(VstInt32 index, char* label) {
    if (!label) return;
    // An invalid index clears the label, so the host does not go on showing an old one. The buffer
    // must hold kParamTextChars + 1 bytes.
    jtCopyText(label, kParamTextChars + 1, validParameter(index) ? parameters_[index]->unitLabel() : "");
}

void JtPlugin::getParameterName(VstInt32 index, char* text) {
    if (!text) return;
    jtCopyText(text, kParamTextChars + 1, validParameter(index) ? parameters_[index]->shortName() : "");
}

void JtPlugin::getParameterDisplay(VstInt32 index, char* text) {
    if (!text) return;
    char cached[JtProgramBank::kDisplayTextSize];
    copyParameterText(index, cached, sizeof cached);
    // A text of 31 characters is copied whole; one of 32 is already shortened.
    if (jtTextLength(cached, kDisplayChars) < kDisplayChars) {
        jtCopyText(text, kDisplayChars + 1, cached);
        return;
    }
    // At least 32 characters are present here, so these 29 contain no zero.
    std::memcpy(text, cached, kDisplayCutChars);
    // The count of 4 includes the closing zero.
    std::memcpy(text + kDisplayCutChars, "...", 4);
}

VstInt32 JtPlugin::getChunk(void** data, bool isPreset) {
    return bank_.getChunk(data, isPreset, currentProgram());
}

// With 4 parameters a record is 25 + 4 * 8 = 57 bytes and a bank 570; the bank takes no other
// sizes.
VstInt32 JtPlugin::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    VstInt32 taken = bank_.setChunk(data, byteSize, isPreset, currentProgram());
    // A refused chunk changed nothing, so no hook runs. An accepted one calls only the general
    // hook, not onParameterChanged for each index.
    if (taken == 0) return 0;
    onParametersChanged(false);
    return taken;
}

bool JtPlugin::string2parameter(VstInt32 index, const char* text) {
    if (!validParameter(index)) return false;
    bool accepts = parameters_[index]->acceptsText();
    if (accepts && text) setParameterFromText(index, text);
    // True means the parameter takes text input, not that this text could be parsed.
    return accepts;
}

VstInt32 JtPlugin::answerCanDo(const CanDoAnswer* table, size_t count, const char* text) {
    if (!text) return 0;
    // The first matching entry decides if a text is listed twice.
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(table[i].text, text) == 0) return table[i].answer;
    return 0;
}

// The base pluginName answers null, so an effect that does not override it reports false here; the
// vendor and product requests work alike.
bool JtPlugin::getEffectName(char* name) { return copyName(name, kVstMaxEffectNameLen, pluginName()); }

bool JtPlugin::getVendorString(char* text) { return copyName(text, kVstMaxVendorStrLen, vendorName()); }

bool JtPlugin::getProductString(char* text) { return copyName(text, kVstMaxProductStrLen, productName()); }
