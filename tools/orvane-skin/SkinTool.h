#pragma once
// The orvane-skin command line: check, render and dump-embedded. Kept apart from
// main() so tests run it in-process.
#include <ostream>
#include <string>
#include <vector>

namespace skintool {

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

// args: the words after the program name. Results go to out; a usage error or an
// unreadable file is one line on err. toolDir is where skin fonts are read from
// without --resources (the folder the tool was installed in, as a plug-in reads
// them from its own folder). Returns the exit status.
int runSkinTool(const std::vector<std::string>& args, const std::string& toolDir, std::ostream& out,
                std::ostream& err);

}  // namespace skintool
