// The table-driven inflater against the bit-at-a-time reference on arbitrary
// streams: the first two bytes give the output limit, the rest is the zlib stream.
// Any difference in code or output is a finding.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "image/Inflater.h"
#include "unit/png_reference_inflate.h"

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
    if (code == 0 && (produced != expected.size() || !std::equal(expected.begin(), expected.end(), out.begin())))
        std::abort();
    return 0;
}
