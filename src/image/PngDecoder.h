#pragma once
// A self-contained PNG decoder (container walk, zlib inflate, scanline filters,
// Adam7, conversion to 8-bit RGBA) and the two loaders that turn a module resource
// or a file into a JtBitmap.
//
// Threads: every operation here may run on any thread; all working state belongs to
// the call, so decodes may run concurrently. They allocate (the inflate buffer and
// the image), never lock, and must not be called on the audio thread.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "image/JtBitmap.h"

// The header record filled while decoding.
struct PngInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int compressionMethod = 0;
    int filterMethod = 0;
    int interlaceMethod = 0;
    int channels = 0;
    int bitsPerPixel = 0;
    bool keyDefined = false;
    uint16_t keyRed = 0;  // also the grey key
    uint16_t keyGreen = 0;
    uint16_t keyBlue = 0;
    bool backgroundDefined = false;
    uint16_t backgroundRed = 0;  // also the palette index or the grey value
    uint16_t backgroundGreen = 0;
    uint16_t backgroundBlue = 0;
    int paletteCount = 0;
    uint8_t palette[256 * 4] = {};  // red, green, blue, alpha per entry
};

// Failure codes of decodePng (0 is success). Codes up to 48 name the structural
// rules of the format; 49 and above name the guards against hostile input.
enum PngError : int {
    kPngOk = 0,
    kPngHuffmanEndOfData = 10,
    kPngHuffmanNoCode = 11,
    kPngRepeatPastEnd16 = 13,
    kPngRepeatPastEnd17 = 14,
    kPngRepeatPastEnd18 = 15,
    kPngCodeLengthSymbol = 16,
    kPngLiteralPastLimit = 17,
    kPngDistanceSymbol = 18,
    kPngCopyPastLimit = 19,
    kPngBlockType3 = 20,
    kPngStoredLength = 21,
    kPngStoredWritePastLimit = 22,
    kPngStoredReadPastEnd = 23,
    kPngZlibCheck = 24,
    kPngZlibMethod = 25,
    kPngZlibDictionary = 26,
    kPngSignature = 28,
    kPngFirstChunkNotHeader = 29,
    kPngChunkHeaderPastEnd = 30,
    kPngColourType = 31,
    kPngCompressionMethod = 32,
    kPngFilterMethod = 33,
    kPngInterlaceMethod = 34,
    kPngChunkDataPastEnd = 35,
    kPngFilterType = 36,
    kPngBitDepth = 37,
    kPngPaletteTooLarge = 38,
    kPngTransparencyPalette = 39,
    kPngTransparencyGrey = 40,
    kPngTransparencyRgb = 41,
    kPngTransparencyWithAlpha = 42,
    kPngBackgroundPalette = 43,
    kPngBackgroundGrey = 44,
    kPngBackgroundRgb = 45,
    kPngPaletteIndex8 = 46,
    kPngPaletteIndexLow = 47,
    kPngEmptyInput = 48,
    // Pixel count reaches 2^30, a buffer size overflows, or an allocation fails.
    kPngTooLarge = 49,
    // A back-reference reaches before the start of the output.
    kPngDistanceBeforeStart = 50,
    // Code-length code 16 (repeat the previous length) before any length.
    kPngRepeatWithoutLength = 51,
    // The compressed data ends outside a Huffman code (block header, extra bits).
    kPngBitsEndOfData = 52,
    // The code lengths claim more codes than their bit lengths can hold.
    kPngOversubscribedCode = 53,
    // The inflated data is shorter than the scanlines the header asks for.
    kPngImageDataShort = 54,
};

// Decodes a PNG held in data[0, size). The buffer is used as scratch: the image
// data chunks are gathered in place at its start, so pass a buffer you no longer
// need. On success (0) info holds the header and rgba holds width x height pixels
// as red, green, blue, alpha bytes (not premultiplied), rows from the top; an image
// without pixels (width or height 0) succeeds with rgba empty. On failure rgba is
// empty and the code says which rule the input broke.
int decodePng(unsigned char* data, size_t size, PngInfo& info, std::unique_ptr<unsigned char[]>& rgba);

// Decodes into 0xAARRGGBB words; the loaders use it. Same codes as decodePng; an
// image without pixels succeeds with bitmap empty.
int decodePngToBitmap(unsigned char* data, size_t size, PngInfo& info, JtBitmap& bitmap);

// What the loaders tell through their optional error out-parameter, besides
// decodePng's codes: nothing of that name (or a file that cannot be read, or is larger
// than the loader takes), or an image that decodes to no pixels.
constexpr int kImageNotFound = -1;
constexpr int kImageWithoutPixels = -2;

// Finds the named resource of the given type in the plug-in module and decodes a
// copy of it. Missing, empty or undecodable resources and images without pixels
// give none; error (when given) receives 0 or why.
std::unique_ptr<JtBitmap> loadImageResource(const char* name, const char* type, int* error = nullptr);

// Reads and decodes a whole file. Missing, unreadable, oversized (above
// kMaxImageFileSize) or undecodable files and images without pixels give none.
constexpr size_t kMaxImageFileSize = size_t{64} << 20;
std::unique_ptr<JtBitmap> loadImageFile(const char* path, int* error = nullptr);
