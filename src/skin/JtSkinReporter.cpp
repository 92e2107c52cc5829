/*
 * Routes refusal reasons into a buffer the thread's current scope lends; without one, jtRefuse
 * formats nothing.
 */
#include "skin/JtSkinReporter.h"

#include <cstdarg>
#include <cstdio>

namespace {
struct Listener {
    char* reason = nullptr;
    size_t size = 0;
};
thread_local Listener tListener;
}  // namespace

JtRefused jtRefuse(const char* format, ...) {
    if (!tListener.reason || tListener.size == 0 || !format) return {};
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(tListener.reason, tListener.size, format, args);
    va_end(args);
    // Formatting failed: empty the reason rather than leave unspecified text. Overlong text is
    // merely truncated.
    if (n < 0) tListener.reason[0] = '\0';
    return {};
}

bool jtRefusalsHeard() { return tListener.reason != nullptr; }

JtRefusalScope::JtRefusalScope(char* reason, size_t size)
    : previous_(tListener.reason), previousSize_(tListener.size) {
    if (reason && size > 0) reason[0] = '\0';
    // A zero size drops the pointer too, keeping jtRefusalsHeard, which tests only that, in step.
    tListener.reason = size > 0 ? reason : nullptr;
    tListener.size = size;
}

JtRefusalScope::~JtRefusalScope() {
    tListener.reason = previous_;
    tListener.size = previousSize_;
}
