/*
 * Builds and empties the small game the tests run against, and calls its registered functions by
 * name. Set-up clears the shared lists and run-time state first, then registers the functions,
 * adds the objects and only then places instances, since Place takes the number of an object
 * already added. Invoke passes arguments to the registry, and Errors reads back what the recording
 * dialogs caught. Everything lives in globals, so only one such world exists at a time.
 */
#include "GameWorld.h"

#include "platform/Dialogs.h"
#include "presentation/Display.h"
#include "resources/ObjectClass.h"
#include "resources/RoomClass.h"
#include "script/ExpressionUnit.h"
#include "script/FunctionUnit.h"
#include "script/VariableClass.h"
#include "script/VariableUnit.h"
#include "sound/PlayUnit.h"
#include "sound/SoundClass.h"
#include "startup/RunnerUnit.h"
#include "startup/SettingsUnit.h"
#include "world/InstanceClass.h"
#include "world/RunState.h"

namespace {

// Object numbers count from 1, so the count right after adding is the new object's number. Box
// edges are inclusive: size 32 gives 0 to 31.
int AddObject(const std::string& name, bool solid, int size) {
    CObject& object = ObjectList.Add();
    object.name = name;
    object.solid = solid;
    object.bb_left = 0;
    object.bb_top = 0;
    object.bb_right = size - 1;
    object.bb_bottom = size - 1;
    return ObjectList.Count();
}

void ClearWorld() {
    InstanceList.Clear();
    ObjectList.Clear();
    RoomList.Clear();
    SoundList.Clear();
    ResetSoundPlayers();
    ResetRunState();
    ResetSettings();
    ResetDialogs();
    ResetDrawingState();
}

} // namespace

RTestWorld SetUpTestWorld() {
    ClearWorld();
    ResetBuiltins();
    ResetExpressionUnit();
    GlobalVariables.Clear();
    RegisterAllFunctions();
    UseRecordingDialogs();
    RTestWorld w;
    w.ball = AddObject("ball", false, 32);
    w.wall = AddObject("wall", true, 32);
    w.small = AddObject("small", false, 8);
    RoomList.Add().name = "intro";
    RoomList.Add().name = "level";
    RunState.running = true;
    RunState.room = 1;
    RunState.room_width = 20;
    RunState.room_height = 15;
    RunState.cellsize = 32;
    RunState.current_event = "Step event";
    RunState.current_object = w.ball;
    w.self = Place(w.ball, 64, 64);
    w.other = Place(w.ball, 320, 320);
    return w;
}

void TearDownTestWorld() {
    ClearWorld();
}

RValue Invoke(CInstance* self, CInstance* other, const std::string& name,
              std::initializer_list<RValue> args) {
    std::vector<RValue> values(args);
    // The array is padded to the fixed maximum, while the call below still receives the true
    // argument count to check.
    values.resize(kMaxFunctionArgs);
    RValue result(-12345.0);
    int number = FindFunction(name);
    EXPECT_NE(number, kNoFunction) << name;
    EXPECT_TRUE(CallFunction(number, self, other, result, values.data(), int(args.size())))
        << name << " with " << args.size() << " arguments";
    return result;
}

CInstance* Place(int object, double x, double y) {
    return InstanceList.Add(object, x, y);
}

std::vector<std::string> Errors() {
    std::vector<std::string> messages;
    for (const DialogRecord& record : RecordedDialogs()) {
        if (record.kind != DialogKind::Error) continue;
        // The message starts after the second carriage return. With fewer than two, second is
        // npos, second + 1 wraps to 0 and the whole text is kept.
        size_t first = record.text.find('\r');
        size_t second = record.text.find('\r', first + 1);
        bool fatal = record.text.rfind("FATAL", 0) == 0;
        messages.push_back((fatal ? "FATAL " : "") + record.text.substr(second + 1));
    }
    return messages;
}
