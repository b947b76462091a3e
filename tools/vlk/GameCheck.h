// GameCheck: loads a game file with the runner's own loader and lists what is wrong with it.
#pragma once

#include <string>
#include <vector>

// Loads the game file into the loader's globals with the loader's messages recorded instead of
// shown; messages gets their texts (UTF-8), in the order they came. The loader's result.
bool LoadGameQuietly(const std::string& path, std::vector<std::string>& messages);

// Every problem of the game file, one line each (UTF-8): the loader's messages (record
// versions, the check value, a damaged or refused file), entries the loader skipped
// (sub-kinds above 10000, argument counts above 4), companion files that are missing, parent
// indices outside the object list or in a cycle, and placements and views that name no
// object. Empty for a sound file. The game stays loaded in the globals.
std::vector<std::string> CheckGame(const std::string& path);
