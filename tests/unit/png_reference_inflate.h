/*
 * Inflates a zlib stream into a byte vector and gives back one of the PNG decoder's codes, so a
 * test can hold another inflater's answer against it. run() checks the two header bytes and then
 * loops over the blocks. The block readers share the bit position and append to the same output;
 * the two Huffman kinds first rebuild the literal and distance codes and then decode symbols until
 * the end of the block. The first nonzero code goes straight up to the caller. The order of the
 * checks is part of the result, since a stream with several faults must still give one agreed
 * code.
 */
#pragma once
// A slow inflater that reads one bit at a time and walks canonical codes length by
// length, written from the format's description rather than from our decoder. The
// table-driven inflater must agree with it on every stream: same bytes, same code.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/PngDecoder.h"

namespace pngtest {

// run() sets the input, position, limit and output afresh, and the Huffman tables are rebuilt per
// block, so one object can be run many times in a row. The input and output pointers are borrowed
// and must outlive the call.
class ReferenceInflate {
public:
    // Inflates the zlib stream in[0, size) into at most limit bytes.
    int run(const unsigned char* in, size_t size, size_t limit, std::vector<unsigned char>& out) {
        in_ = in;
        size_ = size;
        // Decoding starts at bit 16, just behind the two header bytes that are checked directly
        // below.
        bit_ = 16;
        limit_ = limit;
        out_ = &out;
        out.clear();
        // A stream of fewer than two bytes counts as a failed check value. For 78 01 the value is
        // 30721 = 31 * 991, which passes.
        if (size < 2 || (in[0] * 256 + in[1]) % 31 != 0) return kPngZlibCheck;
        if ((in[0] & 15) != 8 || (in[0] >> 4) > 7) return kPngZlibMethod;
        if (in[1] & 32) return kPngZlibDictionary;
        for (;;) {
            uint32_t final, type;
            if (!bits(1, final) || !bits(2, type)) return kPngBitsEndOfData;
            int error;
            if (type == 0)
                error = stored();
            else if (type == 1)
                error = fixed();
            else if (type == 2)
                error = dynamic();
            else
                return kPngBlockType3;
            // Success has to be the value zero, here and wherever a code is tested this way.
            if (error) return error;
            // Success is reported right after the final block, so a checksum or other bytes behind
            // it are not read.
            if (final) return kPngOk;
        }
    }

private:
    // count[n] is the number of codes of n bits; symbol lists the coded symbols by length and,
    // within a length, by value. This is all a canonical code needs.
    struct Code {
        int count[16] = {};
        int symbol[288] = {};
    };

    bool bits(int n, uint32_t& v) {
        v = 0;
        for (int i = 0; i < n; ++i) {
            // The input is tested before each bit, so bit_ never passes size_ * 8. On failure the
            // bits read so far stay consumed.
            if ((bit_ >> 3) >= size_) return false;
            v |= static_cast<uint32_t>((in_[bit_ >> 3] >> (bit_ & 7)) & 1) << i;
            ++bit_;
        }
        return true;
    }

    static int build(Code& c, const int* lengths, int n) {
        c = Code();
        for (int s = 0; s < n; ++s) ++c.count[lengths[s]];
        // Length 0 means the symbol has no code, so those must not count as codes.
        c.count[0] = 0;
        int left = 1;
        for (int len = 1; len <= 15; ++len) {
            // left is the number of free bit strings at this length. Four codes of one bit give 2
            // - 4 = -2 and are refused; a positive rest after length 15 is an incomplete code and
            // is accepted.
            left = left * 2 - c.count[len];
            if (left < 0) return kPngOversubscribedCode;
        }
        int offset[16] = {};
        // Lengths {2, 1, 3, 3} give offsets 0, 1 and 2 for lengths 1 to 3, and symbol becomes {1,
        // 0, 2, 3}.
        for (int len = 1; len < 15; ++len) offset[len + 1] = offset[len] + c.count[len];
        for (int s = 0; s < n; ++s)
            if (lengths[s]) c.symbol[offset[lengths[s]]++] = s;
        return kPngOk;
    }

    // One bit at a time: a symbol once the bits are a code, 11 once no code can start
    // with them, 10 if the input ends first.
    int decode(const Code& c, int& symbol) {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= 15; ++len) {
            uint32_t b;
            if (!bits(1, b)) return kPngHuffmanEndOfData;
            code |= static_cast<int>(b);
            const int count = c.count[len];
            if (code - first < count) {
                symbol = c.symbol[index + code - first];
                return kPngOk;
            }
            // Prefixes of longer codes follow the codes of this length.
            long long room = 0;
            for (int l = len + 1; l <= 15; ++l) room += static_cast<long long>(c.count[l]) << (15 - l);
            // room counts the 15-bit strings that longer codes take up; rounding up turns it into
            // prefixes of the current length. With just the codes 00 and 01, a first bit 1 meets
            // roomHere = 1 and is refused after that single bit, without asking for a second.
            const long long roomHere = (room + (1ll << (15 - len)) - 1) >> (15 - len);
            if (code >= first + count + roomHere) return kPngHuffmanNoCode;
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return kPngHuffmanNoCode;
    }

    int stored() {
        // Stored data starts on a byte boundary, so the rest of the current byte is skipped.
        bit_ = (bit_ + 7) & ~size_t{7};
        size_t p = bit_ >> 3;
        if (size_ - p < 4) return kPngStoredReadPastEnd;
        const unsigned len = in_[p] | (in_[p + 1] << 8), nlen = in_[p + 2] | (in_[p + 3] << 8);
        p += 4;
        if (len + nlen != 65535) return kPngStoredLength;
        for (unsigned i = 0; i < len; ++i) {
            // The output limit is tested before the input, so a block that breaks both at the same
            // byte reports the limit.
            if (out_->size() >= limit_) return kPngStoredWritePastLimit;
            if (p >= size_) return kPngStoredReadPastEnd;
            out_->push_back(in_[p++]);
        }
        bit_ = p * 8;
        return kPngOk;
    }

    int fixed() {
        int lengths[320];
        for (int s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        for (int s = 288; s < 320; ++s) lengths[s] = 5;
        // Both fixed codes fill their bit space exactly, so build() cannot fail here. Distance
        // symbols 30 and 31 get codes too and are refused in codes().
        build(lit_, lengths, 288);
        build(dist_, lengths + 288, 32);
        return codes();
    }

    int dynamic() {
        uint32_t hlit, hdist, hclen;
        if (!bits(5, hlit) || !bits(5, hdist) || !bits(4, hclen)) return kPngBitsEndOfData;
        hlit += 257;
        hdist += 1;
        hclen += 4;
        static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        int pre[19] = {};
        for (uint32_t i = 0; i < hclen; ++i) {
            uint32_t v;
            if (!bits(3, v)) return kPngBitsEndOfData;
            pre[order[i]] = static_cast<int>(v);
        }
        Code precode;
        int error = build(precode, pre, 19);
        if (error) return error;
        int lengths[320] = {};
        const uint32_t total = hlit + hdist;
        uint32_t i = 0;
        // Literal and distance lengths form one run, so a repeat may cross from the first table
        // into the second.
        while (i < total) {
            int s;
            if ((error = decode(precode, s))) return error;
            if (s < 16) {
                lengths[i++] = s;
                continue;
            }
            uint32_t extra;
            int value = 0;
            uint32_t repeat;
            if (s == 16) {
                // Tested before the extra bits are read, so this code wins even if the input ends
                // here.
                if (i == 0) return kPngRepeatWithoutLength;
                if (!bits(2, extra)) return kPngBitsEndOfData;
                repeat = 3 + extra;
                if (i + repeat > total) return kPngRepeatPastEnd16;
                value = lengths[i - 1];
            } else if (s == 17) {
                if (!bits(3, extra)) return kPngBitsEndOfData;
                repeat = 3 + extra;
                if (i + repeat > total) return kPngRepeatPastEnd17;
            } else {
                if (!bits(7, extra)) return kPngBitsEndOfData;
                repeat = 11 + extra;
                if (i + repeat > total) return kPngRepeatPastEnd18;
            }
            while (repeat--) lengths[i++] = value;
        }
        int litLengths[288] = {}, distLengths[32] = {};
        for (uint32_t s = 0; s < hlit; ++s) litLengths[s] = lengths[s];
        for (uint32_t s = 0; s < hdist; ++s) distLengths[s] = lengths[hlit + s];
        if ((error = build(lit_, litLengths, 288))) return error;
        if ((error = build(dist_, distLengths, 32))) return error;
        return codes();
    }

    int codes() {
        static const int lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const int distBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                         193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        for (;;) {
            int s;
            int error = decode(lit_, s);
            if (error) return error;
            if (s < 256) {
                if (out_->size() >= limit_) return kPngLiteralPastLimit;
                out_->push_back(static_cast<unsigned char>(s));
                continue;
            }
            if (s == 256) return kPngOk;
            // Symbols 286 and 287 produce nothing and have no distance behind them.
            if (s > 285) continue;
            const int li = s - 257;
            // Symbol 265 (li = 8) takes 1 extra bit and 284 (li = 27) takes 5; 285 is the
            // exception, length 258 with none.
            const int lengthExtra = li < 8 || li == 28 ? 0 : (li - 4) / 4;
            uint32_t extra;
            if (!bits(lengthExtra, extra)) return kPngBitsEndOfData;
            const size_t length = static_cast<size_t>(lengthBase[li]) + extra;
            int d;
            if ((error = decode(dist_, d))) return error;
            if (d > 29) return kPngDistanceSymbol;
            const int distExtra = d < 4 ? 0 : (d - 2) / 2;
            if (!bits(distExtra, extra)) return kPngBitsEndOfData;
            const size_t distance = static_cast<size_t>(distBase[d]) + extra;
            if (distance > out_->size()) return kPngDistanceBeforeStart;
            // Bytewise on purpose: a copy may overlap its own output, so distance 1 with length 3
            // repeats the last byte three times.
            for (size_t k = 0; k < length; ++k) {
                if (out_->size() >= limit_) return kPngCopyPastLimit;
                out_->push_back((*out_)[out_->size() - distance]);
            }
        }
    }

    const unsigned char* in_ = nullptr;
    size_t size_ = 0;
    size_t bit_ = 0;  // position in bits
    size_t limit_ = 0;
    std::vector<unsigned char>* out_ = nullptr;
    Code lit_, dist_;
};

}  // namespace pngtest
