// ActionUnit: running an event's action list, and the action library.
//
// The library is a table with one slot per action kind 1..2000: whether the kind is a
// condition (its answer decides whether the next action or block runs), whether it honours
// the action's applies_to field, and its function. The unit fills the table when it
// initialises; a kind without a slot does nothing and is no condition.
//
// A list runs from its first action to its last. Block start (901) and end (902) group
// actions; a condition takes the next action or block with it; else (751) after a condition's
// action runs when the condition did not hold; exit (601) ends the list. Once a room change or
// the end of the game is requested, the rest of every list is abandoned.
//
// Event lists nest (a Creation event runs inside the event that created the instance). Runs
// nested deeper than kMaxEventDepth, and blocks and conditions nested deeper than
// kMaxActionDepth, are refused with an error of the game, so that a list that creates or
// destroys itself without end stops with a message instead of exhausting the stack.
#pragma once

class CAction;
class CActionList;
class CInstance;

constexpr int kMinActionKind = 1;
constexpr int kMaxActionKind = 2000;
constexpr int kMaxEventDepth = 100;
constexpr int kMaxActionDepth = 1000;

// Kinds that the list runner itself looks at.
constexpr int kActionExitEvent = 601;
constexpr int kActionElse = 751;
constexpr int kActionBlockStart = 901;
constexpr int kActionBlockEnd = 902;

// An action's function, called with the acting instance and its other; the answer is a
// condition's result and ignored for other actions.
using ActionFunction = bool (*)(CInstance* self, CInstance* other, const CAction& action);

struct RActionSlot {
    bool defined = false;
    bool is_question = false;
    bool uses_applies_to = false;
    ActionFunction function = nullptr;
};

// Fills the slot of kind 1..2000. Any other kind shows "Internal Error: Adding undefined
// action function." in a plain message box and registers nothing.
void RegisterAction(int kind, bool is_question, bool uses_applies_to, ActionFunction function);
// The slot of a kind; an empty slot for a kind never registered or outside 1..2000.
RActionSlot ActionSlot(int kind);
// Clears every slot and registers the library, as when the unit initialises.
void ResetActionLibrary();

// Runs list for self with other (other may be absent). current_object becomes self's object
// and is not restored afterwards. A missing or empty list, or a missing self, does nothing.
void ExecuteActionList(CInstance* self, CInstance* other, const CActionList* list);
// Runs self's event of kind and sub-kind (through the object's parents) with other.
void RunInstanceEvent(CInstance* self, CInstance* other, int kind, int sub);

// The depth counters back to 0 (a new game, tests).
void ResetActionRuns();
