/*
 * Reads a byte stream as lines and cuts each line into tokens. After start, the caller pairs each
 * readLine with a tokenize; peek refills the read buffer when it runs out, so a line may span two
 * fills. Tokens point into the line buffer, so the next readLine overwrites their text.
 */
#include "skin/JtLineReader.h"

#include <cstring>

#include "skin/JtStream.h"

namespace {
constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
inline bool isSeparator(char c) { return c == ' ' || c == '\t'; }
}  // namespace

int32_t readSkinInteger(const char* token) {
    if (!token) return 0;
    const char* p = token;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Holding the value at 2^31 in each step keeps the multiplication within 64 bits and still
        // lets -2147483648 come out exactly; the positive side is cut to 2147483647 below.
        if (value > INT64_C(0x80000000)) value = INT64_C(0x80000000);
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

JtLineReader::JtLineReader(JtStream* stream) : stream_(stream) {
    line_[0] = '\0';
    std::memset(tokens_, 0, sizeof tokens_);
}

void JtLineReader::refill() {
    position_ = 0;
    fill_ = 0;
    if (stream_ && stream_->isOpen()) fill_ = stream_->read(buffer_, kReadBufferSize);
    if (fill_ > kReadBufferSize) fill_ = kReadBufferSize;  // a stream must not claim more than it got
    // An empty read ends the reader for good, as nothing clears end_.
    if (fill_ == 0) end_ = true;
}

bool JtLineReader::start() {
    refill();
    return !end_;
}

int JtLineReader::peek() {
    if (end_) return -1;
    if (position_ >= fill_) {
        refill();
        if (end_) return -1;
    }
    return buffer_[position_];
}

bool JtLineReader::readLine() {
    if (end_) return false;
    lineNumber_ = nextLineNumber_;
    size_t length = 0;
    while (length < kMaxLineLength) {
        const int c = peek();
        if (c < 0 || c == kCarriageReturn || c == kLineFeed) break;
        line_[length++] = static_cast<char>(c);
        ++position_;
    }
    line_[length] = '\0';
    bool afterCarriageReturn = false;
    for (int c = peek(); c == kCarriageReturn || c == kLineFeed; c = peek()) {
        // The LF of a CR LF pair ends no further line. Saturates rather than wraps for
        // texts of more than 2^31 lines, which only a stream without end can deliver.
        if (!(c == kLineFeed && afterCarriageReturn) && nextLineNumber_ < INT32_MAX) ++nextLineNumber_;
        afterCarriageReturn = c == kCarriageReturn;
        ++position_;
    }
    count_ = 0;
    return true;
}

bool JtLineReader::tokenize() {
    count_ = 0;
    overflow_ = false;
    std::memset(tokens_, 0, sizeof tokens_);
    // The cut comes before quotes are looked at, so a # inside quotes also ends the line.
    if (char* hash = std::strchr(line_, '#')) *hash = '\0';
    char* p = line_;
    for (;;) {
        while (isSeparator(*p)) ++p;
        if (*p == '\0') break;
        char* start;
        if (*p == '"') {
            start = ++p;
            while (*p != '\0' && *p != '"') ++p;
        } else {
            start = p;
            while (*p != '\0' && !isSeparator(*p)) ++p;
        }
        // Noted before the separator or closing quote is overwritten, because stepping past the
        // line's own terminator would read beyond the text.
        const bool atEnd = *p == '\0';
        *p = '\0';
        if (count_ == kTokenSlots) {
            overflow_ = true;
            break;
        }
        tokens_[count_++] = start;
        if (atEnd) break;
        ++p;
    }
    return !overflow_;
}
