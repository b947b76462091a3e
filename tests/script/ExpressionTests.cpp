/*
 * Checks what expressions evaluate to, which errors they give and where, and how the two entry
 * points EvaluateReal and EvaluateString behave. Most tests are tables whose rows go through Eval,
 * which hands back the value and the error message without showing a dialog. The entry points are
 * called directly on tokenized text instead, and their errors are looked for among the recorded
 * dialogs. All tests share the player as self, the wall as other, and the call counter
 * TestFunctionCalls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ScriptWorld.h"

namespace {

using ExpressionTest = ScriptWorld;

TEST_F(ExpressionTest, RealResults) {
    self_->variables->Set("a", RValue(4.0));
    // Only elements 2 and 4 are set on purpose: arr[2.5] must read 2 and arr[3.5] must read 4,
    // which shows indexes rounding halves to even.
    self_->variables->SetAt("arr", RValue(30.0), 2);
    self_->variables->SetAt("arr", RValue(40.0), 4);
    struct Case {
        const char* text;
        double value;
    };
    // Some rows pin down surprising rules. "1 or 0 and 0" is 0 because the two operators rank
    // equally and run left to right; if "and" bound tighter it would be 1. A number counts as true
    // only above 0.5, so "0.5 or 0.5" is 0. In "3 4" the second number is ignored. "count_call() +
    // count_call() * 10" is 1 + 2 * 10 = 21, so the left operand runs first.
    const Case cases[] = {
        {"2 + 3 * 4", 14},
        {"(2 + 3) * 4", 20},
        {"-2 * 3", -6},
        {"7 / 2", 3.5},
        {"10 - 4 - 3", 3},
        {"2 * -3", -6},
        {"- - 3", 3},
        {"+5", 5},
        {"1 or 0 and 0", 0},
        {"1 || 0 && 0", 0},
        {"0.5 or 0.5", 0},
        {"0.51 and 0.51", 1},
        {"not 0.5", 1},
        {"not 0.51", 0},
        {"not 1.5", 0},
        {"!0", 1},
        {"0.1 + 0.2 = 0.3", 0},
        {"0.1 + 0.2 == 0.1 + 0.2", 1},
        {"3 := 3", 1},
        {"2 < 3", 1},
        {"3 <= 3", 1},
        {"3 > 3", 0},
        {"3 >= 3", 1},
        {"3 != 3", 0},
        {"3 <> 4", 1},
        {"'abc' < 'abd'", 1},
        {"'B' < 'a'", 1},
        {"'ab' < 'abc'", 1},
        {"'\xe9' > 'z'", 1},
        {"'abc' = 'abc'", 1},
        {"self", -1},
        {"other", -2},
        {"player", 3},
        {"instance[5]", -5},
        {"a * 2", 8},
        {"self.a", 4},
        {"arr[2]", 30},
        {"arr[2.5]", 30},
        {"arr[3.5]", 40},
        {"arr[99]", 0},
        {"arr[-1]", 0},
        {"arr", 0},
        {"x + y", 30},
        {"other.x", 100},
        {"wall.y", 200},
        {"pi * 2", 6.283185307179586},
        {"3 4", 3},
        {"count_call() + count_call() * 10", 21},
        {"nothing()", 0},
        {"ten(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)", 55},
        {"three(7, 8, 9)", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each row needs the count to start at 0, or the count_call row would not give 21.
        TestFunctionCalls = 0;
        std::string error;
        RValue v = Eval(c.text, &error);
        // Tells a real result of 0, as for arr[99], from an evaluation that failed.
        EXPECT_EQ(error, "");
        EXPECT_TRUE(v.IsReal());
        EXPECT_EQ(v.real, c.value);
    }
}

TEST_F(ExpressionTest, StringsAndKinds) {
    std::string error;
    RValue v = Eval("'ab' + \"cd\"", &error);
    EXPECT_TRUE(v.IsString());
    EXPECT_EQ(v.str, "abcd");

    // not and unary minus work on the real field and keep the kind.
    v = Eval("not 'text'");
    EXPECT_TRUE(v.IsString());
    EXPECT_EQ(v.str, "text");
    // The text's real field is 0, which "not" turns into 1 while the string stays.
    EXPECT_EQ(v.real, 1);
    v = Eval("-'text'");
    EXPECT_TRUE(v.IsString());
    // Negating 0 gives -0.0, which compares equal to 0, so only the sign bit shows that the minus
    // was applied.
    EXPECT_TRUE(std::signbit(v.real));

    // A comparison gives a plain real.
    v = Eval("'a' = 'a'");
    EXPECT_TRUE(v.IsReal());
    EXPECT_EQ(v.str, "");
}

TEST_F(ExpressionTest, Errors) {
    struct Case {
        const char* text;
        const char* message;
        int pos; // where it was noticed
    };
    // Positions count from 1 and tell how far reading had got, not where the faulty part starts.
    // "nosuch" gives 6, its last letter, and the call with eleven arguments stops at 34, the comma
    // after the tenth.
    const Case cases[] = {
        {"'ab' + 1", "Wrong type of arguments.", 8},
        {"1 - 'a'", "Wrong type of arguments.", 7},
        {"'a' * 'b'", "Wrong type of arguments.", 9},
        {"1 / 0", "Division by 0.", 5},
        {"1 / -0", "Division by 0.", 6},
        {"'abc' < 3", "Cannot compare arguments.", 9},
        {"'a' and 1", "Wrong type of arguments for logical operator.", 9},
        {"(1 + 2", ") expected.", 6},
        {"1 +", "Unexpected symbol", 3},
        {")", "Unexpected symbol", 1},
        {"ball[2].x", "Cannot use an array index for an object.", 5},
        {"instance[1", "] expected.", 10},
        {"a[1", "] expected.", 3},
        {"ball.3", "Variable name expected after dot.", 6},
        {"nosuch", "Cannot get value from variable nosuch.", 6},
        {"other.nosuch", "Cannot get value from variable nosuch.", 12},
        {"sound.nosuch", "Cannot get value from variable nosuch.", 12},
        {"instance[99].x", "Cannot get value from variable x.", 14},
        {"missing(1)", "Function missing does not exist.", 10},
        {"ball(1)", "Function ball does not exist.", 7},
        {"count_call(1)", "Wrong number of arguments for function count_call.", 13},
        {"three(1, 2)", "Wrong number of arguments for function three.", 11},
        {"ten(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)", "Too many arguments.", 34},
        {"three(1 2)", ") or , expected.", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        Eval(c.text, &error);
        EXPECT_EQ(error, c.message);
        // Eval returns only the message; the position has to be read from the global LastError.
        EXPECT_EQ(LastError.pos, c.pos);
    }
}

TEST_F(ExpressionTest, ArgumentsAreEvaluatedBeforeTheChecks) {
    std::string error;
    Eval("three(count_call(), count_call())", &error);
    EXPECT_EQ(error, "Wrong number of arguments for function three.");
    // The call fails for having two arguments instead of three, yet both had already run.
    EXPECT_EQ(TestFunctionCalls, 2);
    // No short-circuit: both operands run.
    Eval("0 and count_call()");
    // The counter was not reset in between, so this is the 2 from above plus one.
    EXPECT_EQ(TestFunctionCalls, 3);
}

TEST_F(ExpressionTest, ReadsThroughInstanceIdAndObjectPrefixes) {
    CInstance* ball = InstanceList.Add(ball_, 7, 8);
    ball->variables->Set("hp", RValue(9.0));
    std::string text = "instance[" + std::to_string(ball->id) + "].hp + ball.x";
    // hp 9 plus x 7.
    EXPECT_EQ(Eval(text).real, 16);
    // Ids are rounded halves to even; other has id 2.
    ASSERT_EQ(other_->id, 2);
    EXPECT_EQ(Eval("instance[2.5].x").real, 100);
    EXPECT_EQ(Eval("instance[1.5].x").real, 100);
    // The ball is still in the list; the flag alone must hide it from lookup by object name.
    ball->destroyed = true;
    std::string error;
    Eval("ball.x", &error);
    EXPECT_EQ(error, "Cannot get value from variable x.");
}

TEST_F(ExpressionTest, EvaluateRealAndStringEntryPoints) {
    struct Case {
        const char* text;
        double value;
    };
    // The plain shapes are answered from the tokens; the others run.
    const Case cases[] = {{"5", 5}, {"-5", -5}, {"- 2.5", -2.5}, {"", 0}, {"2+3", 5}, {"x", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTokenList tokens;
        tokens.Tokenize(c.text);
        EXPECT_EQ(EvaluateReal(self_, other_, tokens, c.text), c.value);
    }
    CTokenList tokens;
    tokens.Tokenize("-'abc'");
    double negated = EvaluateReal(self_, other_, tokens, "-'abc'");
    EXPECT_EQ(negated, 0);
    EXPECT_TRUE(std::signbit(negated));

    tokens.Tokenize("'a' + 'b'");
    EXPECT_EQ(EvaluateString(self_, other_, tokens, "'a' + 'b'"), "ab");
    tokens.Tokenize("3");
    // A number is not turned into text: asking for a string gives an empty one, without an error.
    EXPECT_EQ(EvaluateString(self_, other_, tokens, "3"), "");
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(ExpressionTest, EntryPointsReportTheirError) {
    const std::string text = "1 + #'a'";
    CTokenList tokens;
    tokens.Tokenize(text);
    // The addition fails, and the value of the left operand is what comes back.
    EXPECT_EQ(EvaluateReal(self_, other_, tokens, text), 1);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"ERROR:\rin Step event of object player\rin "
                                                  "expression at pos 3: Wrong type of "
                                                  "arguments."});
    EXPECT_EQ(EvaluateString(self_, other_, tokens, text), "");
    // The first dialog is still recorded, so the second call has added exactly one.
    EXPECT_EQ(Dialogs().size(), 2u);
}

} // namespace
