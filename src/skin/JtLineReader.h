#pragma once
// Line reader and tokenizer shared by the skin text and the skin font
// descriptions. Fixed buffers: a 2048-byte read buffer, one 255-character line
// and 32 token slots pointing into it; tokens are never copied. Runs on the
// skin-loading thread; allocates nothing after construction, never locks.
#include <cstddef>
#include <cstdint>

class JtStream;

// Decimal integer of a skin token: optional sign, then digits up to the first
// other character; no digits reads as 0 ("1.0" is 1, "abc" is 0). Values beyond
// the 32-bit range saturate instead of overflowing.
int32_t readSkinInteger(const char* token);

class JtLineReader {
public:
    static constexpr size_t kReadBufferSize = 2048;
    static constexpr size_t kMaxLineLength = 255;
    static constexpr int32_t kTokenSlots = 32;

    // The stream is borrowed and may be null (then there are no lines).
    explicit JtLineReader(JtStream* stream);
    JtLineReader(const JtLineReader&) = delete;
    JtLineReader& operator=(const JtLineReader&) = delete;

    // First fill of the read buffer; false when the stream is missing, not open or
    // delivers nothing, i.e. there are no lines.
    bool start();

    // False once the end was reached; otherwise fills the line (possibly empty).
    // Lines longer than 255 characters come out in pieces of at most 255.
    bool readLine();

    // Cuts the line at its first '#' and splits it in place into tokens.
    // Returns false when the line holds more tokens than slots; the first 32 are
    // kept and nothing beyond the last slot is written, but such a line must be
    // refused by the caller.
    bool tokenize();

    const char* line() const { return line_; }
    // Number of the line last read as a text editor counts it, from 1: every CR LF,
    // lone LF or lone CR ends a line, blank ones included; the pieces of a line longer
    // than 255 characters share its number.
    int32_t lineNumber() const { return lineNumber_; }
    int32_t tokenCount() const { return count_; }
    // Null for an index outside [0, tokenCount).
    const char* token(int32_t i) const { return (i >= 0 && i < count_) ? tokens_[i] : nullptr; }
    bool overflowed() const { return overflow_; }

private:
    // Next byte without consuming it, refilling as needed; -1 at the end.
    int peek();
    void refill();

    JtStream* stream_;
    unsigned char buffer_[kReadBufferSize];
    size_t fill_ = 0;
    size_t position_ = 0;
    bool end_ = false;
    char line_[kMaxLineLength + 1];
    const char* tokens_[kTokenSlots];
    int32_t count_ = 0;
    bool overflow_ = false;
    int32_t lineNumber_ = 0;
    int32_t nextLineNumber_ = 1;
};
