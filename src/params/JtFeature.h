#pragma once
// A named, typed value the plug-in publishes for its editor: only a name, a type
// name and the address of a variable owned by the plug-in. Controls bind by name,
// check the type name, and keep the location.
//
// Threads: created with the plug-in and never changed; the value behind the location
// is written by the publisher (the audio thread for the tuner) and read by the editor.
#include <cstddef>

class JtFeature {
public:
    static constexpr size_t kNameSize = 65;

    // The type names a feature may carry.
    static constexpr const char* kTypeLong = "long";          // int32_t
    static constexpr const char* kTypeDouble = "double";      // double
    static constexpr const char* kTypeText = "char*";         // const char* (may change between reads)
    static constexpr const char* kTypeHistory = "JtHistory";  // value-history buffer

    // Name and type name are copied with the 64-character bound.
    JtFeature(const char* name, const char* typeName, void* value);
    virtual ~JtFeature();
    JtFeature(const JtFeature&) = delete;
    JtFeature& operator=(const JtFeature&) = delete;

    const char* name() const { return name_; }
    const char* typeName() const { return typeName_; }
    void* value() const { return value_; }
    // Type names compare without regard to letter case.
    bool hasType(const char* typeName) const;

private:
    char name_[kNameSize] = {};
    char typeName_[kNameSize] = {};
    void* value_;
};
