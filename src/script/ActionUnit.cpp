/*
 * Runs the action lists of instance events and holds the table that maps an action kind to its
 * function. ExecuteActionList guards against deep nesting, then RunList walks the list through
 * Step, which runs or skips what stands at one position and returns the next position to look at.
 * Conditions and blocks call Step again, so nesting in the list becomes recursion here. Dispatch
 * picks the acting instances, and the action functions evaluate their arguments and pass the work
 * on. The table, the depth counters and the abandoned flag are shared by all runs, nested ones
 * included.
 */
#include "script/ActionUnit.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>

#include "platform/Dialogs.h"
#include "presentation/Display.h"
#include "resources/ActionClass.h"
#include "resources/ObjectClass.h"
#include "script/ErrorUnit.h"
#include "script/ExpressionUnit.h"
#include "script/StatementUnit.h"
#include "script/ValueClass.h"
#include "world/CollisionUnit.h"
#include "world/InstanceClass.h"
#include "world/OperationUnit.h"
#include "world/RunState.h"

namespace {

struct RActionUnitState {
    std::array<RActionSlot, kMaxActionKind + 1> slots{}; // [kind]; slot 0 unused
    int event_depth = 0;                                 // lists running, nested in each other
    int action_depth = 0; // blocks and conditions open, across those lists
    // Set when a nesting limit was passed: every running list gives up its rest, and no list
    // starts, until the outermost list has returned.
    bool abandoned = false;
};
// Defined above kRegistered, whose initializer fills the slots at program start. Variables of one
// source file are initialized in order of definition, so the table is ready by then.
RActionUnitState Unit;

// Counts one level for as long as it lives.
class DepthCount {
public:
    explicit DepthCount(int& depth) : depth_(depth) { ++depth_; }
    // Counting down in the destructor covers every return path of Step, which has many; a path
    // that missed it would leave the depth too high for later events.
    ~DepthCount() { --depth_; }
    DepthCount(const DepthCount&) = delete;
    DepthCount& operator=(const DepthCount&) = delete;

private:
    int& depth_;
};

void Abandon(const char* message) {
    // The message appears for the first limit passed; further calls before the flag is cleared
    // stay silent.
    if (!Unit.abandoned) ShowGameError(message, false);
    Unit.abandoned = true;
}

// --- Running a list --------------------------------------------------------------------------

enum class RunMode { Run, Skip };

// The list is held by reference and its count is taken once at the start, so the list must stay
// alive and must not shrink until the run has ended.
struct RListRun {
    CInstance* self;
    CInstance* other;
    const CActionList& list;
    int count;
};

int Step(const RListRun& run, int p, RunMode mode);

// Calls the function for the instances the action applies to. The answer is true when every
// call answered true: a condition for all instances of an object holds when it holds for each
// of them (and when there is none); the first false answer ends the asking.
bool Dispatch(const RActionSlot& slot, const CAction& action, CInstance* self, CInstance* other) {
    // A kind without a function counts as done, or as holding if it is a question.
    if (!slot.function) return true;
    if (!slot.uses_applies_to || action.applies_to == kTargetSelf)
        return slot.function(self, other, action);
    // The roles swap, so the function acts on the other instance and sees the event's own instance
    // as its other. Without an other nothing is called and the answer is true, so a condition
    // holds.
    if (action.applies_to == kTargetOther) return !other || slot.function(other, self, action);
    // Each visited instance is passed as both self and other. For an action that is no question
    // the answer is forced to true, so its return value cannot end the visit early.
    return VisitInstancesOf(action.applies_to, [&slot, &action](CInstance* instance) {
        return slot.function(instance, instance, action) || !slot.is_question;
    });
}

// block: 901 { step } 902; a block without its end runs to the end of the list.
int Block(const RListRun& run, int p, RunMode mode) {
    // In the list 901, 101, 902, 104 a block at 1 steps over 101 to position 3, finds the end
    // there and returns 4. Positions past the count are normal results: after an exit inside the
    // block q is count + 1 and the return value count + 2, which ends the enclosing loops too.
    int q = p + 1;
    while (q <= run.count && run.list.Get(q)->kind != kActionBlockEnd) q = Step(run, q, mode);
    return q + 1;
}

// condition: question step [751 step]
int RunCondition(const RListRun& run, int p, const RActionSlot& slot, const CAction& action) {
    // In the list 701, 101, 751, 104 a false answer skips 101, finds the else at 3, runs 104 and
    // returns 5. A true answer runs 101 and skips 104. The question is asked once, before either
    // branch, so what the first branch changes cannot affect the choice at the else.
    bool holds = Dispatch(slot, action, run.self, run.other);
    int r = Step(run, p + 1, holds ? RunMode::Run : RunMode::Skip);
    // The range test also covers a branch that ended the list, which must not go on to an else.
    if (r <= run.count && run.list.Get(r)->kind == kActionElse)
        return Step(run, r + 1, holds ? RunMode::Skip : RunMode::Run);
    return r;
}

// plain action: 601 ends the list; anything else calls its function.
int RunPlain(const RListRun& run, int p, const RActionSlot& slot, const CAction& action) {
    // Returning a position past the end, rather than a flag, leaves every enclosing block and
    // condition, since they all compare against the count.
    if (action.kind == kActionExitEvent) return run.count + 1;
    Dispatch(slot, action, run.self, run.other);
    return p + 1;
}

// The position of the next action to look at after the action (or block) at p.
int Step(const RListRun& run, int p, RunMode mode) {
    // Reached when a condition or an else is the last action and has nothing under it.
    if (p > run.count) return p + 1;
    DepthCount depth(Unit.action_depth);
    // The limit is tested before the abandoned flag, so the level that passes it gives up at once
    // and the levels above follow as they see the flag.
    if (Unit.action_depth > kMaxActionDepth) Abandon("Actions nested too deeply.");
    if (Unit.abandoned) return run.count + 1;
    const CAction& action = *run.list.Get(p);
    // Blocks go first because they have no function in the table; as plain actions their contents
    // would run even in Skip mode.
    if (action.kind == kActionBlockStart) return Block(run, p, mode);
    RActionSlot slot = ActionSlot(action.kind);
    // A skipped question takes the action or block under it along: with 701 at 3 and 101 at 4,
    // skipping from 3 returns 5. No function is called while skipping.
    if (mode == RunMode::Skip) return slot.is_question ? Step(run, p + 1, RunMode::Skip) : p + 1;
    // Once a room request is pending no further action of the list runs, including those left in
    // open blocks.
    if (RunState.room_request != kNoRoomRequest) return run.count + 1;
    return slot.is_question ? RunCondition(run, p, slot, action) : RunPlain(run, p, slot, action);
}

void RunList(CInstance* self, CInstance* other, const CActionList& list) {
    // Positions are 1-based. Step returns a position above p on every path, which is what makes
    // this loop and the one in Block end.
    RListRun run{self, other, list, list.Count()};
    int p = 1;
    while (p <= run.count) p = Step(run, p, RunMode::Run);
}

// --- Arguments -------------------------------------------------------------------------------

size_t Slot(int n) {
    // Argument numbers are 1-based and the arrays 0-based, so argument 3 is index 2. n must be at
    // least 1, as 0 would wrap to a huge index.
    return static_cast<size_t>(n) - 1;
}

// Number argument n (1..3).
double Number(CInstance* self, CInstance* other, const CAction& action, int n) {
    return EvaluateReal(self, other, action.argument_tokens[Slot(n)], action.arguments[Slot(n)]);
}

// Text argument n: as written, or evaluated when it starts with a quote.
std::string Text(CInstance* self, CInstance* other, const CAction& action, int n) {
    const std::string& text = action.arguments[Slot(n)];
    if (text.empty() || (text[0] != '\'' && text[0] != '"')) return text;
    return EvaluateString(self, other, action.argument_tokens[Slot(n)], text);
}

bool Relative(const CAction& action) {
    // A stored value other than 1 counts as absolute here.
    return action.relative == 1;
}

struct RPoint {
    double x;
    double y;
};

// Arguments 1 and 2 as a position, relative to the acting instance when the action is.
RPoint Position(CInstance* self, CInstance* other, const CAction& action) {
    double x = Number(self, other, action, 1);
    double y = Number(self, other, action, 2);
    // Arguments 10 and -5 for an instance at (100, 40) give (110, 35) when relative. Self is the
    // instance chosen by Dispatch, so with the other as target the offset starts from the other.
    if (Relative(action)) return {x + self->x, y + self->y};
    return {x, y};
}

// Argument n, plus base when the action is relative.
double Value(CInstance* self, CInstance* other, const CAction& action, int n, double base) {
    // The caller reads base before this evaluation starts. A base of 3 and an argument of 2 give 5
    // when relative, else 2.
    double value = Number(self, other, action, n);
    return Relative(action) ? value + base : value;
}

// The whole text as a decimal integer; blanks around it and a sign are allowed.
bool ParseDecimal(const std::string& text, int& value) {
    size_t first = text.find_first_not_of(' ');
    size_t last = text.find_last_not_of(' ');
    // An empty or all-blank text stops here, before first is used as an index.
    if (first == std::string::npos) return false;
    // from_chars accepts a minus but no plus, so a leading plus is stepped over. A lone "+" is
    // left in place and fails below.
    if (text[first] == '+' && first < last) ++first;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    auto [stop, error] = std::from_chars(begin, end, value);
    // Both tests are needed: "12a" parses as 12 but stops early, and a number too large for int
    // reports an error.
    return error == std::errc() && stop == end;
}

int SaturatingAdd(int a, int b) {
    // The sum is formed in 64 bits because signed int overflow is undefined; 2147483647 + 1 stays
    // at 2147483647.
    int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// --- Conditions ------------------------------------------------------------------------------

bool IfFree(CInstance* self, CInstance* other, const CAction& action) {
    RPoint at = Position(self, other, action);
    return IsFree(self, at.x, at.y);
}

bool IfNotFree(CInstance* self, CInstance* other, const CAction& action) {
    // With an object as target, Dispatch asks each instance separately, so this holds when none of
    // them is free. It is not the opposite of IfFree for a group: with one free and one blocked
    // instance both conditions fail, and with no instances both hold.
    return !IfFree(self, other, action);
}

bool IfExpression(CInstance* self, CInstance* other, const CAction& action) {
    return Nearest(Number(self, other, action, 1)) > 0.5;
}

bool IfInstanceCount(CInstance* self, CInstance* other, const CAction& action) {
    double wanted = Number(self, other, action, 1);
    // The wanted number is compared unrounded, so 2.5 matches no whole count.
    return CountInstances(self, other, action.object_index) == wanted;
}

bool IfMeeting(CInstance* self, CInstance* other, const CAction& action) {
    RPoint at = Position(self, other, action);
    return IsMeeting(self, other, action.object_index, at.x, at.y);
}

bool IfMouseLeft(CInstance*, CInstance*, const CAction&) {
    return RunState.mousebutton == 1;
}
bool IfMouseRight(CInstance*, CInstance*, const CAction&) {
    return RunState.mousebutton == 2;
}
bool IfNoMouse(CInstance*, CInstance*, const CAction&) {
    return RunState.mousebutton == 0;
}

bool IfQuestion(CInstance* self, CInstance* other, const CAction& action) {
    return AskGameQuestion(Text(self, other, action, 1));
}

// Reached on its own (not after a condition's action), an else holds.
bool Else(CInstance*, CInstance*, const CAction&) {
    return true;
}

// --- Motion ----------------------------------------------------------------------------------

struct RDirection {
    double h;
    double v;
};

// The nine places of the direction text, as on a keypad seen from the instance.
constexpr std::array<RDirection, 9> kDirections = {
    {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {0, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}}};

bool MoveRandomDirection(CInstance* self, CInstance* other, const CAction& action) {
    // The text has one character per entry of kDirections, and '1' marks a choice: "000101000"
    // allows (-1, 0) and (1, 0).
    std::string marks = Text(self, other, action, 1);
    // Places beyond the end of a short text count as not marked.
    auto marked = [&marks](size_t k) { return k < marks.size() && marks[k] == '1'; };
    bool any = false;
    for (size_t k = 0; k < kDirections.size(); ++k) any = any || marked(k);
    // Needed before the loop below, which would never end without a marked place. The instance
    // then keeps its direction.
    if (!any) return true;
    size_t k = 0;
    do {
        // Unmarked places are drawn again, so the number of random draws varies from call to call.
        // Choosing from a list of the marked places instead would change the random sequence that
        // later actions see.
        k = static_cast<size_t>(RandomInt(static_cast<int>(kDirections.size())));
    } while (!marked(k));
    self->SetHdir(kDirections[k].h);
    self->SetVdir(kDirections[k].v);
    return true;
}

bool MoveTo(CInstance* self, CInstance* other, const CAction& action) {
    RPoint at = Position(self, other, action);
    self->SetPosition(at.x, at.y);
    return true;
}

bool JumpToRandom(CInstance* self, CInstance* other, const CAction&) {
    // The target is kTargetSelf because Dispatch has already put the chosen instance in self;
    // passing action.applies_to on would apply the choice twice. DestroySelf and ChangeSelf do the
    // same.
    JumpRandom(self, other, kTargetSelf);
    return true;
}

bool ReverseHorizontal(CInstance* self, CInstance*, const CAction&) {
    self->SetHdir(-self->hdir);
    return true;
}

bool ReverseVertical(CInstance* self, CInstance*, const CAction&) {
    self->SetVdir(-self->vdir);
    return true;
}

bool BounceOff(CInstance* self, CInstance* other, const CAction&) {
    Bounce(self, other);
    return true;
}

bool SetHorizontalSpeed(CInstance* self, CInstance* other, const CAction& action) {
    self->SetHspeed(Value(self, other, action, 1, self->hspeed));
    return true;
}

bool SetVerticalSpeed(CInstance* self, CInstance* other, const CAction& action) {
    self->SetVspeed(Value(self, other, action, 1, self->vspeed));
    return true;
}

bool SetMotion(CInstance* self, CInstance* other, const CAction& action) {
    // Both arguments are evaluated before the instance changes, so the second expression is not
    // affected by the new direction.
    double direction = Number(self, other, action, 1);
    double speed = Number(self, other, action, 2);
    if (Relative(action)) {
        self->AddMotion(direction, speed);
    } else {
        self->SetDirection(direction);
        self->SetSpeed(speed);
    }
    return true;
}

bool SetGravity(CInstance* self, CInstance* other, const CAction& action) {
    // Relative adds to angle and amount separately: gravitydir 270 and gravity 0.5 with arguments
    // 10 and 0.5 become 280 and 1. Both results are ready before either field is written.
    double direction = Value(self, other, action, 1, self->gravitydir);
    double amount = Value(self, other, action, 2, self->gravity);
    self->gravitydir = direction;
    self->gravity = amount;
    return true;
}

bool SetFriction(CInstance* self, CInstance* other, const CAction& action) {
    self->friction = Value(self, other, action, 1, self->friction);
    return true;
}

// --- Instances -------------------------------------------------------------------------------

bool DestroySelf(CInstance* self, CInstance* other, const CAction&) {
    Destroy(self, other, kTargetSelf);
    return true;
}

bool CreateInstance(CInstance* self, CInstance* other, const CAction& action) {
    RPoint at = Position(self, other, action);
    Create(self, other, action.object_index, at.x, at.y);
    return true;
}

bool ChangeSelf(CInstance* self, CInstance* other, const CAction& action) {
    Change(self, other, kTargetSelf, action.object_index);
    return true;
}

bool DestroyAtPosition(CInstance* self, CInstance* other, const CAction& action) {
    RPoint at = Position(self, other, action);
    // The acting instance is not passed on; it serves to evaluate the arguments and as the origin
    // of a relative position.
    DestroyAt(at.x, at.y);
    return true;
}

bool SetAlarmClock(CInstance* self, CInstance* other, const CAction& action) {
    // Argument 2 names the clock and argument 1 holds the steps.
    int alarm = RoundToInt(Number(self, other, action, 2));
    int steps = RoundToInt(Number(self, other, action, 1));
    int current = self->GetAlarm(alarm);
    // A relative setting adds to a clock at 0 or above: 10 with 30 steps gives 40. A negative
    // clock takes the steps as they are, so -1 gives 30 and not 29.
    self->SetAlarm(alarm,
                   action.relative != 0 && current >= 0 ? SaturatingAdd(current, steps) : steps);
    return true;
}

// --- Drawing ---------------------------------------------------------------------------------

bool DrawImage(CInstance* self, CInstance* other, const CAction& action) {
    RPoint at = Position(self, other, action);
    DrawObjectImage(self, other, action.object_index, at.x, at.y);
    return true;
}

bool DrawTextAt(CInstance* self, CInstance* other, const CAction& action) {
    RPoint at = Position(self, other, action);
    DrawText(Nearest(at.x), Nearest(at.y), Text(self, other, action, 3));
    return true;
}

// The description is taken as written, never evaluated.
bool SetFont(CInstance*, CInstance*, const CAction& action) {
    DrawingState.font = ParseFontDescription(action.arguments[0]);
    return true;
}

// --- Game ------------------------------------------------------------------------------------

bool PauseGame(CInstance* self, CInstance* other, const CAction& action) {
    Pause(RoundToInt(Number(self, other, action, 1)));
    return true;
}

bool RunCode(CInstance* self, CInstance* other, const CAction& action) {
    ExecuteCode(self, other, action.argument_tokens[0], action.arguments[0]);
    return true;
}

bool RunThirdArgumentCode(CInstance* self, CInstance* other, const CAction& action) {
    // Index 2 is argument 3; the first two arguments are not used here.
    ExecuteCode(self, other, action.argument_tokens[2], action.arguments[2]);
    return true;
}

// The sound number is the argument's text as a decimal integer, never evaluated. A text that
// is no number names no sound, and says so.
bool PlaySoundNumber(CInstance*, CInstance*, const CAction& action) {
    const std::string& text = action.arguments[0];
    int sound = 0;
    if (ParseDecimal(text, sound))
        PlaySound(sound, kPlayLoopingMidi);
    else
        ShowGameError("Trying to play non-existing sound: " + text, false);
    return true;
}

bool ShowMessage(CInstance* self, CInstance* other, const CAction& action) {
    ShowText(Text(self, other, action, 1));
    return true;
}

bool SetScoreValue(CInstance* self, CInstance* other, const CAction& action) {
    // The relative base is the current score, so an argument of 5 at score 100 passes 105 to
    // SetScore.
    SetScore(RoundToInt(Value(self, other, action, 1, RunState.score)));
    return true;
}

bool ShowHighscore(CInstance*, CInstance*, const CAction&) {
    ShowScoreTable(RunState.score);
    return true;
}

bool GoToRoom(CInstance* self, CInstance* other, const CAction& action) {
    GotoRoom(RoundToInt(Value(self, other, action, 1, RunState.room)));
    return true;
}

bool EndTheGame(CInstance*, CInstance*, const CAction&) {
    EndGame();
    return true;
}

// --- The library -----------------------------------------------------------------------------

struct RActionDef {
    // With uses_applies_to false, Dispatch calls the function once with the event's own self and
    // other, whatever target is stored. A relative score action aimed at an object with ten
    // instances therefore adds its points once, not ten times.
    int kind;
    bool is_question;
    bool uses_applies_to;
    ActionFunction function;
};

constexpr bool Q = true; // a condition
constexpr bool A = true; // honours applies_to
constexpr bool no = false;

// In the order the unit registers them. Block start and end and exit have no function: the
// list runner handles them.
constexpr RActionDef kLibrary[] = {
    {701, Q, A, IfFree},
    {704, Q, A, IfNotFree},
    {801, Q, A, IfExpression},
    {702, Q, no, IfInstanceCount},
    {703, Q, A, IfMeeting},
    {711, Q, no, IfMouseLeft},
    {712, Q, no, IfMouseRight},
    {713, Q, no, IfNoMouse},
    {721, Q, no, IfQuestion},
    {101, no, A, MoveRandomDirection},
    {104, no, A, MoveTo},
    {105, no, A, JumpToRandom},
    {102, no, A, ReverseHorizontal},
    {103, no, A, ReverseVertical},
    {106, no, A, BounceOff},
    {111, no, A, SetHorizontalSpeed},
    {112, no, A, SetVerticalSpeed},
    {131, no, A, SetMotion},
    {121, no, A, SetGravity},
    {122, no, A, SetFriction},
    {312, no, A, DestroySelf},
    {311, no, A, CreateInstance},
    {313, no, A, ChangeSelf},
    {321, no, A, DestroyAtPosition},
    {1001, no, A, DrawImage},
    {1002, no, A, DrawTextAt},
    {1003, no, no, SetFont},
    {201, no, A, SetAlarmClock},
    {521, no, no, PauseGame},
    {811, no, A, RunCode},
    {821, no, A, RunThirdArgumentCode},
    {401, no, no, PlaySoundNumber},
    {411, no, no, ShowMessage},
    {421, no, no, SetScoreValue},
    {431, no, no, ShowHighscore},
    {501, no, no, GoToRoom},
    {511, no, no, EndTheGame},
    {kActionBlockStart, no, no, nullptr},
    {kActionBlockEnd, no, no, nullptr},
    {kActionElse, Q, no, Else},
    {kActionExitEvent, no, no, nullptr},
};

bool ValidKind(int kind) {
    // The upper bound is inclusive because the table has kMaxActionKind + 1 slots. Both users of
    // the table index it after this test.
    return kind >= kMinActionKind && kind <= kMaxActionKind;
}

// The table the program starts with.
[[maybe_unused]] const bool kRegistered = (ResetActionLibrary(), true);

} // namespace

void RegisterAction(int kind, bool is_question, bool uses_applies_to, ActionFunction function) {
    if (!ValidKind(kind)) {
        ShowMessageBox("Internal Error: Adding undefined action function.");
        return;
    }
    // A second registration of a kind replaces the first. A null function is accepted, and
    // Dispatch then treats the kind as doing nothing.
    Unit.slots[static_cast<size_t>(kind)] = {true, is_question, uses_applies_to, function};
}

RActionSlot ActionSlot(int kind) {
    // An out-of-range kind gives a default slot instead of an access outside the array. The slot
    // is returned by value, so registering a kind while its action runs does not alter the copy
    // Step is using.
    return ValidKind(kind) ? Unit.slots[static_cast<size_t>(kind)] : RActionSlot();
}

void ResetActionLibrary() {
    // Clearing first drops kinds registered from elsewhere, which have to be registered again
    // after this call.
    Unit.slots.fill(RActionSlot());
    for (const RActionDef& def : kLibrary)
        RegisterAction(def.kind, def.is_question, def.uses_applies_to, def.function);
}

void ExecuteActionList(CInstance* self, CInstance* other, const CActionList* list) {
    // While a run is being abandoned no new list may start, or the unwinding would set off further
    // events. An empty list returns before current_object is touched.
    if (!self || !list || list->Count() == 0 || Unit.abandoned) return;
    RunState.current_object = self->object;
    {
        // The inner braces end this count before the test below. Were it still alive there,
        // event_depth would never be 0 and the abandoned flag would stay set for good.
        DepthCount depth(Unit.event_depth);
        // The level is counted before the test, so kMaxEventDepth lists can run inside each other
        // and the next one is refused.
        if (Unit.event_depth > kMaxEventDepth)
            Abandon("Events nested too deeply.");
        else
            RunList(self, other, *list);
    }
    // Only the outermost list clears the flag; the lists inside it have to leave it set so that
    // those around them give up their rest as well.
    if (Unit.event_depth == 0) Unit.abandoned = false;
}

void RunInstanceEvent(CInstance* self, CInstance* other, int kind, int sub) {
    // The list is chosen before the run starts, so an action that gives self another definition
    // does not switch lists midway. An instance without a definition runs nothing.
    if (self && self->definition)
        ExecuteActionList(self, other, &self->definition->GetEvent(kind, sub));
}

void ResetActionRuns() {
    // Call this with no list running: a DepthCount still alive would count down afterwards and
    // leave its counter below 0, which would shift the nesting limits.
    Unit.event_depth = 0;
    Unit.action_depth = 0;
    Unit.abandoned = false;
}
