// Start-up: the global game data, loading the game file, and the start-up sequence.
#pragma once

#include <string>
#include <vector>

class CObjectList;
class CRoomList;
class CSoundList;

// The game's name (file name without folder and extension; "game" becomes the program's name
// once start-up is done) and its companion folder (folder + base name + "_data/").
extern std::string GameName;
extern std::string DataFolder;

// The game's definitions, created once and living until the program ends.
extern CObjectList ObjectList;
extern CRoomList RoomList;
extern CSoundList SoundList;

// Clears GameName and DataFolder, resets the settings and empties the lists.
void InitGameData();

// Reads the game file at path into the globals; messages through the dialog interface.
// False when the program must end without running the game.
bool LoadGame(const std::string& path);
