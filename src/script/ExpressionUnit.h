// ExpressionUnit: the run state of game code and the expression evaluator.
//
// A run walks one token list with a cursor. Errors are not thrown: the first one is recorded
// with the line and position of the token at which it was noticed, the run is marked stopped,
// and every level returns at once. The entry point that started the run reports the error.
//
// Every expression can be evaluated in execute mode (compute, read variables, call functions)
// or in skip mode, which parses exactly the same syntax but computes, reads and calls nothing;
// syntax errors are still recorded in skip mode. Statements use it to pass over code they do
// not run.
//
// Grammar, lowest precedence first; every two-operand level is left-associative and both
// operands are evaluated before the operator is applied (no short-circuit):
//   expression = comparison { ("and" | "or") comparison }
//   comparison = sum [ relop sum ]                 at most one comparison
//   sum        = product { ("+" | "-") product }
//   product    = unary { ("*" | "/") unary }
//   unary      = value | reference | call | "(" expression ")" | ("not" | "+" | "-") unary
#pragma once

#include <string>

#include "script/TokenClass.h"
#include "script/ValueClass.h"
#include "script/VariableUnit.h"

class CInstance;

enum class Mode { Execute, Skip };

// The first error of a run.
struct RCodeError {
    bool occurred = false;
    int line = 0;
    int pos = 0;
    std::string message;
};

// The error of the run that ended last (each run clears it when it starts).
extern RCodeError LastError;

// The state of one run over one token list. Starting a run clears LastError.occurred.
struct Acode {
    Acode(const CTokenList& token_list, const std::string& code_text, CInstance* self_instance,
          CInstance* other_instance)
        : tokens(&token_list), at(token_list.Cursor()), past_end(at + token_list.Count() + 1),
          cursor(at + 1), code(&code_text), self(self_instance), other(other_instance) {
        LastError.occurred = false;
    }

    const CTokenList* tokens;
    const CToken* at;        // tokens->Cursor(): element n is token n
    const CToken* past_end;  // element Count() + 1, the furthest the cursor goes
    const CToken* cursor;    // the current token, element 1 at the start
    const std::string* code; // the source text, for error locations only
    bool stopped = false;    // set by the first error and by exit
    int calls = 0;           // function calls parsed so far, run or skipped
    CInstance* self;
    CInstance* other; // may be the same as self, or nullptr
    RCodeError error; // this run's first error

    const CToken& Current() const { return *cursor; }
    int Kind() const { return cursor->kind; }
    // The number of the current token (Count() + 1 past the end token).
    int Position() const { return int(cursor - at); }
    void MoveTo(int number) { cursor = at + number; }
};

// Deepest nesting of expressions and statements, counted across nested runs. Deeper code is
// an error of the code ("Code nested too deeply.") rather than a machine stack overflow.
constexpr int kMaxCodeDepth = 1000;
extern int CodeDepth;

// The longest string that "+" and "+=" make; a longer result is the error "String too
// long." rather than memory without end. Tools that run untrusted code may lower it.
constexpr size_t kMaxStringLength = size_t{1} << 26; // 64 MiB
extern size_t MaxStringLength;

// Clears the last error and the nesting depth; the string limit back to its default.
void ResetExpressionUnit();

// Records message at the current token, unless the run has already stopped.
void SetError(Acode& state, const std::string& message);
// Records "Internal Error: No symbol to skip".
void SetNoSymbolError(Acode& state);
// Moves the cursor one token on (also from the end token to just past it).
inline void Advance(Acode& state) {
    if (state.cursor == state.past_end) {
        SetNoSymbolError(state);
        return;
    }
    ++state.cursor;
}

// Records "Code nested too deeply.".
void SetDepthError(Acode& state);

// Counts one level of nesting for as long as it lives; over the limit it records the error.
class CodeDepthGuard {
public:
    explicit CodeDepthGuard(Acode& state) : ok_(++CodeDepth <= kMaxCodeDepth) {
        if (!ok_) SetDepthError(state);
    }
    ~CodeDepthGuard() { --CodeDepth; }
    CodeDepthGuard(const CodeDepthGuard&) = delete;
    CodeDepthGuard& operator=(const CodeDepthGuard&) = delete;
    bool Ok() const { return ok_; }

private:
    bool ok_;
};

// Parses one expression at the cursor and leaves the cursor on the first token after it.
void Evaluate(Acode& state, Mode mode, RValue& value);

// Parses a variable reference at the cursor (a kind-2 or kind-4 token); index expressions are
// evaluated in mode.
void ParseReference(Acode& state, Mode mode, RVariableRef& ref);
// The cases of ApplyArithmetic other than a plain operation on two reals: division by 0, two
// strings, and the wrong kinds.
void ApplyArithmeticOther(Acode& state, int op, RValue& value, const RValue& right);

// value op right for the arithmetic operators "+", "-", "*" and "/" in execute mode: two reals
// compute, two strings concatenate ("+" only); anything else records its error and leaves value
// as it was.
inline void ApplyArithmetic(Acode& state, int op, RValue& value, const RValue& right) {
    if (value.IsReal() && right.IsReal()) {
        switch (op) {
        case tk::Plus:
            value.real = value.real + right.real;
            return;
        case tk::Minus:
            value.real = value.real - right.real;
            return;
        case tk::Times:
            value.real = value.real * right.real;
            return;
        default:
            if (right.real == 0) break; // "Division by 0."
            value.real = value.real / right.real;
            return;
        }
    }
    ApplyArithmeticOther(state, op, value, right);
}

// Parses a function call at the cursor (a kind-3 token) and, in execute mode with no error,
// calls the function; value is its result.
void EvaluateCall(Acode& state, Mode mode, RValue& value);

// The two entry points of action arguments. Both report an error as
// "in expression at pos P: " + message (non-fatal).
double EvaluateReal(CInstance* self, CInstance* other, const CTokenList& tokens,
                    const std::string& text);
std::string EvaluateString(CInstance* self, CInstance* other, const CTokenList& tokens,
                           const std::string& text);
