// Runs the tokenizer and the interpreter on arbitrary code, in a world of a few instances.
// Whatever the text, tokenizing must give a well-formed list, and running it as code and as an
// expression must end with at most an error dialog: no crash, no hang, no unbounded memory.
// Loops get a budget (the runner itself lets a game loop for as long as its code says) and
// strings a lower ceiling, so that every input ends quickly within the memory limit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Dialogs.h"
#include "resources/ObjectClass.h"
#include "script/ConstantUnit.h"
#include "script/ExpressionUnit.h"
#include "script/FunctionUnit.h"
#include "script/StatementUnit.h"
#include "script/TokenClass.h"
#include "script/VariableClass.h"
#include "script/VariableUnit.h"
#include "startup/RunnerUnit.h"
#include "world/InstanceClass.h"
#include "world/RunState.h"

namespace {

constexpr int kLoopBudget = 20000;
constexpr int kMaxInstances = 64;
constexpr size_t kFuzzStringLength = 1 << 16;

int loops_left = 0;

bool BudgetSpent() {
    return --loops_left < 0;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

void SquareRoot(CInstance*, CInstance*, RValue& result, const RValue* args, int) {
    SetReal(result, std::sqrt(args[0].real));
}

void PointDistance(CInstance*, CInstance*, RValue& result, const RValue* args, int) {
    SetReal(result, std::hypot(args[2].real - args[0].real, args[3].real - args[1].real));
}

void Concat(CInstance*, CInstance*, RValue& result, const RValue* args, int) {
    SetString(result,
              args[0].str.substr(0, kFuzzStringLength) + args[1].str.substr(0, kFuzzStringLength));
}

// Creates an instance of object 1 (up to a limit), as creating functions do.
void Spawn(CInstance*, CInstance*, RValue& result, const RValue*, int) {
    if (InstanceList.Count() < kMaxInstances) SetReal(result, InstanceList.Add(1, 0, 0)->id);
}

// Runs a text as code, as an event started by a function would.
void RunNested(CInstance* self, CInstance* other, RValue&, const RValue* args, int) {
    CTokenList tokens;
    tokens.Tokenize(args[0].str);
    ExecuteCode(self, other, tokens, args[0].str);
}

void RegisterFuzzFunctions() {
    ClearFunctions();
    RegisterFunction("sqrt", SquareRoot, 1);
    RegisterFunction("point_distance", PointDistance, 4);
    RegisterFunction("concat", Concat, 2);
    RegisterFunction("spawn", Spawn, 0);
    RegisterFunction("run", RunNested, 1);
}

void CheckTokens(const CTokenList& tokens, const std::string& text) {
    if (text.empty()) {
        Check(tokens.Count() == 0);
        return;
    }
    Check(tokens.Count() >= 1);
    Check(tokens.Get(tokens.Count()).kind == tk::EndOfText);
    for (int t = 1; t <= tokens.Count(); ++t) {
        const CToken& token = tokens.Get(t);
        // A comment that runs to the end steps over its missing "#": the end token may stand
        // two past the text.
        Check(token.position >= 1 && token.position <= static_cast<int>(text.size()) + 2);
        Check(token.name.size() <= static_cast<size_t>(kTokenNameLength));
        Check(t == tokens.Count() || token.kind != tk::EndOfText);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UseRecordingDialogs();
    ResetConstants();
    ResetBuiltins();
    RegisterFuzzFunctions();
    ObjectList.Clear();
    ObjectList.Add().name = "ball";
    ObjectList.Add().name = "wall";
    ObjectList.Add().name = "player";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRunState();
    ResetDialogs();
    ResetExpressionUnit();
    ResetStatementUnit();
    SetLoopCheck(BudgetSpent);
    MaxStringLength = kFuzzStringLength;
    GlobalVariables.Clear();
    InstanceList.Clear();
    CInstance* self = InstanceList.Add(3, 10, 20);
    CInstance* other = InstanceList.Add(2, 30, 40);
    InstanceList.Add(1, 50, 60);
    InstanceList.Add(1, 70, 80)->destroyed = true;
    RunState.running = true;
    RunState.current_event = "Step event";
    RunState.current_object = 3;

    const std::string text(reinterpret_cast<const char*>(data), size);
    CTokenList tokens;
    tokens.Tokenize(text);
    CheckTokens(tokens, text);

    loops_left = kLoopBudget;
    ExecuteCode(self, other, tokens, text);
    Check(CodeDepth == 0);
    RunState.running = true;
    loops_left = kLoopBudget;
    EvaluateReal(self, other, tokens, text);
    EvaluateString(self, other, tokens, text);
    Check(CodeDepth == 0);
    return 0;
}
