// A small world for running game code in tests: objects, a few instances, the standard
// built-ins and constants, a function table of test functions, recorded dialogs, a running
// game.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
#include "startup/SettingsUnit.h"
#include "world/InstanceClass.h"
#include "world/RunState.h"

// Test functions: "calls" counts the calls of count_call(); "three(a, b, c)" gives a;
// "ten(...)" takes ten arguments and gives their sum; "nothing()" sets no result;
// "sqrt(v)"; "spawn_ball()" adds a ball and gives its id; "run_code(text)" runs text as code.
extern int TestFunctionCalls;
void RegisterTestFunctions();

class ScriptWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs code with self = self_ and other = other_.
    void Run(const std::string& code);
    // Evaluates an expression; the error message of the run, if any, goes to *error.
    RValue Eval(const std::string& text, std::string* error = nullptr);
    // An instance variable of self (element i), or nullopt-like: false when missing.
    bool Var(const std::string& name, RValue& v, int i = 0) const;
    double Real(const std::string& name, int i = 0) const;
    // The texts of the dialogs shown so far.
    std::vector<std::string> Dialogs() const;
    // The message of the one error dialog shown (empty when none was shown); fails the test
    // when more than one dialog was shown.
    std::string ErrorShown() const;

    CInstance* self_ = nullptr;
    CInstance* other_ = nullptr;
    int ball_ = 0; // object numbers
    int wall_ = 0;
    int player_ = 0;
};
