// The table-driven inflater against the bit-at-a-time reference on arbitrary
// streams, whole, keeping only a start of the output, and through the smallest window:
// the first two bytes give the output limit (and where the kept start ends), the rest
// is the zlib stream. Any difference in code or output is a finding.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "image/Inflater.h"
#include "unit/png_reference_inflate.h"

namespace {
struct Keep final : jt::image::InflateSink {
    std::vector<unsigned char> bytes;
    void take(const unsigned char* p, size_t n) override { bytes.insert(bytes.end(), p, p + n); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t limit = (size_t{data[0]} << 8 | data[1]) * 4;
    const std::vector<unsigned char> stream(data + 2, data + size);
    std::vector<unsigned char> expected;
    pngtest::ReferenceInflate reference;
    const int expectedCode = reference.run(stream.data(), stream.size(), limit, expected);
    std::vector<unsigned char> out(limit + jt::image::kInflateSlack);
    size_t produced = 0;
    const int code = jt::image::inflateZlib(stream.data(), stream.size(), out.data(), limit, produced);
    if (code != expectedCode) std::abort();
    if (code == 0 &&
        (produced != expected.size() || !std::equal(expected.begin(), expected.end(), out.begin())))
        std::abort();
    // A kept start that ends anywhere inside the output, or past it.
    const size_t keep = std::min(limit, expected.size() * (data[0] & 3u) / 2 + (data[1] & 7u));
    std::vector<unsigned char> kept(keep + jt::image::kInflateSlack);
    size_t keptProduced = 0;
    if (jt::image::inflateZlibKeeping(stream.data(), stream.size(), kept.data(), keep, limit, keptProduced) !=
        code)
        std::abort();
    if (code == 0 &&
        (keptProduced != produced ||
         !std::equal(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(std::min(keep, produced)),
                     expected.begin())))
        std::abort();
    std::vector<unsigned char> window(jt::image::kMinInflateWindow + jt::image::kInflateSlack);
    Keep sink;
    size_t through = 0;
    const int windowed = jt::image::inflateZlibTo(stream.data(), stream.size(), window.data(),
                                                  jt::image::kMinInflateWindow, limit, sink, through);
    if (windowed != code) std::abort();
    if (code == 0 && (through != produced || sink.bytes != expected)) std::abort();
    return 0;
}
