// The runner's command line: options at the front, then the game file path.
//
//     runvessa [OPTION ...] [--] [GAME FILE PATH ...]
//
// The first argument that does not start with "--", or everything after a lone "--", begins
// the game file path; the remaining arguments are joined with single blanks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TCommandLine {
    bool headless = false;
    int64_t steps = 0; // 0: no limit
    std::optional<int64_t> seed;
    std::string input_file;
    std::string dump_file;
    std::string screenshot_file;
    bool help = false;
    bool version = false;
    std::vector<std::string> game_args; // the path's pieces, to be joined with blanks
};

// Parses argv[1..]. False with error set on a usage error.
bool ParseCommandLine(const std::vector<std::string>& args, TCommandLine& out, std::string& error);

const char* UsageText();
