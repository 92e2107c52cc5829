#pragma once
// Describes one host parameter: names, unit, display precision, default, and the
// mapping between the host's normalised 0..1 and the plain value. The values
// themselves live in the program bank; every reader and writer gets the address of
// the parameter's value slot, which may sit at any byte offset (records are packed),
// so slots are only ever touched with memcpy.
//
// Threads: descriptors never change after the plug-in's constructor; slot readers
// and writers run on whichever thread asks and neither allocate nor lock.
#include <cstddef>
#include <cstdint>

class JtParameter {
public:
    static constexpr size_t kShortNameSize = 9;
    static constexpr size_t kLongNameSize = 65;
    static constexpr size_t kUnitLabelSize = 9;

    JtParameter();
    virtual ~JtParameter();
    JtParameter(const JtParameter&) = delete;
    JtParameter& operator=(const JtParameter&) = delete;

    virtual void setDefaultNormalised(double value);
    virtual void setDefaultValue(double value);
    virtual double getDefaultNormalised();
    virtual void setDecimals(int32_t decimals);
    virtual bool acceptsText();
    virtual int32_t storageSize();
    virtual double readNormalised(const unsigned char* slot);
    virtual double readQuantised(const unsigned char* slot);
    virtual double readValue(const unsigned char* slot);
    // Both write at most size bytes, always zero-terminated (when size > 0).
    virtual void formatValue(char* text, size_t size, const unsigned char* slot);
    virtual void formatValueWithUnit(char* text, size_t size, const unsigned char* slot);
    virtual void writeNormalised(unsigned char* slot, double value);
    virtual void writeValue(unsigned char* slot, double value);
    // "Inf" / "-Inf" (any case), else the decimal number at the start of the text
    // (none gives 0); a null text reads as empty.
    virtual void parseText(unsigned char* slot, const char* text);
    virtual void writeDefault(unsigned char* slot);
    virtual double toValue(double normalised) = 0;
    virtual double toNormalised(double value) = 0;
    virtual double quantise(double normalised);

    // Texts are cut to their fields' bounds.
    void setShortName(const char* name);
    void setLongName(const char* name);
    void setUnitLabel(const char* label);
    const char* shortName() const { return shortName_; }
    const char* longName() const { return longName_; }
    const char* unitLabel() const { return unitLabel_; }
    int32_t decimals() const { return decimals_; }

private:
    char shortName_[kShortNameSize] = {};
    char longName_[kLongNameSize] = {};
    char unitLabel_[kUnitLabelSize] = {};
    int32_t decimals_ = 0;
    double default_ = 0.0;
};
