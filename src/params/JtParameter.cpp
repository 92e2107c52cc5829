#include "params/JtParameter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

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

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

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

double jtReadLeadingDecimal(const char* text) {
    if (!text) return 0.0;
    const char* p = text;
    while (isBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    const char* numberStart = p;
    size_t digits = 0;
    while (isDigit(*p)) ++p, ++digits;
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) ++p, ++digits;
    }
    if (digits == 0) return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (isDigit(*q)) {
            while (isDigit(*q)) ++q;
            p = q;
        }
    }
    // from_chars takes no sign '+' and ignores the locale, which a host may have changed.
    double value = 0.0;
    auto result = std::from_chars(numberStart, p, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Either overflow or underflow: tell them apart by the exponent's sign.
        const char* e = numberStart;
        while (e < p && *e != 'e' && *e != 'E') ++e;
        bool tiny = e < p && e[1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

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

void JtParameter::parseText(unsigned char* slot, const char* text) {
    double v;
    if (jtEqualsNoCase(text, "-Inf"))
        v = -std::numeric_limits<double>::infinity();
    else if (jtEqualsNoCase(text, "Inf"))
        v = std::numeric_limits<double>::infinity();
    else
        v = jtReadLeadingDecimal(text);
    writeValue(slot, v);
}

void JtParameter::writeDefault(unsigned char* slot) { writeNormalised(slot, default_); }
double JtParameter::quantise(double normalised) { return toNormalised(toValue(normalised)); }

void JtParameter::setShortName(const char* name) { jtCopyText(shortName_, name); }
void JtParameter::setLongName(const char* name) { jtCopyText(longName_, name); }
void JtParameter::setUnitLabel(const char* label) { jtCopyText(unitLabel_, label); }
