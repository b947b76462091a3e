// TokenClass: the tokenized form of one piece of game code.
//
// Every code text and every action argument is split once, at game start, into a list of
// tokens. Words are resolved then: keywords, constants, prefixes and object names, built-in
// variables and functions get their numbers here, so running code never searches those
// tables by name. "#" separates lines; a carriage return, line feed or tab is an invalid
// character like any other character that starts no token.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/ValueClass.h"
#include "script/VariableClass.h"

// Token kind codes; the interpreter tests them.
namespace tk {
constexpr int EndOfText = -2;
constexpr int Invalid = -1;
constexpr int Value = 1;
constexpr int Variable = 2;
constexpr int Function = 3;
constexpr int Prefix = 4;
constexpr int Begin = 11;
constexpr int End = 12;
constexpr int If = 13;
constexpr int Then = 14;
constexpr int Else = 15;
constexpr int While = 16;
constexpr int Do = 17;
constexpr int For = 18;
constexpr int Until = 19;
constexpr int Repeat = 20;
constexpr int Exit = 21;
constexpr int Forall = 22;
constexpr int ForallInstances = 23;
constexpr int With = 24;
constexpr int Assign = 101;
constexpr int AddAssign = 102;
constexpr int SubAssign = 103;
constexpr int MulAssign = 104;
constexpr int DivAssign = 105;
constexpr int OpenParen = 106;
constexpr int CloseParen = 107;
constexpr int Semicolon = 108;
constexpr int Comma = 109;
constexpr int OpenBracket = 110;
constexpr int CloseBracket = 111;
constexpr int Dot = 112;
constexpr int And = 201;
constexpr int Or = 202;
constexpr int Not = 203;
constexpr int Less = 204;
constexpr int LessEqual = 205;
constexpr int Equal = 206;
constexpr int NotEqual = 207;
constexpr int GreaterEqual = 208;
constexpr int Greater = 209;
constexpr int Plus = 210;
constexpr int Minus = 211;
constexpr int Times = 212;
constexpr int Divide = 213;
} // namespace tk

// Prefix codes in the index of a kind-4 token; an object name stores its object number.
namespace prefix {
constexpr int Self = -1;
constexpr int Other = -2;
constexpr int Global = -3;
constexpr int Sound = -4;
constexpr int Instance = -5;
constexpr int NotFound = -100;
} // namespace prefix

constexpr int kTokenNameLength = 32;

struct CToken {
    int kind = tk::EndOfText;
    std::string name; // kinds 2, 3 and 4: the word, cut to 32 characters; else empty
    int index = -1;   // built-in variable, prefix code or object number, function number
    RValue value;     // kind 1: the literal or the constant's value
    int position = 0; // 1-based index into the code text, for error locations
    // Memos of running code, not part of the token's meaning, so they may change through a
    // const token. Kind 2: where the variable of this name was found last.
    mutable RVariableSlot slot;
    // The first token of a statement: the cursor after skipping that statement (0 while not
    // known), and the deepest nesting at which such a skip passed without an error.
    mutable int skip_end = 0;
    mutable int skip_depth = 0;
};

class CTokenList {
public:
    CTokenList() = default;
    virtual ~CTokenList() = default;

    // Count 0, tokens released.
    void Clear();
    // Clears, then fills the list from text. Never fails: characters that start no token
    // become invalid-character tokens. An empty text leaves the list empty (count 0).
    void Tokenize(const std::string& text);

    int Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    // Tokens 1..Count(); Count() is the end-of-text token. Any other number gives a token of
    // kind -1 with position 0: the cursor has run past the end.
    const CToken& Get(int number) const {
        if (static_cast<unsigned>(number - 1) < static_cast<unsigned>(count_))
            return tokens_[static_cast<size_t>(number)];
        return PastEnd();
    }
    // The tokens for a cursor that never runs further than one past the end token: element n
    // for n in 1..Count() is token n, element Count() + 1 is the past-the-end token of Get.
    const CToken* Cursor() const { return tokens_.empty() ? EmptyCursor() : tokens_.data(); }

private:
    static const CToken& PastEnd();
    static const CToken* EmptyCursor();
    void Add(CToken token);
    void ScanText(const std::string& text);
    void ResolveAfterDots();
    void ResolveBeforeDots();
    void ResolveFunctions();

    std::vector<CToken> tokens_; // slot 0 unused, slot count + 1 the past-the-end token
    int count_ = 0;
};

// The line and the position within that line of token position p in a code text: with
// m = min(p, length), the line is 1 plus the number of "#" among characters 1..m, and the
// position counts the characters after the last of those "#" up to and including m. A p of
// 0 (past the last token) gives line 1, position 0.
struct TextLocation {
    int line = 1;
    int pos = 0;
};
TextLocation ErrorLocation(const std::string& text, int p);
