// vlk: the game-file tool. Dumps a game file as JSON with BMP files, packs such JSON back into
// a game file, and checks a game file with the runner's own loader.
//
// Exit status: 0 done (check: the file is sound), 1 failed (check: problems found), 2 usage.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "GameCheck.h"
#include "GameDump.h"
#include "GamePack.h"
#include "platform/Files.h"
#include "resources/ObjectClass.h"
#include "resources/RoomClass.h"
#include "sound/SoundClass.h"
#include "startup/RunnerUnit.h"

namespace {

// Goes to standard output when help is asked for and to standard error after a wrong call.
const char* const kUsage =
    "usage: vlk dump GAME.vlk [-o OUT.json]   the game file as JSON, subimages as BMP files\n"
    "                                         beside it (no -o: JSON to standard output,\n"
    "                                         BMP files to the current folder)\n"
    "       vlk pack GAME.json [-o GAME.vlk]  the JSON and its BMP files as a game file\n"
    "                                         (no -o: the JSON's name with .vlk)\n"
    "       vlk check GAME.vlk                every problem of the game file, one a line;\n"
    "                                         exit status 1 when there is any\n";

// An empty output means that no -o was given; each command then picks its own default.
struct TArguments {
    std::string command;
    std::string input;
    std::string output;
};

int Usage(const std::string& problem) {
    if (!problem.empty()) std::cerr << "vlk: " << problem << "\n";
    std::cerr << kUsage;
    return 2;
}

// Returns false with an empty error when there are no arguments at all, so that Usage prints only
// the usage text. The command word is not checked here: main rejects an unknown one, after a
// missing file has been reported.
bool ParseArguments(const std::vector<std::string>& args, TArguments& out, std::string& error) {
    if (args.empty()) return false;
    out.command = args[0];
    for (size_t i = 1; i < args.size(); ++i) {
        // For check, -o is no option and counts as an ordinary argument.
        if (args[i] == "-o" && out.command != "check") {
            if (i + 1 >= args.size()) {
                error = "-o needs a file name";
                return false;
            }
            // Steps over the file name so that the loop does not take it for the input; a later -o
            // replaces an earlier one.
            out.output = args[++i];
        } else if (out.input.empty()) {
            out.input = args[i];
        } else {
            error = "unexpected argument: " + args[i];
            return false;
        }
    }
    if (out.input.empty()) error = out.command + " needs a file";
    return error.empty();
}

// Messages go to standard error, because standard output may be carrying the JSON itself. Warnings
// leave the exit status alone; only the result of DumpGame decides it.
int Dump(const TArguments& args) {
    std::vector<std::string> warnings, errors;
    bool ok = DumpGame(args.input, args.output, std::cout, warnings, errors);
    for (const std::string& warning : warnings)
        std::cerr << "vlk dump: warning: " << warning << "\n";
    for (const std::string& error : errors)
        std::cerr << "vlk dump: " << args.input << ": " << error << "\n";
    return ok ? 0 : 1;
}

int Pack(const TArguments& args) {
    std::string output = args.output.empty() ? ChangeFileExt(args.input, ".vlk") : args.output;
    // Without -o this happens when the input already ends in .vlk, as the derived name is then the
    // input's own. Stopping before PackGame keeps the JSON from being overwritten.
    if (output == args.input) return Usage("the game file would replace the JSON file");
    std::string error;
    if (PackGame(args.input, output, error)) return 0;
    std::cerr << "vlk pack: " << args.input << ": " << error << "\n";
    return 1;
}

std::string Counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Problems are this command's result, so they go to standard output, unlike the errors of dump and
// pack. The counts come from the global lists and are read only after CheckGame has run and found
// nothing.
int Check(const TArguments& args) {
    std::vector<std::string> problems = CheckGame(args.input);
    for (const std::string& problem : problems) std::cout << problem << "\n";
    if (!problems.empty()) return 1;
    std::cout << args.input << ": no problems (" << Counted(ObjectList.Count(), "object", "objects")
              << ", " << Counted(RoomList.Count(), "room", "rooms") << ", "
              << Counted(SoundList.Count(), "sound", "sounds") << ")\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Tested before parsing, which would take "--help" for a command and complain that it needs a
    // file.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    TArguments parsed;
    std::string error;
    if (!ParseArguments(args, parsed, error)) return Usage(error);
    if (parsed.command == "dump") return Dump(parsed);
    if (parsed.command == "pack") return Pack(parsed);
    if (parsed.command == "check") return Check(parsed);
    return Usage("unknown command: " + parsed.command);
}
