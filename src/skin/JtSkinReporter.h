#pragma once
// Why a skin stops loading, for the people who write skins. The plug-in loads its
// skin without a reporter and stays silent: then nothing below formats or keeps
// anything. A tool that hands parseSkin a reporter hears of every accepted line and
// of the first refused one, with the line's number, its text and the reason.
//
// The reason is noted where the refusal happens (the parser, the factory, a
// resource kind, a control creator) with jtRefuse, which reaches the reporter of
// the parse running on the calling thread. A parse runs on one thread from start
// to end, so the note needs no lock and no parse hears another's.
#include <cstddef>
#include <cstdint>
#include <memory>

class JtSkinReporter {
public:
    enum class LineKind { kSetting, kResource, kControl };
    static constexpr size_t kReasonSize = 256;

    virtual ~JtSkinReporter() = default;
    // lineNumber counts from 1 as a text editor does, blank lines and comment lines
    // included (a line longer than 255 characters is read in pieces that share its
    // number); text is the piece as written, before the comment is cut.
    virtual void lineAccepted(int32_t lineNumber, const char* text, LineKind kind) = 0;
    virtual void lineRefused(int32_t lineNumber, const char* text, const char* reason) = 0;
};

// What jtRefuse answers: null to an operation that returns an object, false to one
// that returns whether it accepted, so either can refuse with `return jtRefuse(...)`.
struct JtRefused {
    template <typename T>
    operator T*() const {
        return nullptr;
    }
    template <typename T, typename D>
    operator std::unique_ptr<T, D>() const {
        return nullptr;
    }
    operator bool() const { return false; }
};

// Notes why the line being loaded is refused, when the parse on this thread has a
// reporter (printf format; the last note before the refusal is the reason).
JtRefused jtRefuse(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True while the parse on this thread has a reporter: work done only to find a
// reason is skipped otherwise.
bool jtRefusalsHeard();

// The parser's side: while it lives, jtRefuse on this thread writes into reason
// (emptied here). Scopes do not nest; the previous listener comes back afterwards.
class JtRefusalScope {
public:
    JtRefusalScope(char* reason, size_t size);
    ~JtRefusalScope();
    JtRefusalScope(const JtRefusalScope&) = delete;
    JtRefusalScope& operator=(const JtRefusalScope&) = delete;

private:
    char* previous_;
    size_t previousSize_;
};
