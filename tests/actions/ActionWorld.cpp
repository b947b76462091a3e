/*
 * Gives each test a fresh game state and turns short RActionSpec descriptions into real action
 * lists that ExecuteActionList can run. SetUp resets the script, action, sound and run state
 * first, then registers the two test actions and adds objects, rooms and the player instance. The
 * test actions append to the static marks, which Labels reads back and which a test clears itself
 * between runs. Messages take another path: DialogTexts and Errors read the recorded dialogs.
 */
#include "ActionWorld.h"

#include "presentation/Display.h"
#include "presentation/ScoreUnit.h"
#include "resources/ImageClass.h"
#include "resources/RoomClass.h"
#include "script/ConstantUnit.h"
#include "script/ExpressionUnit.h"
#include "script/FunctionUnit.h"
#include "script/VariableClass.h"
#include "script/VariableUnit.h"
#include "sound/PlayUnit.h"
#include "sound/SoundClass.h"
#include "startup/SettingsUnit.h"

// Static because the registered actions are plain functions that have no fixture object to write
// to.
std::vector<RMark> ActionWorld::marks;

namespace {

int IdOf(const CInstance* instance) {
    return instance ? instance->id : 0;
}

bool MarkAction(CInstance* self, CInstance* other, const CAction& action) {
    ActionWorld::marks.push_back({action.arguments[0], IdOf(self), IdOf(other)});
    return true;
}

// The mark is recorded before the answer is evaluated, so marks show which conditions were asked
// and in what order. Ask("q1", "0") leaves "?q1" and answers false.
bool AskAction(CInstance* self, CInstance* other, const CAction& action) {
    ActionWorld::marks.push_back({"?" + action.arguments[0], IdOf(self), IdOf(other)});
    return IsTrue(EvaluateReal(self, other, action.argument_tokens[1], action.arguments[1]));
}

void Fill(CActionList& list, const std::vector<RActionSpec>& actions) {
    list.Clear();
    for (const RActionSpec& spec : actions) {
        CAction& action = list.Add();
        action.kind = spec.kind;
        action.applies_to = spec.applies_to;
        action.relative = spec.relative;
        action.object_index = spec.object_index;
        for (size_t i = 0; i < spec.args.size() && i < action.arguments.size(); ++i)
            action.arguments[i] = spec.args[i];
        action.argument_count = static_cast<int>(spec.args.size());
    }
    // Has to follow the loop, since it works on the arguments stored there.
    list.PrepareArguments();
}

} // namespace

RActionSpec Mark(const std::string& label, int applies_to) {
    return {kMark, {label}, applies_to};
}

RActionSpec Ask(const std::string& label, const std::string& answer, int applies_to) {
    return {kAsk, {label, answer}, applies_to};
}

RActionSpec If(const std::string& expression) {
    return {801, {expression}};
}

// Only the kind is given, so the other fields keep their defaults: no arguments and applies_to -1.
const RActionSpec Begin{kActionBlockStart};
const RActionSpec End{kActionBlockEnd};
const RActionSpec Else{kActionElse};
const RActionSpec Exit{kActionExitEvent};

void ActionWorld::SetUp() {
    WorldTest::SetUp();
    ResetRunState();
    ResetBuiltins();
    ResetConstants();
    ResetExpressionUnit();
    GlobalVariables.Clear();
    RegisterAllFunctions();
    ResetActionLibrary();
    ResetActionRuns();
    ResetSoundPlayers();
    ResetHighscores();
    ResetDrawingState();
    // Comes after ResetActionLibrary so that the reset cannot undo it. The first flag makes kAsk a
    // condition and kMark a plain action.
    RegisterAction(kMark, false, true, MarkAction);
    RegisterAction(kAsk, true, true, AskAction);
    marks.clear();

    RoomList.Clear();
    SoundList.Clear();
    // Tests use object number 4 as a nonexistent one, so a fourth object added here would break
    // them.
    ball_ = AddNamedObject("ball");
    wall_ = AddNamedObject("wall", true);
    player_ = AddNamedObject("player");
    // Two rooms, so tests can request room 2 and get an error for room 3.
    RoomList.Add();
    RoomList.Add();
    self_ = InstanceList.Add(player_, 10, 20);

    RunState.running = true;
    RunState.room = 1;
    RunState.room_width = 20;
    RunState.room_height = 15;
    RunState.cellsize = 32;
    RunState.current_event = "Step event";
}

void ActionWorld::TearDown() {
    WorldTest::TearDown();
    RoomList.Clear();
    SoundList.Clear();
    ResetSoundPlayers();
    ResetActionLibrary();
    ResetRunState();
}

int ActionWorld::AddNamedObject(const std::string& name, bool solid) {
    int number = AddObject(0, 31, 0, 31, solid);
    ObjectList.Get(number)->name = name;
    return number;
}

CActionList& ActionWorld::SetEvent(int object, int kind, const std::vector<RActionSpec>& actions,
                                   int sub) {
    CActionList& list = *ObjectList.Get(object)->EventList(kind, sub);
    Fill(list, actions);
    return list;
}

void ActionWorld::Run(CInstance* self, CInstance* other, const std::vector<RActionSpec>& actions) {
    CActionList list;
    Fill(list, actions);
    ExecuteActionList(self, other, &list);
}

std::vector<std::string> ActionWorld::Labels() const {
    std::vector<std::string> labels;
    for (const RMark& mark : marks) labels.push_back(mark.label);
    return labels;
}

std::vector<std::string> ActionWorld::DialogTexts() {
    std::vector<std::string> texts;
    for (const DialogRecord& record : RecordedDialogs()) texts.push_back(record.text);
    return texts;
}

std::vector<std::string> ActionWorld::Errors() {
    std::vector<std::string> messages;
    for (const DialogRecord& record : RecordedDialogs()) {
        if (record.kind != DialogKind::Error) continue;
        // The message follows the second carriage return, after the heading and the line naming
        // event and object. A text without a second one is returned whole, because npos + 1 wraps
        // to 0.
        size_t first = record.text.find('\r');
        size_t second = record.text.find('\r', first + 1);
        messages.push_back(record.text.substr(second + 1));
    }
    return messages;
}
