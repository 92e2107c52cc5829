// orvane-skin: a skin author's checker and renderer. See SkinTool.h and the README.
#include <unistd.h>

#include <climits>
#include <iostream>
#include <string>
#include <vector>

#include "SkinTool.h"

namespace {

// The folder of this program, where the build puts the skin fonts next to it.
std::string programFolder(const char* argv0) {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string self = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string(argv0 ? argv0 : "");
    const size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string(".") : self.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return skintool::runSkinTool(args, programFolder(argc > 0 ? argv[0] : nullptr), std::cout, std::cerr);
}
