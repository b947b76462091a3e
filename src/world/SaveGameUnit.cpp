/*
 * Turns the running game into one binary file and back. Saving copies RunState and RoomDisplay
 * into an RSavedState, builds the file in a memory stream behind the instance list and the
 * globals, and stores it once its size is known to be acceptable. Loading goes through a detached
 * RSavedGame: ReadContents fills it and answers a refusal text, and ApplySavedGame touches the
 * running game only when that text is empty. The stream carries no field names, so the write and
 * read functions must handle the same fields in the same order.
 */
#include "world/SaveGameUnit.h"

#include <array>
#include <utility>

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "presentation/RoomDisplay.h"
#include "presentation/RoomDraw.h"
#include "resources/RoomClass.h"
#include "script/VariableClass.h"
#include "script/VariableUnit.h"
#include "startup/RunnerUnit.h"
#include "startup/SettingsUnit.h"
#include "startup/StreamClass.h"
#include "world/InstanceClass.h"
#include "world/RunState.h"

namespace {

const char* const kOtherVersionMessage = "Cannot load game saved with other version.";
const char* const kInstanceVersionMessage = "Internal error in instance version.";
const char* const kDamagedMessage = "Cannot load the saved game: the file is damaged.";
const char* const kUnreadableMessage = "Cannot load the saved game: the file cannot be read.";
// Ends in a colon and a space because the reason is appended directly to it.
const char* const kCannotSaveMessage = "Cannot save the game: ";
const char* const kTooLargeReason = "it is larger than 64 MiB.";

// Items 4 to 28 of the file: the run state, the background and the views.
struct RSavedState {
    int32_t score = 0;
    bool showscore = false;
    int32_t room = 0;
    std::string roomname;
    int32_t cellsize = 0;
    // Width and height are counted in cells; the extent of the room is this number times cellsize.
    int32_t room_width = 0;
    int32_t room_height = 0;
    double gamespeed = 0;
    int32_t back_color = 0;
    int32_t back_color2 = 0;
    int32_t background_kind = 0;
    int32_t image_mode = 0;
    double back_hspeed = 0;
    double back_vspeed = 0;
    double back_x = 0;
    double back_y = 0;
    int32_t picture_width = 0;
    int32_t picture_height = 0;
    int32_t helpkey = 0;
    int32_t quitkey = 0;
    int32_t screenkey = 0;
    int32_t loadkey = 0;
    int32_t savekey = 0;
    bool view_used = false;
    // A fixed-size array, so the file holds no view count. Another kViewCount would change the
    // layout of the file.
    std::array<RDisplayView, kViewCount> views{};
};

// Everything a file holds after its version, read into detached copies.
struct RSavedGame {
    // Being a member of RSavedGame, the list goes away with it when a load is refused halfway.
    CInstanceList instances; // detached: reading it leaves the collision index alone
    CVariableList globals;
    RSavedState state;
};

// In exclusive mode the message is dropped, so the false that the callers return is then the only
// sign of a failure.
void Report(const std::string& message) {
    if (!Settings.exclusive) ShowMessageBox(message);
}

// --- writing -----------------------------------------------------------------------------

RSavedState CurrentState() {
    // The fields come from two globals, RunState and RoomDisplay. A field added to RSavedState but
    // forgotten here would be saved with its default value without any complaint.
    RSavedState s;
    s.score = RunState.score;
    s.showscore = RunState.showscore;
    s.room = RunState.room;
    s.roomname = RunState.roomname;
    s.cellsize = RunState.cellsize;
    s.room_width = RunState.room_width;
    s.room_height = RunState.room_height;
    s.gamespeed = RunState.gamespeed;
    s.back_color = RoomDisplay.back_color;
    s.back_color2 = RoomDisplay.back_color2;
    s.background_kind = RoomDisplay.background_kind;
    s.image_mode = RoomDisplay.image_mode;
    s.back_hspeed = RoomDisplay.back_hspeed;
    s.back_vspeed = RoomDisplay.back_vspeed;
    s.back_x = RoomDisplay.back_x;
    s.back_y = RoomDisplay.back_y;
    s.picture_width = RoomDisplay.picture_width;
    s.picture_height = RoomDisplay.picture_height;
    s.helpkey = RunState.helpkey;
    s.quitkey = RunState.quitkey;
    s.screenkey = RunState.screenkey;
    s.loadkey = RunState.loadkey;
    s.savekey = RunState.savekey;
    s.view_used = RoomDisplay.view_used;
    s.views = RoomDisplay.views;
    return s;
}

// ReadView must mirror this order and these types. If one side swapped a real and an int, the
// later values would be read from the wrong bytes.
void WriteView(CStream& stream, const RDisplayView& view) {
    stream.WriteBool(view.visible);
    stream.WriteReal(view.x);
    stream.WriteReal(view.y);
    stream.WriteInt(view.l);
    stream.WriteInt(view.t);
    stream.WriteInt(view.w);
    stream.WriteInt(view.h);
    stream.WriteReal(view.hborder);
    stream.WriteReal(view.vborder);
    stream.WriteInt(view.object);
}

// This order is the file format. After a change here and in ReadState, kSavedGameVersion has to
// change too, or older files would pass the version check and be read with shifted fields.
void WriteState(CStream& stream, const RSavedState& s) {
    stream.WriteInt(s.score);
    stream.WriteBool(s.showscore);
    stream.WriteInt(s.room);
    stream.WriteString(s.roomname);
    stream.WriteInt(s.cellsize);
    stream.WriteInt(s.room_width);
    stream.WriteInt(s.room_height);
    stream.WriteReal(s.gamespeed);
    stream.WriteInt(s.back_color);
    stream.WriteInt(s.back_color2);
    stream.WriteInt(s.background_kind);
    stream.WriteInt(s.image_mode);
    stream.WriteReal(s.back_hspeed);
    stream.WriteReal(s.back_vspeed);
    stream.WriteReal(s.back_x);
    stream.WriteReal(s.back_y);
    stream.WriteInt(s.picture_width);
    stream.WriteInt(s.picture_height);
    stream.WriteInt(s.helpkey);
    stream.WriteInt(s.quitkey);
    stream.WriteInt(s.screenkey);
    stream.WriteInt(s.loadkey);
    stream.WriteInt(s.savekey);
    stream.WriteBool(s.view_used);
    for (const RDisplayView& view : s.views) WriteView(stream, view);
}

// --- reading -----------------------------------------------------------------------------

void ReadView(CStream& stream, RDisplayView& view) {
    view.visible = stream.ReadBool();
    view.x = stream.ReadReal();
    view.y = stream.ReadReal();
    view.l = stream.ReadInt();
    view.t = stream.ReadInt();
    view.w = stream.ReadInt();
    view.h = stream.ReadInt();
    view.hborder = stream.ReadReal();
    view.vborder = stream.ReadReal();
    view.object = stream.ReadInt();
}

void ReadState(CStream& stream, RSavedState& s) {
    s.score = stream.ReadInt();
    s.showscore = stream.ReadBool();
    s.room = stream.ReadInt();
    s.roomname = stream.ReadString();
    s.cellsize = stream.ReadInt();
    s.room_width = stream.ReadInt();
    s.room_height = stream.ReadInt();
    s.gamespeed = stream.ReadReal();
    s.back_color = stream.ReadInt();
    s.back_color2 = stream.ReadInt();
    s.background_kind = stream.ReadInt();
    s.image_mode = stream.ReadInt();
    s.back_hspeed = stream.ReadReal();
    s.back_vspeed = stream.ReadReal();
    s.back_x = stream.ReadReal();
    s.back_y = stream.ReadReal();
    s.picture_width = stream.ReadInt();
    s.picture_height = stream.ReadInt();
    s.helpkey = stream.ReadInt();
    s.quitkey = stream.ReadInt();
    s.screenkey = stream.ReadInt();
    s.loadkey = stream.ReadInt();
    s.savekey = stream.ReadInt();
    s.view_used = stream.ReadBool();
    // Fills the views in place by reference; iterating by value would read the bytes and lose
    // them.
    for (RDisplayView& view : s.views) ReadView(stream, view);
}

// The version a record would read next, or -1 when not even that is left.
int32_t NextVersion(const CStream& stream) {
    // Only peeks, so the record's own loader can still read its version. The length is checked
    // first because a version takes 4 bytes: with 3 bytes left the answer is -1. A negative number
    // stored in the file looks the same to callers, and they treat it as damage as well.
    return stream.Remaining() < 4 ? -1 : stream.PeekInt();
}

// The message that refuses a file whose stream failed: a variable list of another version
// (the globals' or an instance's) keeps that record's own message.
std::string Refusal(const CStream& stream) {
    // Depends on the variable list reader having failed the stream with exactly
    // kVariableVersionMessage; any other error text becomes the general damage message.
    return stream.Error() == kVariableVersionMessage ? kVariableVersionMessage : kDamagedMessage;
}

// Reads items 2 to 28. Empty when the file held them all, else the message that refuses it.
std::string ReadContents(CStream& stream, RSavedGame& saved) {
    int32_t version = NextVersion(stream);
    if (version < 0) return kDamagedMessage;
    // The instance list would show its own message for another version; it is told here.
    if (version != kInstanceListVersion) return kInstanceVersionMessage;
    // The version was only peeked above, so the stream still stands at the start of the list,
    // where its loader begins.
    if (!saved.instances.LoadFromStream(stream)) return Refusal(stream);
    // A failure here is not tested at once: the stream remembers it and the single Failed check
    // after ReadState catches it. Whatever ReadState stored by then stays in the detached copy and
    // is thrown away.
    saved.globals.LoadFromStream(stream);
    ReadState(stream, saved.state);
    if (stream.Failed()) return Refusal(stream);
    // The room is looked up only after the stream is known to be good, since a failed read leaves
    // no usable number. It must exist because the display is set up for it once the game has been
    // applied.
    if (RoomList.Get(saved.state.room) == nullptr) return kDamagedMessage;
    return "";
}

// Items 4 to 26 into the run state; the background values are superseded by the room's own
// when its display is set up.
void ApplyState(const RSavedState& s) {
    // The counterpart of CurrentState, except that view_used and the views are left out:
    // ApplySavedGame sets those after the display setup.
    RunState.score = s.score;
    RunState.showscore = s.showscore;
    RunState.room = s.room;
    RunState.roomname = s.roomname;
    RunState.cellsize = s.cellsize;
    RunState.room_width = s.room_width;
    RunState.room_height = s.room_height;
    RunState.gamespeed = s.gamespeed;
    RoomDisplay.back_color = s.back_color;
    RoomDisplay.back_color2 = s.back_color2;
    RoomDisplay.background_kind = s.background_kind;
    RoomDisplay.image_mode = s.image_mode;
    RoomDisplay.back_hspeed = s.back_hspeed;
    RoomDisplay.back_vspeed = s.back_vspeed;
    RoomDisplay.back_x = s.back_x;
    RoomDisplay.back_y = s.back_y;
    RoomDisplay.picture_width = s.picture_width;
    RoomDisplay.picture_height = s.picture_height;
    RunState.helpkey = s.helpkey;
    RunState.quitkey = s.quitkey;
    RunState.screenkey = s.screenkey;
    RunState.loadkey = s.loadkey;
    RunState.savekey = s.savekey;
}

// Replaces the running game by a saved game that has been read whole.
void ApplySavedGame(RSavedGame& saved) {
    // Runs while RunState and RoomDisplay still describe the old room. From here on there is no
    // way back, so every check must have passed before.
    ReleaseRoomPicture();
    InstanceList.TakeFrom(saved.instances);
    // Moves the variables out instead of copying them, so saved cannot be applied a second time.
    GlobalVariables = std::move(saved.globals);
    ApplyState(saved.state);
    // Needs the room number that ApplyState has just stored.
    SetUpRoomDisplay();
    // Must follow SetUpRoomDisplay, which brings in the room's own views; set earlier, the saved
    // ones would be lost.
    RoomDisplay.view_used = saved.state.view_used;
    RoomDisplay.views = saved.state.views;
    DrawFrame();
}

} // namespace

bool WriteSavedGame(const std::string& path) {
    CStream stream;
    // The version comes first so that a reader can reject another format before it interprets
    // anything else.
    stream.WriteInt(kSavedGameVersion);
    InstanceList.SaveToStream(stream);
    GlobalVariables.SaveToStream(stream);
    WriteState(stream, CurrentState());
    // A file that the reader would refuse must not replace a save that it can read.
    if (int64_t(stream.Size()) > kMaxSavedGameBytes) {
        Report(std::string(kCannotSaveMessage) + kTooLargeReason);
        return false;
    }
    std::string error;
    if (stream.SaveToFile(path, &error)) return true;
    Report(kCannotSaveMessage + error);
    return false;
}

bool ReadSavedGame(const std::string& path) {
    // A missing file is no error, so this is the one failure that shows no message.
    if (!FileExists(path)) return false;
    // Checked before the stream is opened, so that an oversized file is never loaded into memory.
    if (FileSize(path) > kMaxSavedGameBytes) {
        Report(kDamagedMessage);
        return false;
    }
    CStream stream;
    if (!stream.OpenRead(path)) {
        Report(kUnreadableMessage);
        return false;
    }
    int32_t version = NextVersion(stream);
    // A file of 3 bytes gives -1 and is called damaged; one that starts with 319 is called another
    // version.
    if (version != kSavedGameVersion) {
        Report(version < 0 ? kDamagedMessage : kOtherVersionMessage);
        return false;
    }
    // Steps over the version that was only peeked, leaving the stream at the instance list, where
    // ReadContents expects it.
    stream.ReadInt();
    RSavedGame saved;
    std::string refusal = ReadContents(stream, saved);
    // An empty text means success. Up to this point only saved has been filled, so returning here
    // leaves the running game as it was.
    if (!refusal.empty()) {
        Report(refusal);
        return false;
    }
    ApplySavedGame(saved);
    return true;
}
