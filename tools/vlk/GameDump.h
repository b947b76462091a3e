// GameDump: writes everything a game file holds as its JSON form, with each subimage as a BMP
// file beside the JSON. Packing that JSON gives the same game file back.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Dumps the game file at game_path. The JSON goes to json_path, or to out when json_path is
// empty; the BMP files go to json_path's folder (the current folder for out). A file the loader
// cannot read completely (a damaged file, a record version it refuses) is not dumped: false
// with the loader's messages in errors. What the loader read but a packed file would not hold
// again (a check value that does not match, entries the loader skipped) goes to warnings.
bool DumpGame(const std::string& game_path, const std::string& json_path, std::ostream& out,
              std::vector<std::string>& warnings, std::vector<std::string>& errors);
