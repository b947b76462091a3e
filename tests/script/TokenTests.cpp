/*
 * Checks how a text becomes a list of tokens, and how a position in the text becomes a line and a
 * column. Tokenize() fills a CTokenList, whose tokens are read by number from 1 and carry a kind,
 * a name, a resolved index, a literal value and a position. Words are looked up while tokenizing,
 * so the tests need the objects, built-ins, constants and functions that the ScriptWorld fixture
 * sets up beforehand. ErrorLocation() needs none of these and is tested without the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptWorld.h"

namespace {

using TokenTest = ScriptWorld;

// Collects tokens 1 to Count(). The closing EndOfText is one of them, so it ends each expected
// list below.
std::vector<int> Kinds(const CTokenList& tokens) {
    std::vector<int> kinds;
    for (int t = 1; t <= tokens.Count(); ++t) kinds.push_back(tokens.Get(t).kind);
    return kinds;
}

std::vector<int> Kinds(const std::string& text) {
    CTokenList tokens;
    tokens.Tokenize(text);
    return Kinds(tokens);
}

TEST_F(TokenTest, KindsOfTypicalTexts) {
    using namespace tk;
    struct Case {
        std::string text;
        std::vector<int> kinds;
    };
    // Operators are read from the left, longest first: "<=>" is LessEqual and Greater, while "=<"
    // is Assign and Less. A comment ends at "#", so the second score still counts. Numbers have no
    // exponent: "1e5" is 1 and the word e5. A quote is not escaped by doubling it, so 'it''s'
    // makes two strings. A word before "(" is a Function even with a space between, and one before
    // "." is a Prefix. Names depend on letter case: true is a constant, True a variable.
    const Case cases[] = {
        {"x=3", {Variable, Assign, Value, EndOfText}},
        {"a==b", {Variable, Equal, Variable, EndOfText}},
        {"a=<b", {Variable, Assign, Less, Variable, EndOfText}},
        {"if a<>b {c+=1}",
         {If, Variable, NotEqual, Variable, Begin, Variable, AddAssign, Value, End, EndOfText}},
        {"score // a few words#score", {Variable, Variable, EndOfText}},
        {"// only a comment", {EndOfText}},
        {"a\tb", {Variable, Invalid, Variable, EndOfText}},
        {"a\r\nb", {Variable, Invalid, Invalid, Variable, EndOfText}},
        {"_abc", {Invalid, Variable, EndOfText}},
        {"1.2.3", {Value, Dot, Value, EndOfText}},
        {"1e5", {Value, Variable, EndOfText}},
        {"2abc", {Value, Variable, EndOfText}},
        {"5.", {Value, EndOfText}},
        {":= += -= *= /= && || <= == != <> >=",
         {Assign, AddAssign, SubAssign, MulAssign, DivAssign, And, Or, LessEqual, Equal, NotEqual,
          NotEqual, GreaterEqual, EndOfText}},
        {"!()*+,-./;<=>[]{}",
         {Not, OpenParen, CloseParen, Times, Plus, Comma, Minus, Dot, Divide, Semicolon, LessEqual,
          Greater, OpenBracket, CloseBracket, Begin, End, EndOfText}},
        {"begin end if then else while do for until repeat exit forall forallinstances with "
         "and or not",
         {Begin, End, If, Then, Else, While, Do, For, Until, Repeat, Exit, Forall, ForallInstances,
          With, And, Or, Not, EndOfText}},
        {"| & @ $ ? : ~",
         {Invalid, Invalid, Invalid, Invalid, Invalid, Invalid, Invalid, EndOfText}},
        {"self other global sound instance", {Prefix, Prefix, Prefix, Prefix, Prefix, EndOfText}},
        {"true c_red True", {Value, Value, Variable, EndOfText}},
        {"ball.x", {Prefix, Dot, Variable, EndOfText}},
        {"global.ball", {Prefix, Dot, Variable, EndOfText}},
        {"a.b.c", {Prefix, Dot, Prefix, Dot, Variable, EndOfText}},
        {"ball(1)", {Function, OpenParen, Value, CloseParen, EndOfText}},
        {"sqrt (2)", {Function, OpenParen, Value, CloseParen, EndOfText}},
        {"'it''s'", {Value, Value, EndOfText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Kinds(c.text), c.kinds);
    }
}

TEST_F(TokenTest, EmptyTextHasNoTokensAtAll) {
    CTokenList tokens;
    tokens.Tokenize("x");
    // Tokenizes twice so that a token left from "x" would show. An empty text doesn't even get an
    // EndOfText, while blanks and "#" do.
    tokens.Tokenize("");
    EXPECT_EQ(tokens.Count(), 0);
    EXPECT_EQ(Kinds(" # "), std::vector<int>{tk::EndOfText});
}

TEST_F(TokenTest, WordsKeepNamesAndResolvedNumbers) {
    CTokenList tokens;
    tokens.Tokenize("ball.x wall player( sqrt(score) nosuch( abc global.ball nobody.y");
    // ball . x wall player ( sqrt ( score ) nosuch ( abc global . ball nobody . y end
    struct Expect {
        int number;
        int kind;
        const char* name;
        int index;
    };
    // What index means depends on the kind: an object number or prefix code, a built-in or a
    // function; -1 is a word not found. What follows or precedes a word matters as well: player is
    // an object, but before "(" it is looked up as a function only, and ball after "global." is a
    // plain variable. The numbers left out are punctuation.
    const Expect expected[] = {
        {1, tk::Prefix, "ball", ball_},
        {3, tk::Variable, "x", FindBuiltin("x")},
        {4, tk::Prefix, "wall", wall_},
        {5, tk::Function, "player", -1},
        {7, tk::Function, "sqrt", FindFunction("sqrt")},
        {9, tk::Variable, "score", FindBuiltin("score")},
        {11, tk::Function, "nosuch", -1},
        {13, tk::Variable, "abc", -1},
        {14, tk::Prefix, "global", prefix::Global},
        {16, tk::Variable, "ball", -1},
        {17, tk::Prefix, "nobody", prefix::NotFound},
        {19, tk::Variable, "y", FindBuiltin("y")},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.number);
        const CToken& token = tokens.Get(e.number);
        EXPECT_EQ(token.kind, e.kind);
        EXPECT_EQ(token.name, e.name);
        EXPECT_EQ(token.index, e.index);
    }
    // Built-ins lie on both sides of 10000 but above 0, so neither can be taken for the -1 of an
    // unknown word.
    EXPECT_GT(FindBuiltin("x"), 10000);
    EXPECT_GT(FindBuiltin("score"), 0);
    EXPECT_LT(FindBuiltin("score"), 10000);
}

TEST_F(TokenTest, LiteralValues) {
    CTokenList tokens;
    // A "#" inside quotes is kept and starts no comment or line, either kind of quote may hold the
    // other, and a string left open runs to the end of the text.
    tokens.Tokenize("12.5 0.1 007 \"it's\" 'say \"hi\"' \"a#b\" c_red pi 123456789012345678901234 "
                    "'open");
    // t points at token 1, so t[k] is token k + 1. It holds only until the list is tokenized
    // again.
    const CToken* t = &tokens.Get(1);
    EXPECT_EQ(t[0].value.real, 12.5);
    EXPECT_EQ(t[1].value.real, 0.1);
    EXPECT_EQ(t[2].value.real, 7);
    EXPECT_TRUE(t[3].value.IsString());
    EXPECT_EQ(t[3].value.str, "it's");
    EXPECT_EQ(t[4].value.str, "say \"hi\"");
    EXPECT_EQ(t[5].value.str, "a#b");
    EXPECT_EQ(t[6].value.real, 255);
    // A constant turns into its value while tokenizing and keeps no name, so it can't be told from
    // a written number.
    EXPECT_TRUE(t[6].name.empty());
    EXPECT_EQ(t[7].value.real, 3.141592653589793);
    EXPECT_EQ(t[8].value.real, 123456789012345678901234.0);
    EXPECT_EQ(t[9].value.str, "open");
    EXPECT_EQ(t[10].kind, tk::EndOfText);
}

TEST_F(TokenTest, NumbersAreSummedInExtendedPrecision) {
    // Digit by digit in 80 bits, then rounded once to a double.
    CTokenList tokens;
    // 9007199254740993 is 2^53 + 1, which a double can't hold; the tie rounds to the even
    // neighbour, ending in 992.
    tokens.Tokenize("0.3 1.7976931348623157 9007199254740993");
    EXPECT_EQ(tokens.Get(1).value.real, 0.3);
    EXPECT_EQ(tokens.Get(2).value.real, 1.7976931348623157);
    EXPECT_EQ(tokens.Get(3).value.real, 9007199254740992.0);
    // Far beyond the range of a double.
    tokens.Tokenize(std::string(400, '9'));
    // 400 nines still fit the range of 80 bits and become infinite only when rounded to a double.
    // The next number, 1e-5001, is too small even for 80 bits and ends as 0.
    EXPECT_TRUE(std::isinf(tokens.Get(1).value.real));
    tokens.Tokenize("0." + std::string(5000, '0') + "1");
    EXPECT_EQ(tokens.Get(1).value.real, 0.0);
}

TEST_F(TokenTest, LongWordsKeepTheirFirst32Characters) {
    std::string word(40, 'q');
    CTokenList tokens;
    tokens.Tokenize(word + " = 1");
    EXPECT_EQ(tokens.Get(1).name, std::string(32, 'q'));
    // The position shows that all 40 letters were read: the last 8 are dropped, not made into a
    // second word. Two words with the same first 32 letters therefore share one name.
    EXPECT_EQ(tokens.Get(1).position, 41);
}

TEST_F(TokenTest, Positions) {
    // Words, numbers and strings: the index after them; operators and invalid characters:
    // their first character; the end: one past the text.
    CTokenList tokens;
    // ab fills 1 and 2, which gives 3; "+=" starts at 4; 12 ends at 8, which gives 9; the string
    // ends at 12, which gives 13, also the place of the tab. y is character 18, so y and the end
    // both give 19.
    tokens.Tokenize("ab += 12 'x'\t//c#y");
    std::vector<int> positions;
    for (int t = 1; t <= tokens.Count(); ++t) positions.push_back(tokens.Get(t).position);
    EXPECT_EQ(positions, (std::vector<int>{3, 4, 9, 13, 13, 19, 19}));
    // A comment that runs to the end also steps over its missing "#".
    tokens.Tokenize("a //c");
    // The text has 5 characters. The missing "#" would be the sixth, so the end is at 7 and not at
    // 6.
    EXPECT_EQ(tokens.Get(2).position, 7);
}

TEST_F(TokenTest, PastTheEndIsAnInvalidTokenAtPositionZero) {
    CTokenList tokens;
    tokens.Tokenize("x");
    // "x" has two tokens, the word and the end. Numbers outside 1 to Count() give an Invalid
    // token, so a reader that steps too far gets a token that fits nowhere.
    EXPECT_EQ(tokens.Get(3).kind, tk::Invalid);
    EXPECT_EQ(tokens.Get(3).position, 0);
    EXPECT_EQ(tokens.Get(0).kind, tk::Invalid);
}

TEST(ErrorLocationTest, LinesAreCountedByHash) {
    struct Case {
        const char* text;
        int p;
        int line;
        int pos;
    };
    const Case cases[] = {
        {"x = 1", 3, 1, 3},  {"ab#cd#ef", 8, 3, 2}, {"ab#cd", 3, 2, 0},
        {"ab#cd", 99, 2, 2}, {"ab#cd", 0, 1, 0},    {"", 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLocation location = ErrorLocation(c.text, c.p);
        EXPECT_EQ(location.line, c.line);
        EXPECT_EQ(location.pos, c.pos);
    }
}

} // namespace
