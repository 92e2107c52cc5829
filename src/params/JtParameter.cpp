#include "params/JtParameter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/JtText.h"

namespace {

// Slots sit at any byte offset inside packed records.
double loadSlot(const unsigned char* slot) {
    double value = 0.0;
    if (slot) std::memcpy(&value, slot, sizeof value);
    return value;
}

void storeSlot(unsigned char* slot, double value) {
    if (slot) std::memcpy(slot, &value, sizeof value);
}

// A double has at most 1074 digits after the point, so further decimals are zeros, and
// of those a text of size bytes shows fewer than size. Printing no more than that keeps
// every text as the full precision would make it, and the precision well inside an int.
constexpr size_t kDoubleFractionDigits = 1074;
int decimalsToPrint(int32_t decimals, size_t size) {
    if (decimals <= 0) return 0;
    constexpr size_t kRoom = static_cast<size_t>(INT32_MAX) - kDoubleFractionDigits;
    const size_t cap = kDoubleFractionDigits + (size < kRoom ? size : kRoom);
    return static_cast<size_t>(decimals) < cap ? static_cast<int>(decimals) : static_cast<int>(cap);
}

}  // namespace

JtParameter::JtParameter() = default;
JtParameter::~JtParameter() = default;

void JtParameter::setDefaultNormalised(double value) { default_ = value; }
void JtParameter::setDefaultValue(double value) { setDefaultNormalised(toNormalised(value)); }
double JtParameter::getDefaultNormalised() { return default_; }
void JtParameter::setDecimals(int32_t decimals) { decimals_ = decimals; }
bool JtParameter::acceptsText() { return true; }
int32_t JtParameter::storageSize() { return static_cast<int32_t>(sizeof(double)); }

double JtParameter::readNormalised(const unsigned char* slot) { return loadSlot(slot); }
double JtParameter::readQuantised(const unsigned char* slot) { return quantise(loadSlot(slot)); }
double JtParameter::readValue(const unsigned char* slot) { return toValue(loadSlot(slot)); }

void JtParameter::formatValue(char* text, size_t size, const unsigned char* slot) {
    if (!text || size == 0) return;
    double v = readValue(slot);
    if (std::isinf(v)) {
        jtCopyText(text, size, v < 0 ? "-Inf" : "Inf");
        return;
    }
    char format[16];
    std::snprintf(format, sizeof format, "%%.%df", decimalsToPrint(decimals_, size));
    // snprintf cuts at size and always terminates; a very large value is cut, not overrun.
    std::snprintf(text, size, format, v);
}

void JtParameter::formatValueWithUnit(char* text, size_t size, const unsigned char* slot) {
    formatValue(text, size, slot);
    if (!text || size == 0 || unitLabel_[0] == '\0') return;
    jtAppendText(text, size, " ");
    jtAppendText(text, size, unitLabel_);
}

void JtParameter::writeNormalised(unsigned char* slot, double value) { storeSlot(slot, value); }
void JtParameter::writeValue(unsigned char* slot, double value) {
    writeNormalised(slot, toNormalised(value));
}

void JtParameter::parseText(unsigned char* slot, const char* text) { writeValue(slot, jtReadReal(text)); }

void JtParameter::writeDefault(unsigned char* slot) { writeNormalised(slot, default_); }
double JtParameter::quantise(double normalised) { return toNormalised(toValue(normalised)); }

void JtParameter::setShortName(const char* name) { jtCopyText(shortName_, name); }
void JtParameter::setLongName(const char* name) { jtCopyText(longName_, name); }
void JtParameter::setUnitLabel(const char* label) { jtCopyText(unitLabel_, label); }
