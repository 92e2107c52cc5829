#pragma once
// The sub-commands of orvane-host. Each lives in its own source file (XxxCommand.cpp),
// is declared here and is listed once in the command table of main.cpp (kCommands);
// adding a command is those three lines and nothing else.
// Exit status: 0 success, 1 a check failed, 2 bad usage or input (missing or non-VST
// library, unreadable WAV, wrong channel count), 3 the plug-in crashed.
#include <string>
#include <vector>

namespace orvane_host {

typedef std::vector<std::string> Args;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCrash = 3;

struct Command {
    const char* name;
    const char* usage;  // argument synopsis after the command name
    const char* summary;
    int (*run)(const Args& args);
};

int infoCommand(const Args& args);
int processCommand(const Args& args);
int stressCommand(const Args& args);
int toneCommand(const Args& args);
int compareCommand(const Args& args);
int editorCommand(const Args& args);

// Shared by the commands: strict number parsing and one error line on stderr.
bool parseInteger(const std::string& text, long& out);
bool parseNumber(const std::string& text, double& out);
int failUsage(const std::string& message);

}  // namespace orvane_host
