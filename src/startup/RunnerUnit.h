// Start-up: the global game data, loading the game file, and the start-up sequence.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CObjectList;
class CRoomList;
class CSoundList;
class CStream;

// The game's name (file name without folder and extension; "game" becomes the program's name
// once start-up is done) and its companion folder (folder + base name + "_data/").
extern std::string GameName;
extern std::string DataFolder;

// The game's definitions, created once and living until the program ends.
extern CObjectList ObjectList;
extern CRoomList RoomList;
extern CSoundList SoundList;

// How the last load ended.
enum class TLoadStatus {
    NotLoaded,    // nothing tried since InitGameData
    Loaded,       // everything read and the check value matched
    Missing,      // "Cannot find gamefile: " or "Game file does not exist."
    NewerVersion, // format version above 320
    BadVersion,   // format version other than 300 or 320
    Damaged,      // the file ended early or held a record that cannot be read
    CheckFailed,  // everything read, but the check value did not match
};

// What the last load read from the head of the game file and how it ended, for the start-up
// sequence, the headless runner and the game-file tool.
struct TLoadInfo {
    TLoadStatus status = TLoadStatus::NotLoaded;
    int32_t version = 0; // the format version read
    int32_t check_factor = 0;
    int32_t check_value = 0;
    std::string message; // the message that stopped loading or start-up; empty otherwise
};
extern TLoadInfo LoadInfo;

// Clears GameName, DataFolder and LoadInfo, resets the settings and empties the lists.
void InitGameData();

// Reads the game file at path into the globals; messages through the dialog interface.
// False when the program must end without running the game: the file is missing, its format
// version is refused, it is damaged, or its check value does not match.
bool LoadGame(const std::string& path);
// The same load from the bytes of a game file held in memory; path names the game (GameName
// and DataFolder come from it) and need not exist.
bool LoadGameFromBytes(std::vector<uint8_t> bytes, const std::string& path);

// The check value a file must hold: check_factor times the object count, as a 32-bit product
// that wraps around.
int32_t ExpectedCheckValue(int32_t check_factor, int object_count);

// Writes a whole game file from the globals: format version, check numbers, the settings
// lines, objects, rooms and sounds (the inverse of the loader).
void SaveGameToStream(CStream& stream, int32_t version, int32_t check_factor, int32_t check_value);

// The game file to play: the arguments joined with single blanks; with no arguments
// "game.vlk" beside the program when it exists, else the empty name.
std::string GameFileFromArguments(const std::vector<std::string>& args);

// The start-up sequence up to the game run: resets the game data, finds the game file
// (pick_file, when given, is asked for a name when there are no arguments and no game.vlk
// beside the program), loads it and gives a game called "game" the program's name. True when
// the game can run; otherwise the message was shown and LoadInfo.message holds it.
bool StartUp(const std::vector<std::string>& args,
             const std::function<std::string()>& pick_file = nullptr);
