/*
 * Copies both names into the object's own arrays, so the caller's strings need not outlive the
 * constructor call.
 */
#include "params/JtFeature.h"

#include "base/JtText.h"

JtFeature::JtFeature(const char* name, const char* typeName, void* value) : value_(value) {
    jtCopyText(name_, name);
    jtCopyText(typeName_, typeName);
}

JtFeature::~JtFeature() = default;

bool JtFeature::hasType(const char* typeName) const { return jtEqualsNoCase(typeName_, typeName); }
