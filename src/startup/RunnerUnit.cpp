/*
 * Holds the global game data and fills it from a game file. StartUp settles on a file name and
 * calls LoadGame, which passes the file's bytes to LoadGameFromBytes; that reads the head and the
 * records in file order and compares the check value last. Failures detected here go through Stop,
 * which records them in LoadInfo, shows the message and returns false for the caller to pass on.
 * InitGameData comes first in a load, so data of an earlier game does not mix with the new.
 */
#include "startup/RunnerUnit.h"

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "resources/ObjectClass.h"
#include "resources/RoomClass.h"
#include "sound/SoundClass.h"
#include "startup/SettingsUnit.h"
#include "startup/StreamClass.h"
#include "world/InstanceClass.h"

std::string GameName;
std::string DataFolder;
CObjectList ObjectList;
CRoomList RoomList;
CSoundList SoundList;
TLoadInfo LoadInfo;

namespace {

const int32_t kOldFormat = 300;
const int32_t kFormat = 320;

const char* const kNewerVersionMessage =
    "This game was created with a more recent version of Velkora. Please download the new "
    "version from the web site.";

// Shows the message that ends a load or the start-up and keeps it for the caller.
bool Stop(TLoadStatus status, const std::string& message) {
    // Status and message are stored before the box is shown, so LoadInfo is already complete while
    // the dialog is handled.
    LoadInfo.status = status;
    LoadInfo.message = message;
    ShowMessageBox(message);
    return false;
}

// Stops a load whose stream has failed; section names the record being read.
bool StopIfDamaged(const CStream& stream, const char* section) {
    // True means the load has been stopped, the opposite sense of AcceptFormatVersion.
    if (!stream.Failed()) return false;
    Stop(TLoadStatus::Damaged,
         "Data file is damaged: " + stream.Error() + " (reading the " + section + ")");
    return true;
}

// The format version opens the file: 300 and 320 are read, anything else stops the load.
bool AcceptFormatVersion(int32_t version) {
    // The newer case is tested first, so 321 gets the message about a more recent version while
    // 310 counts as corrupted.
    if (version > kFormat) return Stop(TLoadStatus::NewerVersion, kNewerVersionMessage);
    if (version != kOldFormat && version != kFormat)
        return Stop(TLoadStatus::BadVersion, "Data file is corrupted.");
    return true;
}

// Settings, objects, rooms and sounds in file order, each from where the previous one ended.
bool ReadRecords(CStream& stream) {
    // The stream is tested after each record, so the message names the first section that failed
    // and no later list reads from a failed stream.
    LoadSettings(stream);
    if (StopIfDamaged(stream, "settings")) return false;
    ObjectList.LoadFromStream(stream);
    if (StopIfDamaged(stream, "object list")) return false;
    RoomList.LoadFromStream(stream);
    if (StopIfDamaged(stream, "room list")) return false;
    SoundList.LoadFromStream(stream);
    return !StopIfDamaged(stream, "sound list");
}

// The game information text is read from the data folder here, once the window that shows
// it exists; until then a game has no information text.
void LoadGameInformation() {}

// For a file "maze.vlk" the name is "maze" and the data folder ends in "maze_data/".
void NameGame(const std::string& path) {
    GameName = ChangeFileExt(ExtractFileName(path), "");
    DataFolder = ExtractFileDir(path) + GameName + "_data/";
}

} // namespace

// Must run before Stop, not after it, because it also wipes the status and message in LoadInfo.
void InitGameData() {
    GameName.clear();
    DataFolder.clear();
    LoadInfo = TLoadInfo();
    ResetSettings();
    ObjectList.Clear();
    RoomList.Clear();
    SoundList.Clear();
    InstanceList.Clear();
}

int32_t ExpectedCheckValue(int32_t check_factor, int object_count) {
    // Unsigned arithmetic wraps, where signed overflow would be undefined. A factor of 2000000000
    // with 3 objects gives 6000000000 - 4294967296 = 1705032704.
    return int32_t(uint32_t(check_factor) * uint32_t(object_count));
}

bool LoadGameFromBytes(std::vector<uint8_t> bytes, const std::string& path) {
    InitGameData();
    // Needed before the records are read: the settings put DataFolder in front of their file names
    // while loading.
    NameGame(path);
    CStream stream(std::move(bytes));
    // Stored before it is tested, so LoadInfo shows the version of a refused file too.
    LoadInfo.version = stream.ReadInt();
    if (StopIfDamaged(stream, "format version")) return false;
    if (!AcceptFormatVersion(LoadInfo.version)) return false;
    LoadInfo.check_factor = stream.ReadInt();
    LoadInfo.check_value = stream.ReadInt();
    if (StopIfDamaged(stream, "check numbers")) return false;
    if (!ReadRecords(stream)) return false;
    LoadGameInformation();
    // Possible only now, as it needs the number of objects read. With factor 7 and 12 objects the
    // file must hold 84.
    if (LoadInfo.check_value != ExpectedCheckValue(LoadInfo.check_factor, ObjectList.Count()))
        return Stop(TLoadStatus::CheckFailed, "Data file is corrupt.");
    LoadInfo.status = TLoadStatus::Loaded;
    return true;
}

bool LoadGame(const std::string& path) {
    if (!FileExists(path)) {
        InitGameData();
        return Stop(TLoadStatus::Missing, "Game file does not exist.");
    }
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        InitGameData();
        return Stop(TLoadStatus::Damaged, "Cannot read the game file: " + path);
    }
    return LoadGameFromBytes(std::move(bytes), path);
}

// The head is written as given. The loader takes the result only if version is 300 or 320 and
// check_value equals ExpectedCheckValue for the factor and the object count. Settings are written
// from their raw lines, so a change to a single settings field is not saved.
void SaveGameToStream(CStream& stream, int32_t version, int32_t check_factor, int32_t check_value) {
    stream.WriteInt(version);
    stream.WriteInt(check_factor);
    stream.WriteInt(check_value);
    SaveSettingsLines(stream, Settings.lines, Settings.version);
    ObjectList.SaveToStream(stream);
    RoomList.SaveToStream(stream);
    SoundList.SaveToStream(stream);
}

std::string GameFileFromArguments(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::string beside = ProgramFolder() + "game.vlk";
        return FileExists(beside) ? beside : std::string();
    }
    std::string name = args[0];
    // A path with blanks works without quotes: "my" and "game.vlk" become "my game.vlk".
    for (size_t i = 1; i < args.size(); ++i) name += " " + args[i];
    return name;
}

bool StartUp(const std::vector<std::string>& args, const std::function<std::string()>& pick_file) {
    InitGameData();
    std::string name = GameFileFromArguments(args);
    if (args.empty() && name.empty() && pick_file) name = pick_file();
    // LoadGame tests this again for its direct callers; testing here lets the message name the
    // file.
    if (!FileExists(name)) return Stop(TLoadStatus::Missing, "Cannot find gamefile: " + name);
    if (!LoadGame(name)) return false;
    // Done after loading, so DataFolder keeps the name taken from the file and still ends in
    // "game_data/".
    if (GameName == "game") GameName = ProgramBaseName();
    SetApplicationTitle(GameName);
    return true;
}
