#include "image/Inflater.h"

#include <cstring>

#include "image/PngDecoder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the bit reader loads little-endian words"
#endif

namespace jt {
namespace image {
namespace {

// A table entry packs: bits 0-4 the code length to consume (for a subtable link:
// the primary bits), bits 8-11 the extra bits of the symbol (for a link: the
// subtable bits), bits 12-15 the kind, bits 16-31 the value (literal, length or
// distance base, plain symbol, link offset, or for a bit string that is no code
// the length of its shortest prefix that no code starts with).
// A pair entry holds two literals whose codes together fit the first level: bits 0-4
// their total length, bits 8-11 the first one's, bits 16-23 and 24-31 the literals.
enum : uint32_t {
    kKindLiteral = 0u << 12,
    kKindLiteralPair = 1u << 12,
    kKindLength = 2u << 12,
    kKindEnd = 3u << 12,
    kKindIgnore = 4u << 12,
    kKindLink = 5u << 12,
    kKindInvalid = 6u << 12,
    kKindBadDistance = 7u << 12,
    kKindDistance = 8u << 12,
    kKindPlain = 9u << 12,
    kKindMask = 15u << 12,
};

constexpr uint32_t entry(uint32_t kind, uint32_t extra, uint32_t value) {
    return kind | (extra << 8) | (value << 16);
}
inline uint32_t entryLength(uint32_t e) { return e & 31u; }
inline uint32_t entryExtra(uint32_t e) { return (e >> 8) & 15u; }
inline uint32_t entryValue(uint32_t e) { return e >> 16; }
inline bool entryIsLiterals(uint32_t e) { return (e & kKindMask) <= kKindLiteralPair; }

constexpr int kMaxCodeBits = 15;
constexpr int kLitPrimaryBits = 10;
constexpr int kDistPrimaryBits = 8;
constexpr int kPrecodePrimaryBits = 7;
constexpr int kLitSymbols = 288;
constexpr int kDistSymbols = 32;
constexpr int kPrecodeSymbols = 19;
// Each primary slot that leads to longer codes gets a subtable of at most
// 2^(15 - primary bits) entries, and there are at most as many such slots as symbols.
constexpr size_t kLitTableSize =
    (size_t{1} << kLitPrimaryBits) + kLitSymbols * (size_t{1} << (15 - kLitPrimaryBits));
constexpr size_t kDistTableSize =
    (size_t{1} << kDistPrimaryBits) + kDistSymbols * (size_t{1} << (15 - kDistPrimaryBits));
constexpr size_t kPrecodeTableSize = size_t{1} << kPrecodePrimaryBits;

const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
const uint8_t kPrecodeOrder[kPrecodeSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                11, 4,  12, 3, 13, 2, 14, 1, 15};

struct SymbolEntries {
    uint32_t lit[kLitSymbols];
    uint32_t dist[kDistSymbols];
    uint32_t precode[kPrecodeSymbols];
    SymbolEntries() {
        for (uint32_t s = 0; s < 256; ++s) lit[s] = entry(kKindLiteral, 0, s);
        lit[256] = entry(kKindEnd, 0, 0);
        for (uint32_t s = 257; s < 286; ++s)
            lit[s] = entry(kKindLength, kLengthExtra[s - 257], kLengthBase[s - 257]);
        lit[286] = lit[287] = entry(kKindIgnore, 0, 0);
        for (uint32_t s = 0; s < 30; ++s) dist[s] = entry(kKindDistance, kDistanceExtra[s], kDistanceBase[s]);
        dist[30] = dist[31] = entry(kKindBadDistance, 0, 0);
        for (uint32_t s = 0; s < kPrecodeSymbols; ++s) precode[s] = entry(kKindPlain, 0, s);
    }
};

const SymbolEntries& symbolEntries() {
    static const SymbolEntries table;
    return table;
}

uint32_t reverseBits(uint32_t code, int bits) {
    static const struct Reversed {
        uint8_t byte[256];
        Reversed() {
            for (int i = 0; i < 256; ++i) {
                int r = 0;
                for (int k = 0; k < 8; ++k) r |= ((i >> k) & 1) << (7 - k);
                byte[i] = static_cast<uint8_t>(r);
            }
        }
    } reversed;
    const uint32_t r16 =
        (static_cast<uint32_t>(reversed.byte[code & 255]) << 8) | reversed.byte[(code >> 8) & 255];
    return r16 >> (16 - bits);
}

// Builds the lookup table of the canonical code given by lengths[0, count), with a
// first level of at most maxPrimaryBits (fewer when no code is that long; the width
// used goes to primaryBits). Bit strings that are no code get an invalid entry that
// records how many of their bits decide that, so running out of input and meeting a
// non-code are told apart exactly as a bit-at-a-time decoder would.
int buildTable(const uint8_t* lengths, int count, const uint32_t* symbols, int maxPrimaryBits,
               uint32_t* table, size_t capacity, int& primaryBits) {
    int lengthCount[kMaxCodeBits + 1] = {};
    for (int s = 0; s < count; ++s) ++lengthCount[lengths[s]];
    lengthCount[0] = 0;
    uint32_t used = 0;  // share of the code space, in units of 2^-15
    int maxLength = 0;
    for (int l = 1; l <= kMaxCodeBits; ++l) {
        used += static_cast<uint32_t>(lengthCount[l]) << (kMaxCodeBits - l);
        if (lengthCount[l]) maxLength = l;
    }
    if (used > (1u << kMaxCodeBits)) return kPngOversubscribedCode;
    // A complete code leaves no entry unset, so the sentinel passes can be skipped.
    const bool complete = used == (1u << kMaxCodeBits);
    primaryBits = maxLength < 1 ? 1 : maxLength < maxPrimaryBits ? maxLength : maxPrimaryBits;

    uint32_t nextCode[kMaxCodeBits + 2] = {};
    uint32_t code = 0;
    for (int l = 1; l <= kMaxCodeBits; ++l) {
        code = (code + static_cast<uint32_t>(lengthCount[l - 1])) << 1;
        nextCode[l] = code;
    }

    const uint32_t primarySize = 1u << primaryBits;
    const uint32_t primaryMask = primarySize - 1;
    constexpr uint32_t kUnset = 0xFFFFFFFFu;
    const bool hasSubtables = maxLength > primaryBits;
    uint8_t subBits[1u << kLitPrimaryBits];
    if (hasSubtables) std::memset(subBits, 0, primarySize);
    uint32_t codes[kLitSymbols];
    for (int s = 0; s < count; ++s) {
        const int len = lengths[s];
        if (len == 0) continue;
        codes[s] = reverseBits(nextCode[len]++, len);
        if (len > primaryBits) {
            uint8_t& b = subBits[codes[s] & primaryMask];
            if (len - primaryBits > b) b = static_cast<uint8_t>(len - primaryBits);
        }
    }
    if (!complete)
        for (uint32_t i = 0; i < primarySize; ++i) table[i] = kUnset;
    size_t next = primarySize;
    uint32_t subOffset[1u << kLitPrimaryBits];
    if (hasSubtables) {
        for (uint32_t p = 0; p < primarySize; ++p) {
            if (!subBits[p]) continue;
            const size_t size = size_t{1} << subBits[p];
            if (next + size > capacity)
                return kPngOversubscribedCode;  // cannot happen for a valid length set
            subOffset[p] = static_cast<uint32_t>(next);
            if (!complete)
                for (size_t i = 0; i < size; ++i) table[next + i] = kUnset;
            table[p] = kKindLink | (static_cast<uint32_t>(subBits[p]) << 8) |
                       (static_cast<uint32_t>(next) << 16) | static_cast<uint32_t>(primaryBits);
            next += size;
        }
    }
    for (int s = 0; s < count; ++s) {
        const int len = lengths[s];
        if (len == 0) continue;
        const uint32_t e = symbols[s] | static_cast<uint32_t>(len);
        if (len <= primaryBits) {
            for (uint32_t i = codes[s]; i < primarySize; i += 1u << len) table[i] = e;
        } else {
            const uint32_t p = codes[s] & primaryMask;
            const uint32_t sub = codes[s] >> primaryBits;
            const uint32_t subLen = static_cast<uint32_t>(len - primaryBits);
            const uint32_t subSize = 1u << subBits[p];
            for (uint32_t i = sub; i < subSize; i += 1u << subLen) table[subOffset[p] + i] = e;
        }
    }
    if (complete) return kPngOk;
    // Used codes fill the code space from the bottom, so a prefix is dead as soon as
    // its interval starts at or above the used share.
    auto deadLength = [used](uint32_t bits, int total) -> uint32_t {
        uint32_t v = 0;
        for (int k = 1; k <= total; ++k) {
            v = (v << 1) | ((bits >> (k - 1)) & 1u);
            if ((v << (kMaxCodeBits - k)) >= used) return static_cast<uint32_t>(k);
        }
        return static_cast<uint32_t>(total);
    };
    for (uint32_t i = 0; i < primarySize; ++i) {
        if (table[i] == kUnset) {
            table[i] = kKindInvalid | (deadLength(i, primaryBits) << 16);
        } else if (hasSubtables && (table[i] & kKindMask) == kKindLink) {
            const uint32_t size = 1u << subBits[i];
            for (uint32_t j = 0; j < size; ++j) {
                uint32_t& slot = table[subOffset[i] + j];
                if (slot == kUnset)
                    slot =
                        kKindInvalid | (deadLength(i | (j << primaryBits), primaryBits + subBits[i]) << 16);
            }
        }
    }
    return kPngOk;
}

// The first level of the literal table again, with every literal whose code leaves
// room for the whole code of a following literal turned into a pair entry. Only the
// fast loop reads it, where the bit buffer always holds both codes.
void pairLiterals(const uint32_t* table, int primaryBits, uint32_t* pairs) {
    const uint32_t size = 1u << primaryBits;
    for (uint32_t i = 0; i < size; ++i) {
        const uint32_t e = table[i];
        pairs[i] = e;
        if ((e & kKindMask) != kKindLiteral) continue;
        const uint32_t first = entryLength(e);
        // The bits above the first code index the second; the top bits of that index
        // are zero, which is fine as long as the second code does not reach them.
        const uint32_t next = table[i >> first];
        if ((next & kKindMask) != kKindLiteral ||
            first + entryLength(next) > static_cast<uint32_t>(primaryBits))
            continue;
        pairs[i] = kKindLiteralPair | (first << 8) | (entryValue(e) << 16) | (entryValue(next) << 24) |
                   (first + entryLength(next));
    }
}

struct Tables {
    uint32_t litPairs[size_t{1} << kLitPrimaryBits];
    const uint32_t* litFirst = nullptr;  // litPairs, or lit where pairing would not pay
    uint32_t lit[kLitTableSize];
    uint32_t dist[kDistTableSize];
    uint32_t precode[kPrecodeTableSize];
    int litBits = 0;  // first-level widths chosen by buildTable
    int distBits = 0;
};

class Inflate {
public:
    // Without a sink out holds the first keep bytes of the output and the slack; the
    // rest, up to limit, is decoded and counted but not kept. With one, out is a window
    // of windowSize bytes (and the slack) through which the output passes on its way
    // to the sink; limit still bounds the whole output.
    Inflate(const unsigned char* in, size_t size, unsigned char* out, size_t limit, size_t keep,
            InflateSink* sink = nullptr, size_t windowSize = 0)
        : in_(in),
          size_(size),
          out_(out),
          op_(out),
          limit_(out + (sink ? (windowSize < limit ? windowSize : limit) : keep)),
          sink_(sink),
          handed_(out),
          totalLimit_(limit),
          windowSize_(windowSize) {}

    int run(Tables& t) {
        for (;;) {
            refill();
            if (count_ < 3) return kPngBitsEndOfData;
            const uint32_t final = static_cast<uint32_t>(bits_ & 1u);
            const uint32_t type = static_cast<uint32_t>((bits_ >> 1) & 3u);
            consume(3);
            int error;
            if (type == 0) {
                error = stored();
            } else if (type == 1) {
                error = fixedTables(t);
                if (!error) error = huffmanBlock(t);
            } else if (type == 2) {
                error = dynamicTables(t);
                if (!error) error = huffmanBlock(t);
            } else {
                return kPngBlockType3;
            }
            if (error) return error;
            if (final) {
                handOver();
                return kPngOk;
            }
        }
    }

    size_t produced() const { return base_ + static_cast<size_t>(op_ - out_); }

private:
    // Output past what is kept goes to this scratch space, over and over, so only its
    // amount is known; copies there write without reading, as their source may be gone.
    static constexpr size_t kScratch = 512;

    // True when the window (or what is kept), not the limit of the whole output, ends
    // the room.
    bool windowBound() const { return base_ + static_cast<size_t>(limit_ - out_) < totalLimit_; }

    void handOver() {
        if (sink_ && op_ > handed_) sink_->take(handed_, static_cast<size_t>(op_ - handed_));
        handed_ = op_;
    }

    // Hands the new output to the sink and starts the window's next lap at its start,
    // up to the window or the limit. The history stays where it is: a back-reference
    // reaching before the lap's start reads the end of the lap before, which is at
    // least 32 KB long (the window is, less a copy that did not fit), so nothing it
    // reaches has been written over yet.
    void slide() {
        if (!sink_) {
            base_ += static_cast<size_t>(op_ - out_);
            out_ = op_ = handed_ = scratch_;
            const size_t left = totalLimit_ - base_;
            limit_ = out_ + (kScratch < left ? kScratch : left);
            discarding_ = true;
            return;
        }
        handOver();
        lapEnd_ = static_cast<size_t>(op_ - out_);
        base_ += lapEnd_;
        op_ = handed_ = out_;
        const size_t left = totalLimit_ - base_;
        limit_ = out_ + (windowSize_ < left ? windowSize_ : left);
    }

    // Keeps at least 56 bits buffered while the input lasts. Bits above count_ are
    // zero or the true next bits, never anything else.
    inline void refill() {
        if (pos_ + 8 <= size_) {
            uint64_t word;
            std::memcpy(&word, in_ + pos_, 8);
            bits_ |= word << count_;
            pos_ += (63 - count_) >> 3;
            count_ |= 56;
        } else {
            while (count_ <= 56 && pos_ < size_) {
                bits_ |= static_cast<uint64_t>(in_[pos_++]) << count_;
                count_ += 8;
            }
        }
    }
    inline void consume(unsigned n) {
        bits_ >>= n;
        count_ -= n;
    }

    int readBits(unsigned n, uint32_t& value) {
        if (count_ < n) {
            refill();
            if (count_ < n) return kPngBitsEndOfData;
        }
        value = static_cast<uint32_t>(bits_ & ((uint64_t{1} << n) - 1));
        consume(n);
        return kPngOk;
    }

    static inline uint32_t lookup(const uint32_t* table, uint64_t bits, uint32_t primaryMask) {
        uint32_t e = table[bits & primaryMask];
        if ((e & kKindMask) == kKindLink)
            e = table[entryValue(e) + ((bits >> entryLength(e)) & ((1u << entryExtra(e)) - 1))];
        return e;
    }

    // As lookup, with the first level read from the pair table.
    static inline uint32_t lookupFirst(const uint32_t* pairs, const uint32_t* table, uint64_t bits,
                                       uint32_t primaryMask) {
        uint32_t e = pairs[bits & primaryMask];
        if ((e & kKindMask) == kKindLink)
            e = table[entryValue(e) + ((bits >> entryLength(e)) & ((1u << entryExtra(e)) - 1))];
        return e;
    }

    // Decodes one symbol; the caller has refilled. Returns the entry or sets error.
    inline int decode(const uint32_t* table, uint32_t primaryMask, uint32_t& e) {
        e = lookup(table, bits_, primaryMask);
        if ((e & kKindMask) == kKindInvalid)
            return entryValue(e) <= count_ ? kPngHuffmanNoCode : kPngHuffmanEndOfData;
        const uint32_t len = entryLength(e);
        if (len > count_) return kPngHuffmanEndOfData;
        consume(len);
        return kPngOk;
    }

    // Pairing costs a pass over the first level, which only pays when the block can
    // hold a few thousand literals; the input left bounds how many it holds.
    void choosePairs(Tables& t) const {
        constexpr size_t kPairingInput = 4096;
        if (size_ - pos_ >= kPairingInput) {
            pairLiterals(t.lit, t.litBits, t.litPairs);
            t.litFirst = t.litPairs;
        } else {
            t.litFirst = t.lit;
        }
    }

    int stored() {
        // Back up to the first byte not yet consumed, dropping the partial byte.
        consume(count_ & 7u);
        pos_ -= count_ >> 3;
        bits_ = 0;
        count_ = 0;
        if (size_ - pos_ < 4) return kPngStoredReadPastEnd;
        const uint32_t len = in_[pos_] | (static_cast<uint32_t>(in_[pos_ + 1]) << 8);
        const uint32_t nlen = in_[pos_ + 2] | (static_cast<uint32_t>(in_[pos_ + 3]) << 8);
        pos_ += 4;
        if (len + nlen != 65535u) return kPngStoredLength;
        const size_t room = totalLimit_ - produced();
        const size_t avail = size_ - pos_;
        if (len > room || len > avail)
            return room <= avail ? kPngStoredWritePastLimit : kPngStoredReadPastEnd;
        size_t left = len;
        while (left) {
            if (op_ == limit_) slide();
            const size_t space = static_cast<size_t>(limit_ - op_);
            const size_t n = left < space ? left : space;
            std::memcpy(op_, in_ + pos_, n);
            op_ += n;
            pos_ += n;
            left -= n;
        }
        return kPngOk;
    }

    int fixedTables(Tables& t) {
        uint8_t lengths[kLitSymbols + kDistSymbols];
        for (int s = 0; s < 144; ++s) lengths[s] = 8;
        for (int s = 144; s < 256; ++s) lengths[s] = 9;
        for (int s = 256; s < 280; ++s) lengths[s] = 7;
        for (int s = 280; s < 288; ++s) lengths[s] = 8;
        for (int s = 0; s < kDistSymbols; ++s) lengths[kLitSymbols + s] = 5;
        const SymbolEntries& se = symbolEntries();
        int error =
            buildTable(lengths, kLitSymbols, se.lit, kLitPrimaryBits, t.lit, kLitTableSize, t.litBits);
        if (!error)
            error = buildTable(lengths + kLitSymbols, kDistSymbols, se.dist, kDistPrimaryBits, t.dist,
                               kDistTableSize, t.distBits);
        if (!error) choosePairs(t);
        return error;
    }

    int dynamicTables(Tables& t) {
        uint32_t hlit, hdist, hclen;
        int error = readBits(5, hlit);
        if (!error) error = readBits(5, hdist);
        if (!error) error = readBits(4, hclen);
        if (error) return error;
        hlit += 257;
        hdist += 1;
        hclen += 4;
        uint8_t precodeLengths[kPrecodeSymbols] = {};
        for (uint32_t i = 0; i < hclen; ++i) {
            uint32_t v;
            if ((error = readBits(3, v))) return error;
            precodeLengths[kPrecodeOrder[i]] = static_cast<uint8_t>(v);
        }
        const SymbolEntries& se = symbolEntries();
        int precodeBits = 0;
        if ((error = buildTable(precodeLengths, kPrecodeSymbols, se.precode, kPrecodePrimaryBits, t.precode,
                                kPrecodeTableSize, precodeBits)))
            return error;

        uint8_t lengths[kLitSymbols + kDistSymbols] = {};
        const uint32_t total = hlit + hdist;
        const uint32_t precodeMask = (1u << precodeBits) - 1;
        uint32_t i = 0;
        while (i < total) {
            refill();
            uint32_t e;
            if ((error = decode(t.precode, precodeMask, e))) return error;
            const uint32_t sym = entryValue(e);
            if (sym < 16) {
                lengths[i++] = static_cast<uint8_t>(sym);
                continue;
            }
            uint32_t extra, repeat;
            uint8_t value = 0;
            if (sym == 16) {
                if (i == 0) return kPngRepeatWithoutLength;
                if ((error = readBits(2, extra))) return error;
                repeat = 3 + extra;
                if (i + repeat > total) return kPngRepeatPastEnd16;
                value = lengths[i - 1];
            } else if (sym == 17) {
                if ((error = readBits(3, extra))) return error;
                repeat = 3 + extra;
                if (i + repeat > total) return kPngRepeatPastEnd17;
            } else if (sym == 18) {
                if ((error = readBits(7, extra))) return error;
                repeat = 11 + extra;
                if (i + repeat > total) return kPngRepeatPastEnd18;
            } else {
                return kPngCodeLengthSymbol;
            }
            for (uint32_t r = 0; r < repeat; ++r) lengths[i++] = value;
        }
        uint8_t distLengths[kDistSymbols] = {};
        std::memcpy(distLengths, lengths + hlit, hdist);
        std::memset(lengths + hlit, 0, kLitSymbols - hlit);
        if ((error =
                 buildTable(lengths, kLitSymbols, se.lit, kLitPrimaryBits, t.lit, kLitTableSize, t.litBits)))
            return error;
        choosePairs(t);
        return buildTable(distLengths, kDistSymbols, se.dist, kDistPrimaryBits, t.dist, kDistTableSize,
                          t.distBits);
    }

    // Copies length bytes from distance back, repeating the pattern where they
    // overlap. Whole blocks may spill up to 15 bytes past the end, into output that is
    // written later or into the slack past the limit. A block reads only bytes that
    // earlier blocks have finished.
    static inline unsigned char* copyMatch(unsigned char* op, size_t distance, size_t length) {
        const unsigned char* src = op - distance;
        unsigned char* const end = op + length;
        if (distance >= 64) {
            // Four blocks a step while they fit, for the long copies of repeated rows.
            for (; op + 64 <= end; op += 64, src += 64) {
                copy16(op, src);
                copy16(op + 16, src + 16);
                copy16(op + 32, src + 32);
                copy16(op + 48, src + 48);
            }
            for (; op < end; op += 16, src += 16) copy16(op, src);
        } else if (distance >= 16) {
            do {
                copy16(op, src);
                op += 16;
                src += 16;
            } while (op < end);
        } else if (distance >= 8) {
            do {
                std::memcpy(op, src, 8);
                op += 8;
                src += 8;
            } while (op < end);
        } else if (distance == 1) {
            // Runs of one byte are most of what scanlines of flat areas inflate to.
            fill16(op, end, *src);
        } else {
            while (op < end) *op++ = *src++;
        }
        return end;
    }

    // A back-reference, within the history, that reaches before the window's lap: its
    // first bytes are the end of the lap before, the rest follow from this lap's start.
    // The two parts of the window it reads and writes first lie more than a copy apart.
    unsigned char* copyAcrossLap(unsigned char* op, size_t distance, size_t length) const {
        const size_t back = distance - static_cast<size_t>(op - out_);
        const size_t first = back < length ? back : length;
        std::memcpy(op, out_ + lapEnd_ - back, first);
        op += first;
        return first < length ? copyMatch(op, distance, length - first) : op;
    }

    static inline void copy16(unsigned char* to, const unsigned char* from) {
#if defined(__SSE2__)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
#else
        std::memcpy(to, from, 16);
#endif
    }

    static inline void fill16(unsigned char* op, unsigned char* end, unsigned char value) {
#if defined(__SSE2__)
        const __m128i v = _mm_set1_epi8(static_cast<char>(value));
        for (; op + 64 <= end; op += 64) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(op), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(op + 16), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(op + 32), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(op + 48), v);
        }
        for (; op < end; op += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(op), v);
#else
        std::memset(op, value, static_cast<size_t>(end - op));
#endif
    }

    int huffmanBlock(const Tables& t) {
        const uint32_t litMask = (1u << t.litBits) - 1;
        const uint32_t distMask = (1u << t.distBits) - 1;
        unsigned char* op = op_;
        unsigned char* limit = limit_;
        int error = kPngOk;
    fast:
        // While a whole word can be loaded and the output has room for the longest
        // copy, nothing inside needs a bit count or limit check: a refill leaves at
        // least 56 bits, enough for three literals, or for a length, its extra bits,
        // a distance and its extra bits (15 + 5 + 15 + 13).
        // The bit buffer lives in locals here: stores through op could alias members.
        {
            uint64_t bits = bits_;
            unsigned count = count_;
            size_t pos = pos_;
            const unsigned char* const in = in_;
            const size_t fastEnd = size_ >= 8 ? size_ - 8 : 0;
            const uint32_t* const lit = t.lit;
            const uint32_t* const pairs = t.litFirst;
            const uint32_t* const dist = t.dist;
            auto flush = [&] {
                bits_ = bits;
                count_ = count;
                pos_ = pos;
                op_ = op;
            };
            const bool keeping = !discarding_;
            while (keeping && pos <= fastEnd && size_ >= 8 && static_cast<size_t>(limit - op) >= 258) {
                uint64_t word;
                std::memcpy(&word, in + pos, 8);
                bits |= word << count;
                pos += (63 - count) >> 3;
                count |= 56;
                // One or two literals per entry: both bytes are stored either way (the
                // second is overwritten next when the entry holds one), and the pointer
                // moves by the count.
                auto literals = [&](uint32_t le) {
                    bits >>= entryLength(le);
                    count -= entryLength(le);
                    const uint16_t pair = static_cast<uint16_t>(entryValue(le));
                    std::memcpy(op, &pair, 2);
                    op += 1 + ((le >> 12) & 1u);
                };
                uint32_t e = lookupFirst(pairs, lit, bits, litMask);
                if (entryIsLiterals(e)) {
                    literals(e);
                    e = lookupFirst(pairs, lit, bits, litMask);
                    if (!entryIsLiterals(e)) continue;
                    literals(e);
                    e = lookupFirst(pairs, lit, bits, litMask);
                    if (!entryIsLiterals(e)) continue;
                    literals(e);
                    continue;
                }
                const uint32_t kind = e & kKindMask;
                if (kind == kKindEnd) {
                    bits >>= entryLength(e);
                    count -= entryLength(e);
                    flush();
                    return kPngOk;
                }
                if (kind == kKindIgnore) {
                    bits >>= entryLength(e);
                    count -= entryLength(e);
                    continue;
                }
                if (kind != kKindLength) break;  // not a code: the careful loop reports it
                bits >>= entryLength(e);
                count -= entryLength(e);
                uint32_t extra = entryExtra(e);
                const size_t length = entryValue(e) + static_cast<uint32_t>(bits & ((1u << extra) - 1));
                bits >>= extra;
                count -= extra;
                e = lookup(dist, bits, distMask);
                if ((e & kKindMask) != kKindDistance) {
                    // At least 15 bits are buffered, so a missing code is no code at all.
                    flush();
                    return (e & kKindMask) == kKindBadDistance ? kPngDistanceSymbol : kPngHuffmanNoCode;
                }
                bits >>= entryLength(e);
                count -= entryLength(e);
                extra = entryExtra(e);
                const size_t distance = entryValue(e) + static_cast<uint32_t>(bits & ((1u << extra) - 1));
                bits >>= extra;
                count -= extra;
                if (distance > base_ + static_cast<size_t>(op - out_)) {
                    flush();
                    return kPngDistanceBeforeStart;
                }
                op = distance > static_cast<size_t>(op - out_) ? copyAcrossLap(op, distance, length)
                                                               : copyMatch(op, distance, length);
            }
            flush();
        }
        // Out of room in the window only: make room and go on as fast as before. What is
        // kept ends exactly, so there the careful loop fills the last bytes first.
        if (static_cast<size_t>(limit - op) < 258 && sink_ && windowBound()) {
            slide();
            op = op_;
            limit = limit_;
            goto fast;
        }
        for (;;) {
            if (count_ < 48) refill();
            uint32_t e = lookup(t.lit, bits_, litMask);
            uint32_t len = entryLength(e);
            if (len > count_ || (e & kKindMask) == kKindInvalid) {
                error = decode(t.lit, litMask, e);
                break;
            }
            consume(len);
            const uint32_t kind = e & kKindMask;
            if (kind == kKindLiteral) {
                if (op == limit && !makeRoom(op, limit)) {
                    error = kPngLiteralPastLimit;
                    break;
                }
                *op++ = static_cast<unsigned char>(entryValue(e));
                // A second literal from the same refill while the buffer holds enough bits.
                if (count_ >= kMaxCodeBits) {
                    e = lookup(t.lit, bits_, litMask);
                    if ((e & kKindMask) == kKindLiteral) {
                        consume(entryLength(e));
                        if (op == limit && !makeRoom(op, limit)) {
                            error = kPngLiteralPastLimit;
                            break;
                        }
                        *op++ = static_cast<unsigned char>(entryValue(e));
                    }
                }
                continue;
            }
            if (kind == kKindEnd) break;
            if (kind == kKindIgnore) continue;
            // A length: its extra bits, then the distance code and its extra bits.
            uint32_t extra = entryExtra(e);
            if (extra > count_) {
                error = kPngBitsEndOfData;
                break;
            }
            const size_t length = entryValue(e) + static_cast<uint32_t>(bits_ & ((1u << extra) - 1));
            consume(extra);
            if (count_ < 28) refill();
            if ((error = decode(t.dist, distMask, e))) break;
            if ((e & kKindMask) == kKindBadDistance) {
                error = kPngDistanceSymbol;
                break;
            }
            extra = entryExtra(e);
            if (extra > count_) {
                error = kPngBitsEndOfData;
                break;
            }
            const size_t distance = entryValue(e) + static_cast<uint32_t>(bits_ & ((1u << extra) - 1));
            consume(extra);
            if (distance > base_ + static_cast<size_t>(op - out_)) {
                error = kPngDistanceBeforeStart;
                break;
            }
            size_t left = length;
            const size_t room = static_cast<size_t>(limit - op);
            if (left > room) {
                // A copy across the end of what is kept keeps its first part.
                if (!sink_ && !discarding_ && room) {
                    op = copyMatch(op, distance, room);
                    left -= room;
                }
                if (!(makeRoom(op, limit) && left <= static_cast<size_t>(limit - op))) {
                    error = kPngCopyPastLimit;
                    break;
                }
            }
            if (discarding_) {
                std::memset(op, 0, left);
                op += left;
            } else if (distance > static_cast<size_t>(op - out_)) {
                op = copyAcrossLap(op, distance, left);
            } else {
                op = copyMatch(op, distance, left);
            }
        }
        op_ = op;
        return error;
    }

    // Slides the window when it, not the limit, is what is full; false when the
    // limit of the whole output is reached.
    bool makeRoom(unsigned char*& op, unsigned char*& limit) {
        op_ = op;
        if (!windowBound()) return false;
        slide();
        op = op_;
        limit = limit_;
        return true;
    }

    const unsigned char* in_;
    size_t size_;
    size_t pos_ = 0;
    uint64_t bits_ = 0;
    unsigned count_ = 0;
    unsigned char* out_;
    unsigned char* op_;
    unsigned char* limit_;
    InflateSink* sink_;
    unsigned char* handed_;  // output before this is with the sink
    size_t base_ = 0;        // output before the window's lap (or what is kept)
    size_t lapEnd_ = 0;      // where the window's lap before this one ended
    size_t totalLimit_;
    size_t windowSize_;
    bool discarding_ = false;
    unsigned char scratch_[kScratch + kInflateSlack];
};

}  // namespace

int checkZlibHeader(const unsigned char* in, size_t size) {
    if (size < 2) return kPngZlibCheck;
    const uint32_t cmf = in[0], flg = in[1];
    if ((cmf * 256 + flg) % 31 != 0) return kPngZlibCheck;
    if ((cmf & 15) != 8 || (cmf >> 4) > 7) return kPngZlibMethod;
    if (flg & 32) return kPngZlibDictionary;
    return kPngOk;
}

uint64_t inflateBound(size_t compressedSize) { return static_cast<uint64_t>(compressedSize) * 1032u + 1024u; }

int inflateZlib(const unsigned char* in, size_t size, unsigned char* out, size_t limit, size_t& produced) {
    return inflateZlibKeeping(in, size, out, limit, limit, produced);
}

int inflateZlibKeeping(const unsigned char* in, size_t size, unsigned char* out, size_t keep, size_t limit,
                       size_t& produced) {
    produced = 0;
    int error = checkZlibHeader(in, size);
    if (error) return error;
    Tables tables;  // about 60 KB, rebuilt per block, so it lives on the stack
    Inflate inflate(in + 2, size - 2, out, limit, keep < limit ? keep : limit);
    error = inflate.run(tables);
    if (!error) produced = inflate.produced();
    return error;
}

int inflateZlibTo(const unsigned char* in, size_t size, unsigned char* window, size_t windowSize,
                  size_t limit, InflateSink& sink, size_t& produced) {
    produced = 0;
    int error = checkZlibHeader(in, size);
    if (error) return error;
    Tables tables;
    Inflate inflate(in + 2, size - 2, window, limit, limit, &sink, windowSize);
    error = inflate.run(tables);
    if (!error) produced = inflate.produced();
    return error;
}

}  // namespace image
}  // namespace jt
