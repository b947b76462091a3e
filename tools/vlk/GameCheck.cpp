/*
 * Loads a game without showing dialogs and returns a list of readable problems found in it.
 * CheckGame starts the load, which fills the global lists and settings, and the separate checks
 * then read those globals and append their lines to one shared vector. They therefore have to run
 * after the load, and the result describes the game loaded last. If the load did not get past the
 * head, only the load's own messages are returned. Game text is converted to UTF-8 on its way into
 * the output.
 */
#include "GameCheck.h"

#include <algorithm>

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "resources/ObjectClass.h"
#include "resources/RoomClass.h"
#include "sound/SoundClass.h"
#include "startup/RunnerUnit.h"
#include "startup/SettingsUnit.h"

namespace {

using TLines = std::vector<std::string>;

std::string Quoted(const std::string& game_text) {
    return "\"" + Cp1252ToUtf8(game_text) + "\"";
}

// The index must be a valid object number, because the result of Get is used without a test.
// Callers check it with IsObject or count within the list.
std::string ObjectLabel(int index) {
    return "object " + std::to_string(index) + " " + Quoted(ObjectList.Get(index)->name);
}

std::string RoomLabel(int index) {
    return "room " + std::to_string(index) + " " + Quoted(RoomList.Get(index)->name);
}

// Numbers start at 1, so 0 is not an object. Callers for which 0 means none have to allow it
// themselves.
bool IsObject(int index) {
    return index >= 1 && index <= ObjectList.Count();
}

// A companion file as the game names it: the full path without DataFolder in front.
std::string StoredName(const std::string& path) {
    // A path shorter than DataFolder simply compares unequal and is returned whole. With
    // DataFolder "game/", the path "game/a.bmp" becomes "a.bmp".
    bool inside = path.compare(0, DataFolder.size(), DataFolder) == 0;
    return inside ? path.substr(DataFolder.size()) : path;
}

void CheckFile(TLines& out, const std::string& label, const std::string& path) {
    if (!FileExists(path))
        out.push_back(label + ": file " + Quoted(StoredName(path)) + " is missing");
}

// Puts the value that was read beside the one computed from the factor and the number of objects,
// so the mismatch can be seen in the message.
std::string CheckValueDetail() {
    return " (check value " + std::to_string(LoadInfo.check_value) + "; check factor " +
           std::to_string(LoadInfo.check_factor) + " times " + std::to_string(ObjectList.Count()) +
           " objects gives " +
           std::to_string(ExpectedCheckValue(LoadInfo.check_factor, ObjectList.Count())) + ")";
}

// A parent chain ends at 0; anything else it reaches must be an object not yet on the chain.
void CheckParents(TLines& out) {
    const int count = ObjectList.Count();
    // 0 not walked yet, 1 on the chain being walked, 2 walked and sound or reported.
    std::vector<int> state(size_t(count) + 1, 0);
    for (int start = 1; start <= count; ++start) {
        // Reported here, for the object that holds the bad number, because the walk below just
        // stops at anything that is not an object.
        int parent = ObjectList.Get(start)->parent;
        if (parent != 0 && !IsObject(parent))
            out.push_back(ObjectLabel(start) + ": parent " + std::to_string(parent) +
                          " is not an object");
        std::vector<int> chain;
        int index = start;
        // Follows the parents until the chain leaves the list or meets an object already seen.
        // Since finished objects are not entered again, each one is walked once, however many
        // children share it.
        while (IsObject(index) && state[size_t(index)] == 0) {
            state[size_t(index)] = 1;
            chain.push_back(index);
            index = ObjectList.Get(index)->parent;
        }
        // State 1 can only belong to the current chain, as earlier chains were set to 2, so
        // meeting it means a cycle. For the parents 1 to 2, 2 to 3 and 3 to 2, the walk from 1
        // stops at 2.
        if (IsObject(index) && state[size_t(index)] == 1) {
            std::string cycle;
            // Starting at the repeated object leaves out the part that only leads into the cycle.
            // In that example the text names 2, 3 and 2 again, but not 1.
            for (auto it = std::find(chain.begin(), chain.end(), index); it != chain.end(); ++it)
                cycle += Quoted(ObjectList.Get(*it)->name) + " -> ";
            out.push_back(ObjectLabel(index) + ": parent chain returns to it: " + cycle +
                          Quoted(ObjectList.Get(index)->name));
        }
        // Marking the whole chain as done keeps a cycle from being reported again from its other
        // members.
        for (int member : chain) state[size_t(member)] = 2;
    }
}

void CheckRooms(TLines& out) {
    for (int r = 1; r <= RoomList.Count(); ++r) {
        const CRoom& room = *RoomList.Get(r);
        if (room.picture_missing)
            out.push_back(RoomLabel(r) + ": picture file " + Quoted(room.image_name) +
                          " is missing");
        for (int p = 1; p <= room.PlacementCount(); ++p) {
            // Here 0 is reported as well, since a placement has to name an object. A view may hold
            // 0, which means that it follows nothing.
            if (IsObject(room.PlacementObject(p))) continue;
            out.push_back(RoomLabel(r) + ": placement " + std::to_string(p) + " at (" +
                          std::to_string(room.PlacementX(p)) + ", " +
                          std::to_string(room.PlacementY(p)) + ") names no object (" +
                          std::to_string(room.PlacementObject(p)) + ")");
        }
        // Views are stored from 0 but printed from 1, like the other numbers in the messages.
        for (size_t v = 0; v < room.views.size(); ++v) {
            int object = room.views[v].view_object;
            if (object == 0 || IsObject(object)) continue;
            out.push_back(RoomLabel(r) + ": view " + std::to_string(v + 1) +
                          " follows no object (" + std::to_string(object) + ")");
        }
    }
}

void CheckSounds(TLines& out) {
    for (int s = 1; s <= SoundList.Count(); ++s) {
        const CSound& sound = *SoundList.Get(s);
        // A missing sound is reported in one of two ways, depending on whether the game stored a
        // file name for it at all.
        if (sound.exists) continue;
        std::string label = "sound " + std::to_string(s) + " " + Quoted(sound.name);
        if (sound.stored_file_name.empty())
            out.push_back(label + ": names no file");
        else
            out.push_back(label + ": file " + Quoted(sound.stored_file_name) + " is missing");
    }
}

// A start or end screen needs its file once its kind is not 0.
void CheckScreen(TLines& out, const char* kind_key, int kind, const char* file_key,
                 const std::string& file) {
    if (kind == 0) return;
    std::string label = "setting " + std::string(file_key);
    if (file.empty())
        out.push_back(label + ": " + kind_key + "=" + std::to_string(kind) + " needs a file");
    else
        CheckFile(out, label, file);
}

void CheckSettings(TLines& out) {
    // An empty name is passed over here even when the image is switched on, whereas a start or end
    // screen without a file is reported.
    if (Settings.highscoreimage && !Settings.highscorefilename.empty())
        CheckFile(out, "setting highscorefilename", Settings.highscorefilename);
    CheckScreen(out, "start", Settings.start, "startfilename", Settings.startfilename);
    CheckScreen(out, "end", Settings.end, "endfilename", Settings.endfilename);
    for (const std::string& file : Settings.playlist) CheckFile(out, "setting playlist", file);
}

// A failed check value or damaged data still counts, so the checks go through whatever the load
// left in the lists.
bool ReadPastHead(TLoadStatus status) {
    return status == TLoadStatus::Loaded || status == TLoadStatus::CheckFailed ||
           status == TLoadStatus::Damaged;
}

} // namespace

bool LoadGameQuietly(const std::string& path, std::vector<std::string>& messages) {
    // Recording has to be on before the load, or its messages would appear as dialogs. The reset
    // removes records of an earlier load, which would otherwise be reported again.
    UseRecordingDialogs();
    ResetDialogs();
    bool loaded = LoadGame(path);
    messages.clear();
    for (const DialogRecord& dialog : RecordedDialogs())
        messages.push_back(Cp1252ToUtf8(dialog.text));
    return loaded;
}

std::vector<std::string> CheckGame(const std::string& path) {
    TLines out;
    LoadGameQuietly(path, out);
    // The load's result is taken from LoadInfo, not from the return value. The detail is added to
    // the last recorded message, and the test for an empty list protects back(), which needs an
    // element.
    if (LoadInfo.status == TLoadStatus::CheckFailed && !out.empty())
        out.back() += CheckValueDetail();
    if (!ReadPastHead(LoadInfo.status)) return out;
    for (const std::string& problem : ObjectList.problems) out.push_back(Cp1252ToUtf8(problem));
    CheckParents(out);
    CheckRooms(out);
    CheckSounds(out);
    CheckSettings(out);
    return out;
}
