/*
 * Checks the numeric and string functions of the game language by calling them through the
 * function table, by name, as well as the number-to-text conversion behind string. Each test
 * starts from a filled table. The helper finds a function's number, calls it with RValue arguments
 * and hands back the result, which most tests compare with tables of arguments and expected
 * values. The function table, the string length limit and the random seed are state shared by the
 * whole program, so a test that changes one of them must not depend on what an earlier test left
 * behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "functions/FunctionMathUnit.h"
#include "script/ExpressionUnit.h"
#include "script/FunctionUnit.h"
#include "world/RunState.h"

namespace {

const double kPi = 3.141592653589793;
const double kInf = INFINITY;
// NaN is unequal even to itself, so an expected NaN has to be detected with std::isnan, never with
// an equality check.
const double kNan = NAN;

// R and S keep the table rows short and make the kind of each argument explicit: R(65) is a
// number, S("65") a string.
RValue R(double d) {
    return RValue(d);
}
RValue S(const std::string& s) {
    return RValue(s);
}

// GoogleTest builds a new fixture for each TEST_F, so the setup and teardown below surround every
// single test.
class MathTest : public ::testing::Test {
protected:
    // Needed before each test, because the registration test empties the table and puts back only
    // the math functions.
    void SetUp() override { RegisterAllFunctions(); }
    // Runs even when an ASSERT has ended the test body early, so the limit of 10 set in one test
    // does not reach the next.
    void TearDown() override { ResetExpressionUnit(); } // the string limit

    // Takes the arguments by value, so the called function gets a buffer of its own and the
    // caller's values stay as they were. The functions tested here must work with null for both
    // pointers that precede the result. A failed lookup or call is reported through EXPECT, which
    // does not stop the test; the result is then returned anyway.
    static RValue Call(const std::string& name, std::vector<RValue> args) {
        int number = FindFunction(name);
        EXPECT_GT(number, 0) << name;
        RValue result;
        EXPECT_TRUE(CallFunction(number, nullptr, nullptr, result, args.data(), int(args.size())))
            << name;
        return result;
    }
};

TEST_F(MathTest, RegistersFortyThreeFunctionsInTheirOrder) {
    // Name and argument count, in registration order. The order matters because a function's
    // number follows from its place in this list.
    const std::vector<std::pair<std::string, int>> expected = {{"random", 1},
                                                               {"abs", 1},
                                                               {"round", 1},
                                                               {"floor", 1},
                                                               {"ceil", 1},
                                                               {"sign", 1},
                                                               {"frac", 1},
                                                               {"sqrt", 1},
                                                               {"sqr", 1},
                                                               {"exp", 1},
                                                               {"ln", 1},
                                                               {"log2", 1},
                                                               {"log10", 1},
                                                               {"sin", 1},
                                                               {"cos", 1},
                                                               {"tan", 1},
                                                               {"arcsin", 1},
                                                               {"arccos", 1},
                                                               {"arctan", 1},
                                                               {"arctan2", 2},
                                                               {"degtorad", 1},
                                                               {"radtodeg", 1},
                                                               {"power", 2},
                                                               {"logn", 2},
                                                               {"min", 2},
                                                               {"max", 2},
                                                               {"min3", 3},
                                                               {"max3", 3},
                                                               {"mean", 2},
                                                               {"string", 1},
                                                               {"chr", 1},
                                                               {"ord", 1},
                                                               {"string_length", 1},
                                                               {"string_pos", 2},
                                                               {"string_copy", 3},
                                                               {"string_delete", 3},
                                                               {"string_insert", 3},
                                                               {"string_lower", 1},
                                                               {"string_upper", 1},
                                                               {"string_repeat", 2},
                                                               {"string_letters", 1},
                                                               {"string_digits", 1},
                                                               {"string_lettersdigits", 1}};
    // Guards the list itself: the loop below indexes it up to 42 and would read past its end if a
    // row were lost.
    ASSERT_EQ(expected.size(), 43u);
    // Without the clearing, whatever SetUp registered would still be counted and the math
    // functions would not start at number 1.
    ClearFunctions();
    RegisterMathFunctions();
    // An ASSERT, so that the loop does not ask for numbers that were never given out.
    ASSERT_EQ(FunctionCount(), 43);
    // Function numbers start at 1 and the list at 0: number 1 is random at index 0, number 43 is
    // string_lettersdigits at index 42.
    for (int i = 1; i <= 43; ++i) {
        EXPECT_EQ(FunctionName(i), expected[size_t(i) - 1].first) << i;
        EXPECT_EQ(FunctionArgCount(i), expected[size_t(i) - 1].second) << FunctionName(i);
    }
}

// The length of args is also the argument count passed to the function. Order matters: logn takes
// the base first, so {2, 8} gives 3.
struct RealCase {
    const char* fn;
    std::vector<double> args;
    double expected; // NaN: a NaN is expected
};

TEST_F(MathTest, NumericFunctionsIncludingArgumentsOutsideTheirDomain) {
    // The rows fix several easily lost rules. round sends halves to the even neighbour (2.5 to 2,
    // 3.5 to 4), while floor and ceil clamp to the 32-bit integer range and turn NaN into 0.
    // sign(0) is -1, not 0. A negative base works with a whole exponent, and the exponent's last
    // bit decides the sign: -1 to the power 2147483647 is -1, to 2147483646 it is 1. The mean of
    // 1e308 and 1e308 must stay finite although their plain sum exceeds a double.
    const RealCase cases[] = {
        {"abs", {-3}, 3},
        {"round", {2.5}, 2},
        {"round", {3.5}, 4},
        {"round", {-0.5}, 0},
        {"round", {-2.5}, -2},
        {"round", {1e300}, 9223372036854775807.0},
        {"round", {kNan}, 0},
        {"floor", {-1.5}, -2},
        {"floor", {2}, 2},
        {"floor", {2.7}, 2},
        {"floor", {1e20}, 2147483647},
        {"floor", {-1e20}, -2147483648.0},
        {"floor", {kNan}, 0},
        {"ceil", {-1.5}, -1},
        {"ceil", {2}, 2},
        {"ceil", {2.1}, 3},
        {"ceil", {-kInf}, -2147483648.0},
        {"sign", {0}, -1},
        {"sign", {0.1}, 1},
        {"sign", {-3}, -1},
        {"frac", {3.75}, 0.75},
        {"frac", {-3.75}, -0.75},
        {"frac", {-2.75}, -0.75},
        {"sqrt", {9}, 3},
        {"sqrt", {-1}, kNan},
        {"sqr", {-3}, 9},
        {"sqr", {1e200}, kInf},
        {"exp", {0}, 1},
        {"exp", {1e6}, kInf},
        {"ln", {1}, 0},
        {"ln", {0}, -kInf},
        {"ln", {-1}, kNan},
        {"log2", {8}, 3},
        {"log2", {0}, -kInf},
        {"log10", {1000}, 3},
        {"log10", {-5}, kNan},
        {"sin", {0}, 0},
        {"cos", {0}, 1},
        {"tan", {0}, 0},
        {"arcsin", {1}, kPi / 2},
        {"arcsin", {2}, kNan},
        {"arccos", {1}, 0},
        {"arccos", {-1}, kPi},
        {"arccos", {-1.5}, kNan},
        {"arctan", {1}, kPi / 4},
        {"arctan2", {1, 0}, kPi / 2},
        {"arctan2", {0, -1}, kPi},
        {"degtorad", {180}, kPi},
        {"radtodeg", {kPi}, 180},
        {"power", {0, 0}, 1},
        {"power", {kNan, 0}, 1},
        {"power", {-2, 3}, -8},
        {"power", {2, -2}, 0.25},
        {"power", {9, 0.5}, 3},
        {"power", {0, 5}, 0},
        {"power", {0, -1}, kInf},
        {"power", {0, -0.5}, kInf},
        {"power", {-8, 1.0 / 3}, kNan},
        {"power", {2, 1e10}, kInf},
        {"power", {2, 2147483647}, kInf},
        {"power", {2, -2147483647}, 0},
        {"power", {-1, 2147483647}, -1},
        {"power", {-1, 2147483646}, 1},
        {"power", {10, 2}, 100},
        {"logn", {2, 8}, 3},
        {"logn", {1, 5}, kInf},
        {"logn", {1, 1}, kNan},
        {"logn", {2, 0}, -kInf},
        {"min", {3, 3}, 3},
        {"max", {3, 3}, 3},
        {"min", {1, 2}, 1},
        {"max", {1, 2}, 2},
        {"min3", {3, 1, 2}, 1},
        {"max3", {3, 1, 2}, 3},
        {"mean", {1, 2}, 1.5},
        {"mean", {1e308, 1e308}, 1e308},
    };
    for (const RealCase& c : cases) {
        std::vector<RValue> args;
        for (double a : c.args) args.push_back(R(a));
        RValue r = Call(c.fn, args);
        // Reads the first argument, so every row needs at least one.
        std::string where = std::string(c.fn) + "(" + std::to_string(c.args[0]) + ", ...)";
        EXPECT_TRUE(r.IsReal()) << where;
        // NaN and infinity are handled before the tolerance check, since infinity minus infinity
        // is NaN and no difference could be judged. The tolerance is 1e-12 up to magnitude 1 and
        // grows with the expected value above that: 180 allows 1.8e-10. A result of -0 passes as
        // 0.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(r.real)) << where << " gave " << r.real;
        else if (std::isinf(c.expected))
            EXPECT_EQ(r.real, c.expected) << where;
        else
            EXPECT_NEAR(r.real, c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected))) << where;
    }
}

TEST_F(MathTest, NumericArgumentsAreTheRealFieldOfAnyValue) {
    // The text is not parsed: sqrt sees the value's real field, which is 0 here, and so gives 0
    // instead of 3.
    RValue text = S("9");
    EXPECT_EQ(Call("sqrt", {text}).real, 0);
    // Only the number changes and the value is still a string, yet sqrt now gives 4: the kind is
    // not looked at.
    text.real = 16;
    EXPECT_EQ(Call("sqrt", {text}).real, 4);
}

TEST_F(MathTest, StringWritesWholeNumbersBareAndOthersWithTwoDecimals) {
    // Whole values are written out in full, even 1e20. Others are first rounded to ten significant
    // digits, then to two decimals, so 123456789.25 becomes 123456789.3 and prints as
    // 123456789.30. If ten digits cannot hold the integer part, the exponent form appears;
    // 9999999999.6 reaches it only through rounding. The sign survives in "-0.00", but a plain
    // -0.0 prints as "0".
    struct Case {
        double in;
        const char* text;
    } cases[] = {
        {5, "5"},
        {-7, "-7"},
        {2.0, "2"},
        {-0.0, "0"},
        {1e20, "100000000000000000000"},
        {-0.5, "-0.50"},
        {1.0 / 3, "0.33"},
        {2.0 / 3, "0.67"},
        {0.5, "0.50"},
        {2.675, "2.68"}, // rounded to 10 digits first: 2.675000000
        {0.125, "0.13"}, // halves go up
        {0.005, "0.01"},
        {99.995, "100.00"},
        {1e-5, "0.00"},
        {-0.001, "-0.00"},
        {1234567.891, "1234567.89"},
        {-9876543210.25, "-9876543210.00"}, // ten significant digits
        {123456789.25, "123456789.30"},     // an exact half after the tenth digit goes up
        {1234567890.5, "1234567891.00"},
        {-1234567890.5, "-1234567891.00"},
        {12345678901.5, "1.234567890E+10"},
        {9999999999.6, "1.000000000E+10"}, // ten nines round up to eleven digits
        {-4503599627370495.5, "-4.503599627E+15"},
        {kNan, "NAN"},
        {kInf, "INF"},
        {-kInf, "-INF"},
    };
    for (const Case& c : cases) {
        RValue r = Call("string", {R(c.in)});
        EXPECT_TRUE(r.IsString()) << c.in;
        EXPECT_EQ(r.str, c.text) << c.in;
        // The direct conversion must agree with the script function, so both are held to the same
        // text.
        EXPECT_EQ(RealToText(c.in), c.text);
    }
    RValue text = S("abc");
    // A nonzero number beside the text shows that string goes by the kind, unlike the numeric
    // functions: the result is "abc", not "4".
    text.real = 4;
    EXPECT_EQ(Call("string", {text}).str, "abc") << "a string comes back unchanged";
}

// The expected result is a whole RValue, so a row also states which kind of value must come back.
struct TextCase {
    const char* fn;
    std::vector<RValue> args;
    RValue expected;
};

TEST_F(MathTest, StringFunctionsAndTheirEdges) {
    const std::string hello = "hello";
    // Numbers are rounded to integers with halves to even: chr(65.5) is "B" (66), a repeat count
    // of 2.5 makes two copies. chr keeps the low byte, so 321 (256 + 65) and -191 (65 - 256) both
    // give "A". Positions count from 1, and 0 from string_pos means not found. A start of 0 is
    // handled differently by each function: string_copy moves it to 1, string_delete then removes
    // nothing. Letters are ASCII only, so bytes such as \xE9 are neither converted nor kept as
    // letters.
    const TextCase cases[] = {
        {"chr", {R(65)}, S("A")},
        {"chr", {R(321)}, S("A")},
        {"chr", {R(-191)}, S("A")},
        {"chr", {R(65.5)}, S("B")},
        {"chr", {R(0)}, S(std::string(1, '\0'))},
        {"chr", {R(kNan)}, S(std::string(1, '\0'))},
        {"ord", {S("")}, R(0)},
        {"ord", {S("AB")}, R(65)},
        {"ord", {S("\xE9")}, R(233)},
        {"string_length", {S("")}, R(0)},
        {"string_length", {S("abc")}, R(3)},
        {"string_pos", {S(""), S("abc")}, R(0)},
        {"string_pos", {S("abc"), S("")}, R(0)},
        {"string_pos", {S("bc"), S("abcbc")}, R(2)},
        {"string_pos", {S("x"), S("abc")}, R(0)},
        {"string_copy", {S(hello), R(0), R(2)}, S("he")},
        {"string_copy", {S(hello), R(6), R(1)}, S("")},
        {"string_copy", {S(hello), R(2), R(100)}, S("ello")},
        {"string_copy", {S(hello), R(2), R(-1)}, S("")},
        {"string_copy", {S(hello), R(2), R(0)}, S("")},
        {"string_copy", {S(hello), R(2.5), R(2)}, S("el")},
        {"string_copy", {S(hello), R(-1e300), R(1e300)}, S(hello)},
        {"string_copy", {S(hello), R(1e300), R(1)}, S("")},
        {"string_copy", {S(""), R(1), R(1)}, S("")},
        {"string_delete", {S(hello), R(0), R(2)}, S(hello)},
        {"string_delete", {S(hello), R(2), R(2)}, S("hlo")},
        {"string_delete", {S(hello), R(4), R(100)}, S("hel")},
        {"string_delete", {S(hello), R(6), R(1)}, S(hello)},
        {"string_delete", {S(hello), R(2), R(0)}, S(hello)},
        {"string_delete", {S(hello), R(1), R(1e300)}, S("")},
        {"string_insert", {S("XY"), S(hello), R(100)}, S("helloXY")},
        {"string_insert", {S("XY"), S(hello), R(-3)}, S("XYhello")},
        {"string_insert", {S("XY"), S(hello), R(3)}, S("heXYllo")},
        {"string_insert", {S("XY"), S(hello), R(6)}, S("helloXY")},
        {"string_insert", {S("XY"), S(""), R(1)}, S("XY")},
        {"string_lower", {S("AbC\xC9z")}, S("abc\xC9z")},
        {"string_upper", {S("abc\xE9Z")}, S("ABC\xE9Z")},
        {"string_repeat", {S("ab"), R(2.5)}, S("abab")},
        {"string_repeat", {S("ab"), R(3)}, S("ababab")},
        {"string_repeat", {S("ab"), R(-1)}, S("")},
        {"string_repeat", {S(""), R(1e9)}, S("")},
        {"string_letters", {S("a1B\xE9-z")}, S("aBz")},
        {"string_digits", {S("a1B\xE9-9")}, S("19")},
        {"string_lettersdigits", {S("a1B\xE9-z")}, S("a1Bz")},
    };
    for (const TextCase& c : cases) {
        RValue r = Call(c.fn, c.args);
        std::string where = std::string(c.fn) + "(" + c.args[0].str + ", ...)";
        // All three fields are compared. A leftover number in a string result would matter,
        // because numeric functions read that field whatever the kind.
        EXPECT_EQ(r.kind, c.expected.kind) << where;
        EXPECT_EQ(r.real, c.expected.real) << where;
        EXPECT_EQ(r.str, c.expected.str) << where;
    }
}

TEST_F(MathTest, NoResultOutgrowsTheStringLimit) {
    RValue r = Call("string_repeat", {S("abc"), R(1e300)});
    // Integer division drops the remainder, so the result is the largest number of whole copies
    // within the limit; no copy is cut.
    EXPECT_EQ(r.str.size(), MaxStringLength / 3 * 3);
    EXPECT_EQ(r.str.substr(0, 6), "abcabc");

    MaxStringLength = 10;
    // Five copies need 15 characters; three make 9, and a fourth would reach 12, above the limit
    // of 10.
    EXPECT_EQ(Call("string_repeat", {S("abc"), R(5)}).str, "abcabcabc");
    EXPECT_EQ(Call("string_repeat", {S(std::string(11, 'x')), R(1)}).str, "")
        << "not even one copy fits";
    // 5 + 5 characters meet the limit exactly and are accepted. One more, in the next check,
    // leaves the target string whole and unchanged instead of cutting the result.
    EXPECT_EQ(Call("string_insert", {S("abcde"), S("12345"), R(3)}).str, "12abcde345");
    EXPECT_EQ(Call("string_insert", {S("abcdef"), S("12345"), R(3)}).str, "12345")
        << "an insertion beyond the limit is not made";
}

TEST_F(MathTest, RandomStaysBelowItsArgumentAndFollowsTheSeed) {
    SeedRandom(7);
    std::vector<double> first;
    for (int i = 0; i < 5; ++i) first.push_back(Call("random", {R(10)}).real);
    // The same seed must replay the same five numbers. Nothing else may draw from the generator
    // between seeding and comparing, or the sequences shift.
    SeedRandom(7);
    for (double r : first) EXPECT_EQ(Call("random", {R(10)}).real, r);
    // A positive argument gives a range that includes 0 and excludes the argument; a negative one
    // mirrors it, so random(-2) lies above -2 and may be 0. The ASSERTs stop at the first bad draw
    // instead of reporting up to a thousand.
    for (int i = 0; i < 1000; ++i) {
        double r = Call("random", {R(3)}).real;
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 3);
        double n = Call("random", {R(-2)}).real;
        ASSERT_LE(n, 0);
        ASSERT_GT(n, -2);
    }
    // Zero is the exception to staying below the argument: the only possible result is 0 itself.
    EXPECT_EQ(Call("random", {R(0)}).real, 0);
    // Scaling to a huge argument must not overflow to infinity, which would fail this comparison.
    EXPECT_LT(Call("random", {R(1e308)}).real, 1e308);
}

} // namespace
