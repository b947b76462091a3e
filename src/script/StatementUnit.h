// StatementUnit: the statements of game code and the code entry point.
//
// Code is run straight from its token list. A code text is one block-or-statement: several
// statements must be enclosed in "{" "}" (or begin end); tokens after it are ignored.
//   statement = assignment | call | block | if | while | repeat | exit | forall
//             | forallinstances | with | ";"
// Statements take the mode of the expression evaluator: in skip mode they parse only, so that
// syntax errors in code that does not run are still found.
#pragma once

#include <string>

#include "script/ExpressionUnit.h"

class CInstance;

// A check made before every repetition of a while or repeat loop. When it answers true the
// run ends there with the error "Code interrupted."; tools that run untrusted code use it to
// give the code a budget. None is installed unless a tool installs one: game code loops as
// long as it says.
using LoopCheck = bool (*)();
void SetLoopCheck(LoopCheck check);
// No loop check.
void ResetStatementUnit();

// Runs one statement at the cursor.
void RunStatement(Acode& state, Mode mode);

// Runs a code text; an error is reported as "in code at line L pos P: " + message
// (non-fatal). An empty text does nothing.
void ExecuteCode(CInstance* self, CInstance* other, const CTokenList& tokens,
                 const std::string& text);
