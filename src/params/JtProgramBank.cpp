#include "params/JtProgramBank.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "base/JtText.h"
#include "params/JtParameter.h"

namespace {
const char kEmpty[] = "";

char** allocateTexts(int32_t count, size_t size) {
    char** texts = new (std::nothrow) char*[static_cast<size_t>(count)]();
    if (!texts) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        texts[i] = new (std::nothrow) char[size]();
        if (!texts[i]) {
            for (int32_t k = 0; k < i; ++k) delete[] texts[k];
            delete[] texts;
            return nullptr;
        }
    }
    return texts;
}

void freeTexts(char** texts, int32_t count) {
    if (!texts) return;
    for (int32_t i = 0; i < count; ++i) delete[] texts[i];
    delete[] texts;
}
}  // namespace

JtProgramBank::~JtProgramBank() { release(); }

void JtProgramBank::release() {
    freeTexts(displayText_, cellCount_);
    freeTexts(displayTextWithUnit_, cellCount_);
    displayText_ = nullptr;
    displayTextWithUnit_ = nullptr;
    delete[] records_;
    records_ = nullptr;
    slotOffsets_.clear();
    programCount_ = 0;
    parameters_ = nullptr;
    parameterCount_ = 0;
    cellCount_ = 0;
    recordSize_ = 0;
    bankSize_ = 0;
}

bool JtProgramBank::build(const JtArray<JtParameter*>& parameters) {
    release();
    const int32_t count = parameters.count();
    // Lay the record out first, so a parameter with a nonsensical slot size cannot
    // make the sizes overflow.
    int64_t recordSize = kNameSize;
    for (int32_t j = 0; j < count; ++j) {
        int32_t size = parameters[j] ? parameters[j]->storageSize() : -1;
        if (size < 0) return false;
        recordSize += size;
        if (recordSize * kProgramCount > INT32_MAX) return false;
    }
    for (int32_t j = 0, offset = kNameSize; j < count; ++j) {
        if (!slotOffsets_.append(offset)) {
            release();
            return false;
        }
        offset += parameters[j]->storageSize();
    }

    // release() frees whatever part of the caches exists, by the cell count.
    const int32_t cells = kProgramCount * count;
    cellCount_ = cells;
    displayText_ = allocateTexts(cells, kDisplayTextSize);
    displayTextWithUnit_ = allocateTexts(cells, kDisplayTextWithUnitSize);
    records_ = new (std::nothrow) unsigned char[static_cast<size_t>(recordSize) * kProgramCount]();
    if (!displayText_ || !displayTextWithUnit_ || !records_) {
        release();
        return false;
    }

    programCount_ = kProgramCount;
    parameters_ = &parameters;
    parameterCount_ = count;
    recordSize_ = static_cast<int32_t>(recordSize);
    bankSize_ = recordSize_ * kProgramCount;

    for (int32_t p = 0; p < programCount_; ++p) {
        setProgramName(p, kDefaultProgramName);
        for (int32_t j = 0; j < parameterCount_; ++j) {
            (*parameters_)[j]->writeDefault(slot(p, j));
            refreshTexts(p, j);
        }
    }
    return true;
}

unsigned char* JtProgramBank::record(int32_t program) {
    if (!validProgram(program) || !records_) return nullptr;
    return records_ + static_cast<size_t>(program) * static_cast<size_t>(recordSize_);
}

unsigned char* JtProgramBank::slot(int32_t program, int32_t parameter) {
    unsigned char* r = record(program);
    if (!r || !validParameter(parameter)) return nullptr;
    return r + slotOffsets_[parameter];
}

const unsigned char* JtProgramBank::slot(int32_t program, int32_t parameter) const {
    return const_cast<JtProgramBank*>(this)->slot(program, parameter);
}

const char* JtProgramBank::displayText(int32_t program, int32_t parameter) const {
    if (!validProgram(program) || !validParameter(parameter)) return kEmpty;
    return displayText_[cell(program, parameter)];
}

const char* JtProgramBank::displayTextWithUnit(int32_t program, int32_t parameter) const {
    if (!validProgram(program) || !validParameter(parameter)) return kEmpty;
    return displayTextWithUnit_[cell(program, parameter)];
}

void JtProgramBank::refreshTexts(int32_t program, int32_t parameter) {
    if (!validProgram(program) || !validParameter(parameter)) return;
    JtParameter* param = (*parameters_)[parameter];
    const unsigned char* s = slot(program, parameter);
    const int32_t c = cell(program, parameter);
    param->formatValue(displayText_[c], kDisplayTextSize, s);
    // The larger buffer is filled to the same limit, as every reader expects.
    param->formatValueWithUnit(displayTextWithUnit_[c], kDisplayTextSize, s);
}

void JtProgramBank::refreshAllTexts() {
    for (int32_t p = 0; p < programCount_; ++p)
        for (int32_t j = 0; j < parameterCount_; ++j) refreshTexts(p, j);
}

void JtProgramBank::getProgramName(int32_t program, char* text) const {
    if (!text) return;
    const unsigned char* r = const_cast<JtProgramBank*>(this)->record(program);
    jtCopyText(text, kNameChars + 1, r ? reinterpret_cast<const char*>(r) : kEmpty);
}

void JtProgramBank::setProgramName(int32_t program, const char* text) {
    unsigned char* r = record(program);
    if (!r) return;
    // Only the new characters and their zero are written; what lies behind stays.
    size_t n = jtTextLength(text, kNameChars);
    if (n) std::memcpy(r, text, n);
    r[n] = 0;
}

int32_t JtProgramBank::getChunk(void** data, bool isPreset, int32_t currentProgram) {
    if (!data) return 0;
    *data = nullptr;
    if (!records_) return 0;
    if (isPreset) {
        unsigned char* r = record(currentProgram);
        if (!r) return 0;
        *data = r;
        return recordSize_;
    }
    *data = records_;
    return bankSize_;
}

int32_t JtProgramBank::setChunk(const void* data, int32_t size, bool isPreset, int32_t currentProgram) {
    if (!data || !records_) return 0;
    unsigned char* target = isPreset ? record(currentProgram) : records_;
    const int32_t expected = isPreset ? recordSize_ : bankSize_;
    if (!target || size != expected) return 0;
    std::memmove(target, data, static_cast<size_t>(expected));
    refreshAllTexts();
    return expected;
}
