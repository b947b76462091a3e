// runvessa: plays a game file.
//
//     runvessa [OPTION ...] [--] [GAME FILE PATH ...]
//
// The command line is read first; a usage error (an unknown option, a bad value, an input
// script with a malformed line) ends the program with status 2 before any game is loaded.
#include <cstdio>
#include <string>
#include <vector>

#include "startup/CommandLine.h"
#include "startup/Headless.h"
#include "startup/InputScript.h"

namespace {

const char* const kVersionText = "runvessa 0.1\n";

int UsageError(const std::string& message) {
    std::fprintf(stderr, "runvessa: %s\n%s", message.c_str(), UsageText());
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    TCommandLine options;
    std::string error;
    if (!ParseCommandLine(args, options, error)) return UsageError(error);
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return kExitRan;
    }
    if (options.version) {
        std::fputs(kVersionText, stdout);
        return kExitRan;
    }
    std::vector<TScriptEvent> script;
    if (!options.input_file.empty() && !LoadInputScript(options.input_file, script, error)) {
        std::fprintf(stderr, "runvessa: %s\n", error.c_str());
        return kExitUsage;
    }
    return RunProgram(options, std::move(script));
}
