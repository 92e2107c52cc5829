// The first instance's decode of the embedded images, for valgrind's instruction
// counts, which do not depend on the machine's load:
//
//   valgrind --tool=callgrind --toggle-collect='*measure*' png_instructions [rounds]
//
// Each round loads the three images the skin shows through loadImageResource, as the
// first skin of a loaded library does (the copy of the resource, the decode, the
// bitmap), and frees them again.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "OrvaneResources.h"
#include "image/PngDecoder.h"

namespace {

const char* const kImages[] = {"VORL_BG", "HX_NOTE", "HX_METER"};

__attribute__((noinline)) bool measure(unsigned long rounds) {
    bool ok = true;
    for (unsigned long r = 0; r < rounds; ++r)
        for (const char* name : kImages) {
            std::unique_ptr<JtBitmap> bitmap = loadImageResource(name, "PNG_FILE");
            ok = ok && bitmap != nullptr;
        }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const unsigned long rounds = argc == 2 ? std::strtoul(argv[1], nullptr, 10) : 1;
    if (argc > 2 || rounds < 1) {
        std::fprintf(stderr, "usage: png_instructions [rounds]\n");
        return 2;
    }
    registerOrvaneResources();
    if (!measure(rounds)) {
        std::fprintf(stderr, "an embedded image does not decode\n");
        return 1;
    }
    std::printf("%lu rounds of the three embedded images\n", rounds);
    return 0;
}
