#pragma once
// The plug-in's ten programs: a name and every parameter's value per program, and
// two ready-made value texts per (program, parameter) so that display requests never
// format on demand. The packed records are also the state chunk.
//
// Record layout: 25 bytes of name (at most 24 characters and a zero; the bytes
// behind the zero are kept as they are), then each parameter's 8-byte slot in table
// order without alignment. A bank chunk is the ten records back to back, no header.
//
// Threads. Values may be set on the audio thread (host automation) and on any other
// thread at the same time, and read anywhere; so:
// - the live value of each (program, parameter) is an aligned atomic double; the
//   packed records are an image of them, brought up to date by getChunk and read
//   back by setChunk. Names and the image are touched only by the dispatcher's
//   operations (names, chunks), which take a mutex; the audio thread never does.
// - each cell's two texts are double-buffered behind a sequence number: a writer
//   formats into the unpublished buffer and publishes it by bumping the number;
//   a reader copies the published buffer and retries when the number moved. The
//   bytes themselves are accessed with relaxed atomics, so no access races.
// - formatting a cell is never waited for: a writer that finds another one busy with
//   the same cell marks it dirty and leaves; the busy one formats again from the
//   newest value before it lets go. Texts therefore always end up matching the last
//   value stored, and nothing here blocks the audio thread or allocates after build.
// Every accessor checks its program and parameter index; outside the tables reads
// answer 0 or an empty text and writes do nothing.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "base/JtArray.h"

class JtParameter;

class JtProgramBank {
public:
    static constexpr int32_t kProgramCount = 10;
    static constexpr int32_t kNameSize = 25;  // 24 characters and a zero
    static constexpr int32_t kNameChars = kNameSize - 1;
    static constexpr int32_t kSlotSize = 8;  // one double, the normalised value
    static constexpr size_t kDisplayTextSize = 276;
    static constexpr size_t kDisplayTextWithUnitSize = 285;
    static constexpr const char* kDefaultProgramName = "Defaults";

    JtProgramBank() = default;
    ~JtProgramBank();
    JtProgramBank(const JtProgramBank&) = delete;
    JtProgramBank& operator=(const JtProgramBank&) = delete;

    // Lays out the records for the table (which must outlive the bank), names every
    // program "Defaults" and writes every default with its texts. False (and an empty
    // bank) when memory runs out or a parameter's slot is not one double.
    // Constructor time only.
    bool build(const JtArray<JtParameter*>& parameters);

    int32_t programCount() const { return programCount_; }
    int32_t parameterCount() const { return parameterCount_; }
    int32_t recordSize() const { return recordSize_; }
    int32_t bankSize() const { return bankSize_; }
    int32_t slotOffset(int32_t parameter) const {
        return validParameter(parameter) ? slotOffsets_[parameter] : -1;
    }
    bool validProgram(int32_t program) const { return program >= 0 && program < programCount_; }
    bool validParameter(int32_t parameter) const { return parameter >= 0 && parameter < parameterCount_; }

    // The stored normalised value (0 outside the tables). Any thread, lock-free.
    double value(int32_t program, int32_t parameter) const;
    // Stores the value and refreshes the cell's texts. Any thread, never blocks.
    void setValue(int32_t program, int32_t parameter, double normalised);

    // Consistent copies of the cached texts into out (size bytes, always terminated;
    // "" outside the tables). Any thread, lock-free.
    void copyDisplayText(int32_t program, int32_t parameter, char* out, size_t size) const;
    void copyDisplayTextWithUnit(int32_t program, int32_t parameter, char* out, size_t size) const;
    void refreshTexts(int32_t program, int32_t parameter);
    void refreshAllTexts();

    // Bounded to 24 characters and a zero; an empty text outside the tables. The
    // writer leaves the bytes behind the new zero as they were (they travel in
    // chunks). Dispatcher threads.
    void getProgramName(int32_t program, char* text) const;
    void setProgramName(int32_t program, const char* text);

    // The packed bytes of one program's record (preset) or of the whole bank, brought
    // up to date first; the pointer stays valid for the bank's life. 0 and a null
    // pointer outside the tables. Dispatcher threads.
    int32_t getChunk(void** data, bool isPreset, int32_t currentProgram);
    // Takes exactly a record (preset) or a bank; any other size, a null pointer or a
    // program outside the tables is refused with 0 and changes nothing. Returns the
    // bytes taken; all texts are refreshed when it took them. Dispatcher threads.
    int32_t setChunk(const void* data, int32_t size, bool isPreset, int32_t currentProgram);

    // The packed image as getChunk last left it (for tests and the chunk pointer).
    const unsigned char* records() const { return records_; }

private:
    struct TextCell;

    void release();
    int32_t cell(int32_t program, int32_t parameter) const { return program * parameterCount_ + parameter; }
    void formatCell(int32_t program, int32_t parameter);
    void copyText(int32_t program, int32_t parameter, bool withUnit, char* out, size_t size) const;
    void imageToValues(int32_t firstProgram, int32_t programs);

    int32_t programCount_ = 0;
    const JtArray<JtParameter*>* parameters_ = nullptr;
    int32_t parameterCount_ = 0;
    int32_t cellCount_ = 0;
    unsigned char* records_ = nullptr;
    int32_t recordSize_ = 0;
    int32_t bankSize_ = 0;
    JtArray<int32_t> slotOffsets_;
    std::atomic<double>* values_ = nullptr;
    TextCell* texts_ = nullptr;
    mutable std::mutex recordsLock_;
};
