// Runs the runner program headless on a packed test game and reads back what it left: the
// exit status, what it printed and the state dump.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct THeadlessResult {
    int exit_status = -1;
    std::string output;       // standard output
    std::string error_output; // standard error
    nlohmann::json dump;      // null when no dump was written
};

// A path for an output file (a screenshot) in a fresh folder of its own.
std::string OutputFile(const std::string& name);

// The packed game tests/games/<name>/ as the build left it.
std::string GamePath(const std::string& name);

// Runs runvessa with the arguments (given before the game path), an input script when
// script is not empty, --headless and --dump-state always. Fails the test when the program
// or the game is missing.
THeadlessResult RunGame(const std::string& game, const std::vector<std::string>& args,
                        const std::string& script = "");
// The same with the whole argument list as given (no game, no options added but the dump).
THeadlessResult RunProgram(const std::vector<std::string>& args);

// The instances of a dump with the given object name, in list order.
std::vector<nlohmann::json> InstancesOf(const nlohmann::json& dump, const std::string& object);
// Element 0 of a global variable.
nlohmann::json Global(const nlohmann::json& dump, const std::string& name);
