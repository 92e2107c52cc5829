#pragma once
// zlib stream inflater used by the PNG decoder (internal to the image library).
#include <cstddef>
#include <cstdint>

namespace jt {
namespace image {

// Bytes the output buffer must hold beyond the limit: match copies write whole
// 8-byte words and may run up to this far past the last byte they own.
constexpr size_t kInflateSlack = 16;

// Checks the two zlib header bytes of in[0, size). Returns 0 or a PngError code.
int checkZlibHeader(const unsigned char* in, size_t size);

// Inflates the deflate data that follows the zlib header into out[0, limit).
// out must have room for limit + kInflateSlack bytes. On success returns 0 and
// sets produced; otherwise returns a PngError code.
int inflateZlib(const unsigned char* in, size_t size, unsigned char* out, size_t limit, size_t& produced);

// The most output a deflate stream of the given size can produce: a back-reference
// of 258 bytes costs at least two bits, stored blocks give at most their own size.
uint64_t inflateBound(size_t compressedSize);

}  // namespace image
}  // namespace jt
