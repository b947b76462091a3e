#include "script/ExpressionUnit.h"

#include <array>
#include <memory>
#include <new>

#include "script/ErrorUnit.h"
#include "script/FunctionUnit.h"
#include "script/VariableUnit.h"

RCodeError LastError;
int CodeDepth = 0;
size_t MaxStringLength = kMaxStringLength;

namespace {

constexpr int kMaxArguments = 10;
const std::string kNoName;

// The arguments of one call, each made when its turn to be evaluated comes: most calls take
// far fewer than the ten a call may have.
class CArguments {
public:
    CArguments() = default;
    CArguments(const CArguments&) = delete;
    CArguments& operator=(const CArguments&) = delete;
    ~CArguments() { std::destroy_n(Storage(), count_); }

    int Count() const { return count_; }
    const RValue* Values() const { return std::launder(reinterpret_cast<const RValue*>(storage_)); }
    // A new argument (real 0) after the others; the caller keeps to kMaxArguments.
    RValue& Add() { return *std::construct_at(Storage() + count_++); }

private:
    RValue* Storage() { return std::launder(reinterpret_cast<RValue*>(storage_)); }

    alignas(RValue) unsigned char storage_[kMaxArguments * sizeof(RValue)];
    int count_ = 0;
};

void Unary(Acode& state, Mode mode, RValue& value);
void Operand(Acode& state, Mode mode, RValue& value);

bool Executing(Mode mode) {
    return mode == Mode::Execute;
}

// Binding levels of the two-operand operators; 0 for any other token.
constexpr int kLogicalLevel = 1;
constexpr int kComparisonLevel = 2;
constexpr int kSumLevel = 3;
constexpr int kProductLevel = 4;

// Indexed by token kind (all operator kinds lie in 0..255).
constexpr std::array<unsigned char, 256> kLevels = [] {
    std::array<unsigned char, 256> levels{};
    for (int kind : {tk::And, tk::Or}) levels[kind] = kLogicalLevel;
    for (int kind : {tk::Assign, tk::Equal, tk::NotEqual, tk::Less, tk::LessEqual, tk::Greater,
                     tk::GreaterEqual})
        levels[kind] = kComparisonLevel;
    for (int kind : {tk::Plus, tk::Minus}) levels[kind] = kSumLevel;
    for (int kind : {tk::Times, tk::Divide}) levels[kind] = kProductLevel;
    return levels;
}();

int Level(int kind) {
    return static_cast<unsigned>(kind) < kLevels.size() ? kLevels[kind] : 0;
}

// Whether a comparison holds, from the sign of the difference of its operands.
bool CompareHolds(int relation, double difference) {
    switch (relation) {
    case tk::Assign:
    case tk::Equal:
        return difference == 0;
    case tk::NotEqual:
        return !(difference == 0);
    case tk::Less:
        return difference < 0;
    case tk::LessEqual:
        return !(difference > 0);
    case tk::Greater:
        return difference > 0;
    default: // tk::GreaterEqual
        return !(difference < 0);
    }
}

// a - b for two reals (rounded to a double); the byte order for two strings.
double Difference(const RValue& a, const RValue& b) {
    if (a.IsReal()) return a.real - b.real;
    return a.str.compare(b.str); // char_traits<char> compares the bytes as unsigned
}

void SetTruth(RValue& value, bool truth) {
    value.kind = ValueKind::Real;
    value.real = truth ? 1 : 0;
}

void Compare(Acode& state, int relation, RValue& value, const RValue& right) {
    if (value.kind != right.kind) {
        SetError(state, "Cannot compare arguments.");
        return;
    }
    SetTruth(value, CompareHolds(relation, Difference(value, right)));
    value.str.clear();
}

void Logical(Acode& state, int op, RValue& value, const RValue& right) {
    if (!value.IsReal() || !right.IsReal()) {
        SetError(state, "Wrong type of arguments for logical operator.");
    } else if (op == tk::And) {
        SetTruth(value, IsTrue(value.real) && IsTrue(right.real));
    } else {
        SetTruth(value, IsTrue(value.real) || IsTrue(right.real));
    }
}

// Applies a two-operand operator in execute mode; the result replaces value.
void Apply(Acode& state, int op, RValue& value, const RValue& right) {
    switch (Level(op)) {
    case kLogicalLevel:
        Logical(state, op, value, right);
        return;
    case kComparisonLevel:
        Compare(state, op, value, right);
        return;
    default:
        ApplyArithmetic(state, op, value, right);
        return;
    }
}

// The operator levels of the grammar, climbed in one loop:
//   expression = comparison { ("and" | "or") comparison }
//   comparison = sum [ relop sum ]
//   sum        = product { ("+" | "-") product }
//   product    = unary { ("*" | "/") unary }
// Parses the operators of level min_level and up. A comparison operand is a sum: once a
// comparison or a logical operator has been applied here, a further relop ends the level
// unconsumed, as in a < b < c, where the caller meets the second "<".
void Binary(Acode& state, Mode mode, RValue& value, int min_level) {
    Operand(state, mode, value);
    bool operand_is_sum = true;
    while (!state.stopped) {
        int op = state.Kind();
        int level = Level(op);
        if (level == 0 || level < min_level) return;
        if (level == kComparisonLevel && !operand_is_sum) return;
        Advance(state);
        RValue right;
        Binary(state, mode, right, level + 1);
        if (level <= kComparisonLevel) operand_is_sum = false;
        if (!state.stopped && Executing(mode)) Apply(state, op, value, right);
    }
}

// The value of a parsed reference: a prefix alone is its number, a variable is read in
// execute mode and is real 1 in skip mode.
void ReadParsed(Acode& state, Mode mode, const RVariableRef& ref, RValue& value) {
    if (!ref.has_name) {
        value = RValue(static_cast<double>(ref.prefix));
        return;
    }
    if (!Executing(mode)) {
        value = RValue(1.0);
        return;
    }
    if (!ReadVariable(state.self, state.other, ref, value)) {
        SetError(state, "Cannot get value from variable " + *ref.name + ".");
    }
}

void ReadReference(Acode& state, Mode mode, RValue& value) {
    RVariableRef ref;
    ParseReference(state, mode, ref);
    if (!state.stopped) ReadParsed(state, mode, ref, value);
}

// An operand of a two-operand operator. Literals and plain names, which nest nothing, are
// read here at once; everything else is a unary.
void Operand(Acode& state, Mode mode, RValue& value) {
    const CToken& token = state.Current();
    if (token.kind == tk::Value) {
        AssignValue(value, token.value);
        ++state.cursor;
        return;
    }
    if (token.kind == tk::Variable && state.cursor[1].kind != tk::OpenBracket) {
        RVariableRef ref;
        ref.name = &token.name;
        ref.slot = &token.slot;
        ref.builtin = token.index;
        ref.has_name = true;
        ++state.cursor;
        ReadParsed(state, mode, ref, value);
        return;
    }
    Unary(state, mode, value);
}

// "[" expression "]", rounded to an integer.
int BracketedInteger(Acode& state, Mode mode) {
    Advance(state);
    RValue value;
    Evaluate(state, mode, value);
    if (state.stopped) return 0;
    if (state.Kind() != tk::CloseBracket) {
        SetError(state, "] expected.");
        return 0;
    }
    Advance(state);
    return RoundToInt(value.real);
}

// unary = value | reference | call | "(" expression ")" | ("not" | "+" | "-") unary
void Unary(Acode& state, Mode mode, RValue& value) {
    CodeDepthGuard depth(state);
    if (!depth.Ok()) return;
    const CToken& token = state.Current();
    switch (token.kind) {
    case tk::Value:
        AssignValue(value, token.value);
        Advance(state);
        return;
    case tk::Variable:
    case tk::Prefix:
        ReadReference(state, mode, value);
        return;
    case tk::Function:
        EvaluateCall(state, mode, value);
        return;
    case tk::OpenParen:
        Advance(state);
        Evaluate(state, mode, value);
        if (state.stopped) return;
        if (state.Kind() != tk::CloseParen) {
            SetError(state, ") expected.");
            return;
        }
        Advance(state);
        return;
    case tk::Not:
        Advance(state);
        Unary(state, mode, value);
        value.real = Nearest(value.real) > 0.5 ? 0 : 1;
        return;
    case tk::Plus:
        Advance(state);
        Unary(state, mode, value);
        return;
    case tk::Minus:
        Advance(state);
        Unary(state, mode, value);
        value.real = -value.real;
        return;
    default:
        SetError(state, "Unexpected symbol");
        return;
    }
}

// Runs one entry point's evaluation and reports its error.
RValue RunExpression(CInstance* self, CInstance* other, const CTokenList& tokens,
                     const std::string& text) {
    Acode state(tokens, text, self, other);
    RValue value;
    Evaluate(state, Mode::Execute, value);
    if (state.error.occurred) {
        ShowGameError("in expression at pos " + std::to_string(state.error.pos) + ": " +
                          state.error.message,
                      false);
    }
    return value;
}

} // namespace

void ResetExpressionUnit() {
    LastError = RCodeError();
    CodeDepth = 0;
    MaxStringLength = kMaxStringLength;
}

void ApplyArithmeticOther(Acode& state, int op, RValue& value, const RValue& right) {
    if (value.IsReal() && right.IsReal()) {
        SetError(state, "Division by 0.");
        return;
    }
    if (op == tk::Plus && value.IsString() && right.IsString()) {
        if (value.str.size() > MaxStringLength ||
            right.str.size() > MaxStringLength - value.str.size()) {
            SetError(state, "String too long.");
            return;
        }
        value.str += right.str;
        return;
    }
    SetError(state, "Wrong type of arguments.");
}

void SetError(Acode& state, const std::string& message) {
    if (state.stopped) return;
    state.stopped = true;
    TextLocation location = ErrorLocation(*state.code, state.Current().position);
    state.error.occurred = true;
    state.error.line = location.line;
    state.error.pos = location.pos;
    state.error.message = message;
    LastError = state.error;
}

void SetNoSymbolError(Acode& state) {
    SetError(state, "Internal Error: No symbol to skip");
}

void SetDepthError(Acode& state) {
    SetError(state, "Code nested too deeply.");
}

void Evaluate(Acode& state, Mode mode, RValue& value) {
    Binary(state, mode, value, kLogicalLevel);
}

// reference = name ["[" index "]"]
//           | prefix ["[" id "]"] ["." name ["[" index "]"]]
void ParseReference(Acode& state, Mode mode, RVariableRef& ref) {
    const CToken* token = &state.Current();
    ref.name = &kNoName;
    if (token->kind == tk::Prefix) {
        ref.prefix = token->index;
        Advance(state);
        if (state.Kind() == tk::OpenBracket) {
            if (ref.prefix != prefix::Instance) {
                SetError(state, "Cannot use an array index for an object.");
                return;
            }
            ref.id = BracketedInteger(state, mode);
            if (state.stopped) return;
        }
        if (state.Kind() != tk::Dot) return; // the prefix alone
        Advance(state);
        token = &state.Current();
        if (token->kind != tk::Variable) {
            SetError(state, "Variable name expected after dot.");
            return;
        }
    }
    ref.name = &token->name;
    ref.slot = &token->slot;
    ref.builtin = token->index;
    ref.has_name = true;
    Advance(state);
    if (state.Kind() == tk::OpenBracket) ref.index = BracketedInteger(state, mode);
}

// call = name "(" [ expression { "," expression } ] ")", at most 10 arguments
void EvaluateCall(Acode& state, Mode mode, RValue& value) {
    const CToken& name = state.Current();
    ++state.calls;
    Advance(state);
    Advance(state); // over "(", which the tokenizer put there
    CArguments args;
    if (state.Kind() != tk::CloseParen) {
        for (;;) {
            Evaluate(state, mode, args.Add());
            if (state.stopped) return;
            if (state.Kind() == tk::CloseParen) break;
            if (args.Count() == kMaxArguments) {
                SetError(state, "Too many arguments.");
                return;
            }
            if (state.Kind() != tk::Comma) {
                SetError(state, ") or , expected.");
                return;
            }
            Advance(state);
        }
    }
    Advance(state);
    if (name.index == -1) {
        SetError(state, "Function " + name.name + " does not exist.");
        return;
    }
    if (args.Count() != FunctionArgCount(name.index)) {
        SetError(state, "Wrong number of arguments for function " + name.name + ".");
        return;
    }
    AssignReal(value, 0);
    if (Executing(mode) && !state.stopped) {
        CallFunction(name.index, state.self, state.other, value, args.Values(), args.Count());
    }
}

double EvaluateReal(CInstance* self, CInstance* other, const CTokenList& tokens,
                    const std::string& text) {
    if (text.empty()) return 0;
    // Most arguments are a plain number, with or without a minus: no run for those.
    if (tokens.Count() == 2 && tokens.Get(1).kind == tk::Value) return tokens.Get(1).value.real;
    if (tokens.Count() == 3 && tokens.Get(1).kind == tk::Minus && tokens.Get(2).kind == tk::Value)
        return -tokens.Get(2).value.real;
    return RunExpression(self, other, tokens, text).real;
}

std::string EvaluateString(CInstance* self, CInstance* other, const CTokenList& tokens,
                           const std::string& text) {
    if (text.empty()) return std::string();
    RValue value = RunExpression(self, other, tokens, text);
    return value.IsString() ? value.str : std::string();
}
