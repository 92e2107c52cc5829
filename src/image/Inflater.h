#pragma once
// zlib stream inflater used by the PNG decoder (internal to the image library).
#include <cstddef>
#include <cstdint>

namespace jt {
namespace image {

// Bytes the output buffer must hold beyond the limit: match copies write whole
// blocks of up to 16 bytes and may run up to 15 bytes past the last byte they own.
constexpr size_t kInflateSlack = 16;

// Checks the two zlib header bytes of in[0, size). Returns 0 or a PngError code.
int checkZlibHeader(const unsigned char* in, size_t size);

// Inflates the deflate data that follows the zlib header into out[0, limit).
// out must have room for limit + kInflateSlack bytes. On success returns 0 and
// sets produced; otherwise returns a PngError code.
int inflateZlib(const unsigned char* in, size_t size, unsigned char* out, size_t limit, size_t& produced);

// As inflateZlib with the same limit, giving the same codes, but out keeps only the
// first keep bytes of the output (it has room for keep + kInflateSlack bytes); the
// rest is decoded and counted, not kept. produced counts all of it.
int inflateZlibKeeping(const unsigned char* in, size_t size, unsigned char* out, size_t keep, size_t limit,
                       size_t& produced);

// Takes the inflated bytes in order, in pieces of any length.
class InflateSink {
public:
    virtual void take(const unsigned char* data, size_t size) = 0;

protected:
    ~InflateSink() = default;
};

// The smallest window inflateZlibTo works with: the history a back-reference reaches
// and room for the longest copy.
constexpr size_t kMinInflateWindow = 32768 + 1024;

// As inflateZlib, with the same codes for the same stream and limit, but the output
// passes through window (windowSize bytes, at least kMinInflateWindow, plus
// kInflateSlack) to the sink instead of being kept whole. The sink has been handed
// every byte produced when this returns 0; on an error it may have been handed part.
int inflateZlibTo(const unsigned char* in, size_t size, unsigned char* window, size_t windowSize,
                  size_t limit, InflateSink& sink, size_t& produced);

// The most output a deflate stream of the given size can produce: a back-reference
// of 258 bytes costs at least two bits, stored blocks give at most their own size.
uint64_t inflateBound(size_t compressedSize);

}  // namespace image
}  // namespace jt
