#include "script/StatementUnit.h"

#include <algorithm>

#include "script/ErrorUnit.h"
#include "script/VariableUnit.h"
#include "world/InstanceClass.h"

namespace {

LoopCheck loop_check = nullptr;

// Asks the installed check; when it stops the loop, records the error.
bool CheckStops(Acode& state) {
    if (!loop_check()) return false;
    SetError(state, "Code interrupted.");
    return true;
}

// Whether the installed check, if any, stops the loop (the error is recorded).
bool Interrupted(Acode& state) {
    return loop_check != nullptr && CheckStops(state);
}

bool Executing(Mode mode) {
    return mode == Mode::Execute;
}

void SkipOver(Acode& state, int kind) {
    if (state.Kind() == kind) Advance(state);
}

// The arithmetic operator behind each compound assignment.
int ArithmeticOf(int op) {
    switch (op) {
    case tk::AddAssign:
        return tk::Plus;
    case tk::SubAssign:
        return tk::Minus;
    case tk::MulAssign:
        return tk::Times;
    case tk::DivAssign:
        return tk::Divide;
    default:
        return 0;
    }
}

// The value of target op= right, or false (with the error recorded) when it cannot be made.
bool Combine(Acode& state, int op, RValue& target, RValue& right) {
    if (op == tk::Assign) {
        target = std::move(right);
        return true;
    }
    int arithmetic = ArithmeticOf(op);
    if (arithmetic == 0) {
        SetError(state, "Unexpected symbol.");
        return false;
    }
    ApplyArithmetic(state, arithmetic, target, right);
    return !state.stopped;
}

// assignment = reference ( ":=" | "=" | "+=" | "-=" | "*=" | "/=" ) expression
void Assignment(Acode& state, Mode mode) {
    RVariableRef ref;
    ParseReference(state, mode, ref);
    if (state.stopped) return;
    if (!ref.has_name) {
        SetError(state, "Cannot assign to an object.");
        return;
    }
    int op = state.Kind();
    Advance(state);
    RValue target;
    if (Executing(mode) && op != tk::Assign &&
        !ReadVariable(state.self, state.other, ref, target)) {
        SetError(state, "Cannot get value from variable " + *ref.name + ".");
    }
    if (state.stopped) return;
    RValue right;
    Evaluate(state, mode, right);
    if (state.stopped || !Executing(mode)) return;
    if (!Combine(state, op, target, right)) return;
    if (!WriteVariable(state.self, state.other, ref, target)) {
        SetError(state, "Cannot assign a value to variable " + *ref.name + ".");
    }
}

// block = ( "{" | "begin" ) { statement } ( "}" | "end" )
void Block(Acode& state, Mode mode) {
    Advance(state);
    while (state.Kind() != tk::End) {
        RunStatement(state, mode);
        if (state.stopped) return;
    }
    Advance(state);
}

// if = "if" condition ["then"] statement [";"] ["else" statement]
void If(Acode& state, Mode mode) {
    Advance(state);
    RValue condition;
    Evaluate(state, mode, condition);
    if (state.stopped) return;
    SkipOver(state, tk::Then);
    bool holds = Executing(mode) && IsTrue(condition.real);
    RunStatement(state, holds ? Mode::Execute : Mode::Skip);
    if (state.stopped) return;
    SkipOver(state, tk::Semicolon);
    if (state.Kind() != tk::Else) return;
    Advance(state);
    RunStatement(state, Executing(mode) && !holds ? Mode::Execute : Mode::Skip);
}

// while = "while" condition ["do"] statement
void While(Acode& state, Mode mode) {
    Advance(state);
    const CToken* start = state.cursor;
    for (;;) {
        RValue condition;
        Evaluate(state, mode, condition);
        if (state.stopped) return;
        SkipOver(state, tk::Do);
        if (RoundToInt(condition.real) <= 0) {
            RunStatement(state, Mode::Skip);
            return;
        }
        RunStatement(state, mode);
        if (!Executing(mode) || state.stopped || Interrupted(state)) return;
        state.cursor = start;
    }
}

// repeat = "repeat" count statement
void Repeat(Acode& state, Mode mode) {
    Advance(state);
    RValue count;
    Evaluate(state, mode, count);
    if (state.stopped) return;
    int runs = Executing(mode) ? RoundToInt(count.real) : 1;
    if (runs <= 0) {
        RunStatement(state, Mode::Skip);
        return;
    }
    const CToken* start = state.cursor;
    for (int run = 0; run < runs; ++run) {
        if (run > 0 && Interrupted(state)) return;
        state.cursor = start;
        RunStatement(state, mode);
        if (state.stopped) return;
    }
}

// exit = "exit": ends the whole run without an error.
void Exit(Acode& state, Mode mode) {
    Advance(state);
    if (Executing(mode)) state.stopped = true;
}

enum class Visit { Object, Id, Every };

bool Visits(const CInstance& instance, Visit visit, int value) {
    if (instance.destroyed) return false;
    switch (visit) {
    case Visit::Object:
        return instance.object == value;
    case Visit::Id:
        return instance.id == value;
    default:
        return true;
    }
}

// forall = "forall" object ["do"] statement
// forallinstances = "forallinstances" ["do"] statement
// with = "with" id ["do"] statement
// The statement runs once for each matching instance present when the loop starts, with that
// instance as self; other stays the event's other.
void InstanceLoop(Acode& state, Mode mode, Visit visit) {
    Advance(state);
    int value = 0;
    if (visit != Visit::Every) {
        RValue selector;
        Evaluate(state, mode, selector);
        if (state.stopped) return;
        value = RoundToInt(selector.real);
    }
    SkipOver(state, tk::Do);
    if (!Executing(mode)) {
        RunStatement(state, Mode::Skip);
        return;
    }
    const CToken* start = state.cursor;
    CInstance* self = state.self;
    int count = InstanceList.Count();
    for (int i = 1; i <= count; ++i) {
        CInstance* instance = InstanceList.Get(i);
        if (!instance || !Visits(*instance, visit, value)) continue;
        state.self = instance;
        state.cursor = start;
        RunStatement(state, Mode::Execute);
        if (state.stopped) return;
    }
    state.cursor = start;
    RunStatement(state, Mode::Skip);
    state.self = self;
}

} // namespace

void SetLoopCheck(LoopCheck check) {
    loop_check = check;
}

void ResetStatementUnit() {
    loop_check = nullptr;
}

namespace {

// statement = assignment | call | block | if | while | repeat | exit | forall
//           | forallinstances | with | ";"
void Statement(Acode& state, Mode mode) {
    CodeDepthGuard depth(state);
    if (!depth.Ok()) return;
    switch (state.Kind()) {
    case tk::Variable:
    case tk::Prefix:
        Assignment(state, mode);
        return;
    case tk::Function: {
        RValue ignored;
        EvaluateCall(state, mode, ignored);
        return;
    }
    case tk::Begin:
        Block(state, mode);
        return;
    case tk::If:
        If(state, mode);
        return;
    case tk::While:
        While(state, mode);
        return;
    case tk::Repeat:
        Repeat(state, mode);
        return;
    case tk::Exit:
        Exit(state, mode);
        return;
    case tk::Forall:
        InstanceLoop(state, mode, Visit::Object);
        return;
    case tk::ForallInstances:
        InstanceLoop(state, mode, Visit::Every);
        return;
    case tk::With:
        InstanceLoop(state, mode, Visit::Id);
        return;
    case tk::Semicolon:
        Advance(state);
        return;
    case tk::EndOfText:
        SetError(state, "Unexpected end of code.");
        return;
    default:
        SetError(state, "Unexpected symbol: ");
        return;
    }
}

// Skips the statement at the cursor. Skipping parses without running anything, so where it
// ends and whether it finds an error depend only on the tokens, on the nesting depth (a skip
// that passes at one depth passes at every shallower one) and, for calls, on the function
// table. A skip that passed over no call is therefore remembered in the statement's first
// token and taken again as one step.
void Skip(Acode& state) {
    const CToken& first = state.Current();
    if (first.skip_end > 0 && CodeDepth <= first.skip_depth) {
        state.MoveTo(first.skip_end);
        return;
    }
    int depth = CodeDepth;
    int calls = state.calls;
    Statement(state, Mode::Skip);
    if (state.stopped || state.calls != calls) return;
    first.skip_end = state.Position();
    first.skip_depth = std::max(first.skip_depth, depth);
}

} // namespace

void RunStatement(Acode& state, Mode mode) {
    if (Executing(mode)) {
        Statement(state, mode);
    } else {
        Skip(state);
    }
}

void ExecuteCode(CInstance* self, CInstance* other, const CTokenList& tokens,
                 const std::string& text) {
    if (text.empty()) return;
    Acode state(tokens, text, self, other);
    RunStatement(state, Mode::Execute);
    if (!state.error.occurred) return;
    ShowGameError("in code at line " + std::to_string(state.error.line) + " pos " +
                      std::to_string(state.error.pos) + ": " + state.error.message,
                  false);
}
