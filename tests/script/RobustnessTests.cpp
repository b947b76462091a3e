/*
 * Feeds the tokenizer and interpreter extreme code: very deep nesting, huge strings and numbers,
 * random bytes and endless loops. Each case must end in an ordinary error message or a defined
 * value. Code goes through Run, variables stay on self_ from one Run to the next within a test,
 * and ErrorShown gives the message. ErrorShown expects at most one dialog, so loops that run
 * several failing texts call ResetDialogs first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "ScriptWorld.h"

namespace {

using RobustnessTest = ScriptWorld;

std::string Repeated(const std::string& part, int times) {
    std::string text;
    text.reserve(part.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i) text += part;
    return text;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The length is compared first because the unsigned subtraction would wrap for a text shorter
    // than the tail.
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(RobustnessTest, DeepNestingIsAnErrorOfTheCode) {
    const int deep = 100000;
    const int far = 20000; // far beyond the limit too, and quicker to tokenize
    const std::string texts[] = {
        "a = " + Repeated("(", deep) + "1" + Repeated(")", deep),
        Repeated("{", deep) + Repeated("}", deep),
        Repeated("begin ", far) + Repeated("end ", far),
        "a = " + Repeated("-", far) + "1",
        "a = " + Repeated("not ", far) + "1",
        Repeated("if 1 ", far) + "a = 1",
        Repeated("while 0 ", far) + "a = 1",
        "a = " + Repeated("sqrt(", far) + "1" + Repeated(")", far),
        "a = " + Repeated("v[", far) + "1" + Repeated("]", far),
        "a = " + Repeated("(", far), // and never closed
        Repeated("{", far),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 12));
        ResetDialogs();
        Run(text);
        EXPECT_TRUE(EndsWith(ErrorShown(), ": Code nested too deeply.")) << ErrorShown();
        // The depth count must unwind on the error path too, or later code would start with fewer
        // levels left.
        EXPECT_EQ(CodeDepth, 0);
    }
    RValue v;
    // Variables are not cleared between the texts, so this one check shows that no row got as far
    // as assigning a.
    EXPECT_FALSE(Var("a", v));
}

TEST_F(RobustnessTest, NestingBelowTheLimitRuns) {
    // Stays ten short of the limit to leave room for levels used by the code around the repeated
    // part.
    const int deep = kMaxCodeDepth - 10;
    const std::string texts[] = {
        "a = " + Repeated("(", deep) + "1" + Repeated(")", deep),
        Repeated("{", deep) + "a = 1" + Repeated("}", deep),
        "a = " + Repeated("sqrt(", deep) + "1" + Repeated(")", deep),
        Repeated("if 1 ", deep) + "a = 1",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 12));
        // Otherwise the 1 left by the previous row could pass for this row's result.
        self_->variables->Clear();
        Run(text);
        EXPECT_EQ(ErrorShown(), "");
        EXPECT_EQ(Real("a"), 1);
    }
}

TEST_F(RobustnessTest, AMegabyteString) {
    const std::string big(1 << 20, 'z');
    // Doubling 1 << 20 characters gives 2 << 20. The result starts with 'zz' and is longer, so it
    // is not less than 'zz' and n is 0.
    Run("{ s = '" + big + "'; s += s; n = s < 'zz' }");
    RValue s;
    ASSERT_TRUE(Var("s", s));
    EXPECT_EQ(s.str.size(), size_t{2} << 20);
    EXPECT_EQ(Real("n"), 0);
    // Unclosed, it runs to the end of the text and the statement ends there.
    Run("{ t = \"" + big);
    EXPECT_TRUE(EndsWith(ErrorShown(), "Unexpected end of code."));
}

TEST_F(RobustnessTest, RandomBytes) {
    // The fixed seed makes every run test the same texts, so a failure can be repeated.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 300; ++round) {
        std::string text(static_cast<size_t>(1 + round * 7), '\0');
        for (char& c : text) c = static_cast<char>(byte(random));
        CTokenList tokens;
        tokens.Tokenize(text);
        // Token numbers start at 1, so the Get below needs at least the end token to be there.
        ASSERT_GE(tokens.Count(), 1);
        EXPECT_EQ(tokens.Get(tokens.Count()).kind, tk::EndOfText);
        ExecuteCode(self_, other_, tokens, text);
        EvaluateReal(self_, other_, tokens, text);
        EXPECT_EQ(CodeDepth, 0);
    }
    // Random bytes drawn from the characters of code, so that more of them parse.
    const std::string alphabet = "{}()[];,.+-*/=<>!&|'\"# abcxyif then else while do repeat";
    // The upper bound is inclusive, hence the - 1.
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 300; ++round) {
        std::string text(static_cast<size_t>(1 + round), ' ');
        for (char& c : text) c = alphabet[pick(random)];
        ResetDialogs();
        Run(text);
        // The first error must end the run; a second dialog would mean it went on.
        EXPECT_LE(RecordedDialogs().size(), 1u);
    }
}

TEST_F(RobustnessTest, HugeIndexesAndNumbers) {
    const std::string huge = "99999999999999999999999"; // beyond the 64-bit range
    Run("{ a[" + huge + "] = 1; a[-" + huge + "] = 2; b = a[" + huge + "]; c = a[-" + huge +
        "]; d = instance[" + huge + "]; e = " + std::string(400, '9') + "; f = e - e }");
    EXPECT_EQ(ErrorShown(), "");
    // Neither write may grow the array, and reading those indexes back gives 0.
    EXPECT_EQ(self_->variables->Find("a")->Count(), 1);
    EXPECT_EQ(Real("b"), 0);
    EXPECT_EQ(Real("c"), 0);
    EXPECT_EQ(Real("d"), -5);
    // 400 nines exceed the largest double, so e is infinite and e - e is NaN; f is used again
    // below.
    EXPECT_TRUE(std::isinf(Real("e")));
    EXPECT_TRUE(std::isnan(Real("f")));

    Run("{ n = 0; repeat " + huge + " { n += 1; if n = 3 exit } }");
    EXPECT_EQ(Real("n"), 3);
    Run("{ n = 0; repeat f n += 1; if f g = 1; v[f] = 4; q = instance[f] }");
    // A NaN count repeats nothing, and a NaN condition counts as false, so g is never set.
    EXPECT_EQ(Real("n"), 0);
    RValue v;
    EXPECT_FALSE(Var("g", v));
    EXPECT_EQ(Real("v"), 4); // a NaN index is element 0

    Run("instance[" + huge + "].x = 1");
    EXPECT_TRUE(EndsWith(ErrorShown(), "Cannot assign a value to variable x."));
}

TEST_F(RobustnessTest, LargeConditionsStayTrue) {
    // 2^32 and beyond keep their sign as loop counts instead of wrapping to 0.
    Run("{ n = 0; while 4294967296 { n += 1; if n = 2 exit } }");
    EXPECT_EQ(Real("n"), 2);
    Run("{ m = 0; while -4294967297 m = 1 }");
    EXPECT_EQ(Real("m"), 0);
}

int loops_left = 0;
bool BudgetSpent() {
    // With a budget of n, the first n calls return false and every later one returns true.
    return --loops_left < 0;
}

TEST_F(RobustnessTest, ALoopCheckEndsEndlessLoops) {
    SetLoopCheck(BudgetSpent);
    const char* endless[] = {"while 1 {}", "{ n = 0; while 1 n += 1 }", "repeat 2147483647 ;",
                             "while 1 repeat 3 { }"};
    for (const char* code : endless) {
        SCOPED_TRACE(code);
        // The previous row used up its budget, so each row needs a new one.
        loops_left = 1000;
        ResetDialogs();
        Run(code);
        EXPECT_TRUE(EndsWith(ErrorShown(), ": Code interrupted."));
    }
    // Loops within the budget are not disturbed.
    loops_left = 1000;
    Run("{ n = 0; repeat 10 n += 1; while n < 20 n += 1 }");
    EXPECT_EQ(Real("n"), 20);
}

TEST_F(RobustnessTest, StringsStopGrowingAtTheLimit) {
    MaxStringLength = 4096;
    // Ten doublings take 4 characters to 4 * 1024 = 4096, which is still allowed. The eleventh
    // fails and leaves s as it was.
    Run("{ s = 'abcd'; repeat 20 s += s; n = 1 }");
    EXPECT_TRUE(EndsWith(ErrorShown(), ": String too long."));
    RValue s;
    ASSERT_TRUE(Var("s", s));
    EXPECT_EQ(s.str.size(), 4096u);
    ResetDialogs();
    // One character past the limit is refused for a plain + as well.
    Run("t = s + 'x'");
    EXPECT_TRUE(EndsWith(ErrorShown(), ": String too long."));
}

} // namespace
