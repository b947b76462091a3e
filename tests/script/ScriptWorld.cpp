/*
 * Supplies the world the script tests run in: a few registered functions, three objects, and two
 * instances that act as self and other. SetUp resets the interpreter's global state before filling
 * it, and TearDown empties it so nothing reaches the next test. Run executes statements and leaves
 * errors as recorded dialogs, while Eval evaluates a single expression and takes the error from
 * the state object. Var, Real, Dialogs and ErrorShown read the outcome back.
 */
#include "ScriptWorld.h"

#include <cmath>

int TestFunctionCalls = 0;

namespace {

void CountCall(CInstance*, CInstance*, RValue& result, const RValue*, int) {
    ++TestFunctionCalls;
    // Returning the running number lets a test see the order of calls in the value, not just how
    // many there were.
    SetReal(result, TestFunctionCalls);
}

void First(CInstance*, CInstance*, RValue& result, const RValue* args, int) {
    result = args[0];
}

void SumAll(CInstance*, CInstance*, RValue& result, const RValue* args, int n) {
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += args[i].real;
    SetReal(result, sum);
}

void Nothing(CInstance*, CInstance*, RValue&, const RValue*, int) {}

void SquareRoot(CInstance*, CInstance*, RValue& result, const RValue* args, int) {
    SetReal(result, std::sqrt(args[0].real));
}

void SpawnBall(CInstance*, CInstance*, RValue& result, const RValue*, int) {
    // Object 1 is the ball, because SetUp adds it first.
    SetReal(result, InstanceList.Add(1, 0, 0)->id);
}

// Runs code of its own, as an event started by a function would.
void RunCode(CInstance* self, CInstance* other, RValue&, const RValue* args, int) {
    // The inner code gets a token list of its own, so the caller's tokens are left alone while it
    // runs.
    CTokenList tokens;
    tokens.Tokenize(args[0].str);
    ExecuteCode(self, other, tokens, args[0].str);
}

} // namespace

void RegisterTestFunctions() {
    // Without this, every SetUp would add the same names again.
    ClearFunctions();
    RegisterFunction("count_call", CountCall, 0);
    RegisterFunction("three", First, 3);
    RegisterFunction("ten", SumAll, 10);
    RegisterFunction("nothing", Nothing, 0);
    RegisterFunction("sqrt", SquareRoot, 1);
    RegisterFunction("spawn_ball", SpawnBall, 0);
    RegisterFunction("run_code", RunCode, 1);
    RegisterFunction("three", SumAll, 3); // a second entry of a name is never found
}

void ScriptWorld::SetUp() {
    ResetRunState();
    ResetSettings();
    ResetBuiltins();
    ResetConstants();
    ResetExpressionUnit();
    ResetStatementUnit();
    GlobalVariables.Clear();
    RegisterTestFunctions();
    TestFunctionCalls = 0;
    UseRecordingDialogs();
    ResetDialogs();

    InstanceList.Clear();
    ObjectList.Clear();
    // The order matters: it gives the objects the numbers 1, 2 and 3 stored in ball_, wall_ and
    // player_ below.
    ObjectList.Add().name = "ball";
    ObjectList.Add().name = "wall";
    ObjectList.Add().name = "player";
    ball_ = 1;
    wall_ = 2;
    player_ = 3;
    self_ = InstanceList.Add(player_, 10, 20);
    other_ = InstanceList.Add(wall_, 100, 200);

    RunState.running = true;
    // Error messages quote this event and the object's name, as in "in Step event of object
    // player".
    RunState.current_event = "Step event";
    RunState.current_object = player_;
}

void ScriptWorld::TearDown() {
    ResetExpressionUnit();
    ResetStatementUnit();
    InstanceList.Clear();
    ObjectList.Clear();
    ResetRunState();
    ResetDialogs();
}

void ScriptWorld::Run(const std::string& code) {
    CTokenList tokens;
    tokens.Tokenize(code);
    ExecuteCode(self_, other_, tokens, code);
}

RValue ScriptWorld::Eval(const std::string& text, std::string* error) {
    CTokenList tokens;
    tokens.Tokenize(text);
    // Evaluate must only note an error in the state; the count is compared afterwards to show that
    // it opened no dialog.
    size_t before = RecordedDialogs().size();
    // The code "value = text" stores what the expression gives, kind and all.
    Acode state(tokens, text, self_, other_);
    RValue value;
    Evaluate(state, Mode::Execute, value);
    // Also written on success, as an empty string, so callers can reuse one variable.
    if (error) *error = state.error.occurred ? state.error.message : std::string();
    EXPECT_EQ(RecordedDialogs().size(), before);
    return value;
}

bool ScriptWorld::Var(const std::string& name, RValue& v, int i) const {
    return self_->variables->GetAt(name, v, i);
}

double ScriptWorld::Real(const std::string& name, int i) const {
    RValue v;
    // Does not stop the test: an unset variable is reported as a failure and the default value is
    // returned.
    EXPECT_TRUE(Var(name, v, i)) << name << " is not set";
    return v.real;
}

std::vector<std::string> ScriptWorld::Dialogs() const {
    std::vector<std::string> texts;
    for (const DialogRecord& record : RecordedDialogs()) texts.push_back(record.text);
    return texts;
}

std::string ScriptWorld::ErrorShown() const {
    const std::vector<DialogRecord>& dialogs = RecordedDialogs();
    if (dialogs.empty()) return std::string();
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs.back().kind, DialogKind::Error);
    const std::string& text = dialogs.back().text;
    // Drops the first two lines, so "ERROR:\rin Step event of object player\rin expression at pos
    // 3: ..." becomes "in expression at pos 3: ...". A text with fewer than two breaks is returned
    // whole.
    size_t first = text.find('\r');
    size_t second = first == std::string::npos ? first : text.find('\r', first + 1);
    return second == std::string::npos ? text : text.substr(second + 1);
}
