#include "params/JtProgramBank.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "base/JtText.h"
#include "params/JtParameter.h"

// One cell's two texts, double-buffered (see the header for the protocol).
struct JtProgramBank::TextCell {
    static constexpr int kIdle = 0;
    static constexpr int kFormatting = 1;
    static constexpr int kDirty = 2;  // formatting, and a newer value arrived meanwhile

    std::atomic<uint32_t> sequence{0};  // the published buffer is sequence & 1
    std::atomic<int> state{kIdle};
    char text[2][kDisplayTextSize] = {};
    char textWithUnit[2][kDisplayTextWithUnitSize] = {};
};

namespace {

// Atomic byte copies: a buffer may be read while it is rewritten, and only the
// sequence number decides whether the copy counts. Release stores and acquire loads
// (plain moves on x86) stand in for the usual seqlock fences: a reader that sees any
// new byte also sees the sequence that announced the rewrite, and its final look at
// the sequence cannot move before its reads.
void storeText(char* dst, const char* src, size_t size) {
    size_t i = 0;
    for (; i + 1 < size && src[i] != '\0'; ++i) __atomic_store_n(&dst[i], src[i], __ATOMIC_RELEASE);
    __atomic_store_n(&dst[i], '\0', __ATOMIC_RELEASE);
}

void loadText(char* out, const char* src, size_t size) {
    size_t i = 0;
    for (; i + 1 < size; ++i) {
        char c = __atomic_load_n(&src[i], __ATOMIC_ACQUIRE);
        if (c == '\0') break;
        out[i] = c;
    }
    out[i] = '\0';
}

// A copy takes far less time than formatting a new text, so a reader wins within a
// few attempts even against a writer that never pauses. One that still loses this
// often takes what it copied last: bounded and terminated, at worst being replaced.
constexpr int kReadAttempts = 1024;

double loadDouble(const unsigned char* p) {
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

JtProgramBank::~JtProgramBank() { release(); }

void JtProgramBank::release() {
    delete[] texts_;
    texts_ = nullptr;
    delete[] values_;
    values_ = nullptr;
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
    // Live values are atomic doubles, so every slot must be exactly one; this also
    // keeps the sizes far from overflowing.
    constexpr int32_t kMaxParameters = (INT32_MAX / kProgramCount - kNameSize) / kSlotSize;
    if (count > kMaxParameters) return false;
    for (int32_t j = 0; j < count; ++j)
        if (!parameters[j] || parameters[j]->storageSize() != kSlotSize) return false;
    for (int32_t j = 0; j < count; ++j) {
        if (!slotOffsets_.append(kNameSize + j * kSlotSize)) {
            release();
            return false;
        }
    }

    const int32_t cells = kProgramCount * count;
    const int32_t recordSize = kNameSize + count * kSlotSize;
    records_ = new (std::nothrow) unsigned char[static_cast<size_t>(recordSize) * kProgramCount]();
    values_ = new (std::nothrow) std::atomic<double>[static_cast<size_t>(cells)];
    texts_ = new (std::nothrow) TextCell[static_cast<size_t>(cells)];
    if (!records_ || !values_ || !texts_) {
        release();
        return false;
    }

    programCount_ = kProgramCount;
    parameters_ = &parameters;
    parameterCount_ = count;
    cellCount_ = cells;
    recordSize_ = recordSize;
    bankSize_ = recordSize_ * kProgramCount;

    for (int32_t p = 0; p < programCount_; ++p) {
        setProgramName(p, kDefaultProgramName);
        for (int32_t j = 0; j < parameterCount_; ++j) {
            unsigned char* slot = records_ + static_cast<size_t>(p) * recordSize_ + slotOffsets_[j];
            (*parameters_)[j]->writeDefault(slot);
            values_[cell(p, j)].store(loadDouble(slot));
            refreshTexts(p, j);
        }
    }
    return true;
}

double JtProgramBank::value(int32_t program, int32_t parameter) const {
    if (!validProgram(program) || !validParameter(parameter)) return 0.0;
    return values_[cell(program, parameter)].load();
}

void JtProgramBank::setValue(int32_t program, int32_t parameter, double normalised) {
    if (!validProgram(program) || !validParameter(parameter)) return;
    values_[cell(program, parameter)].store(normalised);
    refreshTexts(program, parameter);
}

void JtProgramBank::refreshTexts(int32_t program, int32_t parameter) {
    if (!validProgram(program) || !validParameter(parameter)) return;
    TextCell& t = texts_[cell(program, parameter)];
    // Become the cell's formatter, or leave the work to the one that already is.
    int state = t.state.load();
    for (;;) {
        if (state == TextCell::kIdle) {
            if (t.state.compare_exchange_weak(state, TextCell::kFormatting)) break;
        } else if (state == TextCell::kFormatting) {
            if (t.state.compare_exchange_weak(state, TextCell::kDirty)) return;
        } else {
            return;
        }
    }
    for (;;) {
        formatCell(program, parameter);
        int formatting = TextCell::kFormatting;
        if (t.state.compare_exchange_strong(formatting, TextCell::kIdle)) return;
        // A newer value came in while we formatted: take it too.
        t.state.store(TextCell::kFormatting);
    }
}

void JtProgramBank::formatCell(int32_t program, int32_t parameter) {
    TextCell& t = texts_[cell(program, parameter)];
    JtParameter* param = (*parameters_)[parameter];
    unsigned char slot[kSlotSize];
    const double v = values_[cell(program, parameter)].load();
    std::memcpy(slot, &v, sizeof v);
    char text[kDisplayTextSize];
    char withUnit[kDisplayTextWithUnitSize];
    param->formatValue(text, kDisplayTextSize, slot);
    // The larger buffer is filled to the same limit, as every reader expects.
    param->formatValueWithUnit(withUnit, kDisplayTextSize, slot);

    const uint32_t sequence = t.sequence.load(std::memory_order_relaxed);
    const uint32_t back = (sequence + 1) & 1;
    storeText(t.text[back], text, kDisplayTextSize);
    storeText(t.textWithUnit[back], withUnit, kDisplayTextWithUnitSize);
    t.sequence.store(sequence + 1, std::memory_order_release);
}

void JtProgramBank::copyText(int32_t program, int32_t parameter, bool withUnit, char* out,
                             size_t size) const {
    if (!out || size == 0) return;
    out[0] = '\0';
    if (!validProgram(program) || !validParameter(parameter)) return;
    const TextCell& t = texts_[cell(program, parameter)];
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        const uint32_t before = t.sequence.load(std::memory_order_acquire);
        const char* published = withUnit ? t.textWithUnit[before & 1] : t.text[before & 1];
        loadText(out, published, size);
        if (t.sequence.load(std::memory_order_relaxed) == before) return;
    }
}

void JtProgramBank::copyDisplayText(int32_t program, int32_t parameter, char* out, size_t size) const {
    copyText(program, parameter, false, out, size);
}

void JtProgramBank::copyDisplayTextWithUnit(int32_t program, int32_t parameter, char* out,
                                            size_t size) const {
    copyText(program, parameter, true, out, size);
}

void JtProgramBank::refreshAllTexts() {
    for (int32_t p = 0; p < programCount_; ++p)
        for (int32_t j = 0; j < parameterCount_; ++j) refreshTexts(p, j);
}

void JtProgramBank::getProgramName(int32_t program, char* text) const {
    if (!text) return;
    std::lock_guard<std::mutex> hold(recordsLock_);
    if (!validProgram(program)) {
        *text = '\0';
        return;
    }
    jtCopyText(text, kNameChars + 1,
               reinterpret_cast<const char*>(records_ + static_cast<size_t>(program) * recordSize_));
}

void JtProgramBank::setProgramName(int32_t program, const char* text) {
    if (!validProgram(program)) return;
    std::lock_guard<std::mutex> hold(recordsLock_);
    unsigned char* r = records_ + static_cast<size_t>(program) * recordSize_;
    // Only the new characters and their zero are written; what lies behind stays.
    size_t n = jtTextLength(text, kNameChars);
    if (n) std::memcpy(r, text, n);
    r[n] = 0;
}

int32_t JtProgramBank::getChunk(void** data, bool isPreset, int32_t currentProgram) {
    if (!data) return 0;
    *data = nullptr;
    if (!records_ || (isPreset && !validProgram(currentProgram))) return 0;
    const int32_t first = isPreset ? currentProgram : 0;
    const int32_t programs = isPreset ? 1 : programCount_;
    std::lock_guard<std::mutex> hold(recordsLock_);
    for (int32_t p = first; p < first + programs; ++p) {
        unsigned char* r = records_ + static_cast<size_t>(p) * recordSize_;
        for (int32_t j = 0; j < parameterCount_; ++j) {
            const double v = values_[cell(p, j)].load();
            std::memcpy(r + slotOffsets_[j], &v, sizeof v);
        }
    }
    *data = records_ + static_cast<size_t>(first) * recordSize_;
    return isPreset ? recordSize_ : bankSize_;
}

void JtProgramBank::imageToValues(int32_t firstProgram, int32_t programs) {
    for (int32_t p = firstProgram; p < firstProgram + programs; ++p) {
        const unsigned char* r = records_ + static_cast<size_t>(p) * recordSize_;
        for (int32_t j = 0; j < parameterCount_; ++j)
            values_[cell(p, j)].store(loadDouble(r + slotOffsets_[j]));
    }
}

int32_t JtProgramBank::setChunk(const void* data, int32_t size, bool isPreset, int32_t currentProgram) {
    if (!data || !records_) return 0;
    if (isPreset && !validProgram(currentProgram)) return 0;
    const int32_t expected = isPreset ? recordSize_ : bankSize_;
    if (size != expected) return 0;
    const int32_t first = isPreset ? currentProgram : 0;
    {
        std::lock_guard<std::mutex> hold(recordsLock_);
        // memmove: a host may hand back the very pointer getChunk gave it.
        std::memmove(records_ + static_cast<size_t>(first) * recordSize_, data,
                     static_cast<size_t>(expected));
        imageToValues(first, isPreset ? 1 : programCount_);
    }
    refreshAllTexts();
    return expected;
}
