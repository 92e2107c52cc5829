#pragma once
// The plug-in's ten programs: a name and every parameter's value per program,
// packed into one buffer of fixed-size records that is also the state chunk, plus
// two ready-made value texts per (program, parameter) so that display requests
// never format on demand.
//
// Record layout: 25 bytes of name (at most 24 characters and a zero; the bytes
// behind the zero are kept as they are), then each parameter's slot in table order
// without alignment. A bank chunk is the ten records back to back, no header.
//
// Threads: built once on the constructing thread; slots and texts are then
// rewritten in place by whichever thread changes a value or restores a chunk, and
// read by display requests and the editor. Nothing here allocates after build or
// locks. Every accessor taking a program or parameter index checks it and answers
// a null slot / empty text outside the tables.
#include <cstddef>
#include <cstdint>

#include "base/JtArray.h"

class JtParameter;

class JtProgramBank {
public:
    static constexpr int32_t kProgramCount = 10;
    static constexpr int32_t kNameSize = 25;  // 24 characters and a zero
    static constexpr int32_t kNameChars = kNameSize - 1;
    static constexpr size_t kDisplayTextSize = 276;
    static constexpr size_t kDisplayTextWithUnitSize = 285;
    static constexpr const char* kDefaultProgramName = "Defaults";

    JtProgramBank() = default;
    ~JtProgramBank();
    JtProgramBank(const JtProgramBank&) = delete;
    JtProgramBank& operator=(const JtProgramBank&) = delete;

    // Lays out the records for the table (which must outlive the bank), names every
    // program "Defaults" and writes every default with its texts. False (and an
    // empty bank) when memory runs out.
    bool build(const JtArray<JtParameter*>& parameters);

    int32_t programCount() const { return programCount_; }
    int32_t parameterCount() const { return parameterCount_; }
    int32_t recordSize() const { return recordSize_; }
    int32_t bankSize() const { return bankSize_; }
    bool validProgram(int32_t program) const { return program >= 0 && program < programCount_; }
    bool validParameter(int32_t parameter) const { return parameter >= 0 && parameter < parameterCount_; }

    unsigned char* records() { return records_; }
    const unsigned char* records() const { return records_; }
    // Null outside the tables.
    unsigned char* record(int32_t program);
    unsigned char* slot(int32_t program, int32_t parameter);
    const unsigned char* slot(int32_t program, int32_t parameter) const;

    // The cached texts; "" outside the tables.
    const char* displayText(int32_t program, int32_t parameter) const;
    const char* displayTextWithUnit(int32_t program, int32_t parameter) const;
    void refreshTexts(int32_t program, int32_t parameter);
    void refreshAllTexts();

    // Bounded to 24 characters and a zero; an empty text outside the tables. The
    // writer leaves the bytes behind the new zero as they were (they travel in chunks).
    void getProgramName(int32_t program, char* text) const;
    void setProgramName(int32_t program, const char* text);

    // The bytes of one program's record (preset) or of the whole bank; the pointer
    // stays valid for the bank's life. 0 and a null pointer outside the tables.
    int32_t getChunk(void** data, bool isPreset, int32_t currentProgram);
    // Copies exactly a record (preset) or a bank; any other size, a null pointer or
    // a program outside the tables is refused with 0 and changes nothing. Returns
    // the bytes taken. Refreshes all texts when it took the bytes.
    int32_t setChunk(const void* data, int32_t size, bool isPreset, int32_t currentProgram);

private:
    void release();
    int32_t cell(int32_t program, int32_t parameter) const { return program * parameterCount_ + parameter; }

    int32_t programCount_ = 0;
    const JtArray<JtParameter*>* parameters_ = nullptr;
    int32_t parameterCount_ = 0;
    int32_t cellCount_ = 0;
    unsigned char* records_ = nullptr;
    int32_t recordSize_ = 0;
    int32_t bankSize_ = 0;
    JtArray<int32_t> slotOffsets_;
    char** displayText_ = nullptr;
    char** displayTextWithUnit_ = nullptr;
};
