/*
 * Tests three parts of the script layer through shared state: the table of callable functions, the
 * rounding of script numbers to integers, and the list of named constants. The registry tests fill
 * the table with small handlers, then look them up by name, read them back by number and call them
 * by number, so the order of registration decides every number they expect. Table, constants and
 * recorded dialogs outlive a single test. The registry tests therefore start from an empty table
 * and put the standard one back, and the constant tests reset their list before reading it. The
 * rounding test needs no preparation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "script/ConstantUnit.h"
#include "script/FunctionUnit.h"
#include "script/VariableClass.h"

namespace {

// Handler runs since the last SetUp. It is a global because a handler's parameters leave no room
// for a test's own counter.
int Calls = 0;

// Leaves the result parameter alone on purpose, so that whatever a caller finds there after the
// call was put there by CallFunction itself.
void Count(CInstance*, CInstance*, RValue&, const RValue*, int) {
    ++Calls;
}
void GiveSeven(CInstance*, CInstance*, RValue& r, const RValue*, int) {
    SetReal(r, 7);
}
// Joins exactly n arguments in their order, reading the string field without looking at the kind
// of value. With n = 3 and "a", "b", "c" it gives "abc", which shows that both the order and the
// count reach the handler; with n = 0 it gives an empty string.
void Concat(CInstance*, CInstance*, RValue& r, const RValue* a, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += a[i].str;
    SetString(r, s);
}
// The checks sit inside the handler because afterwards nobody could tell whether the result was
// cleared before the handler ran or only on return.
void ExpectFreshResult(CInstance*, CInstance*, RValue& r, const RValue*, int) {
    EXPECT_TRUE(r.IsReal());
    EXPECT_EQ(r.real, 0);
    EXPECT_EQ(r.str, "");
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Dialogs are recorded and the record is emptied before anything is registered, so a test
        // can count just the messages it caused itself.
        UseRecordingDialogs();
        ResetDialogs();
        // With the table empty, the first function a test registers gets number 1. The literal
        // numbers in the tests rest on this.
        ClearFunctions();
        Calls = 0;
    }
    // The table outlives the fixture, so the standard functions go back in; otherwise tests run
    // later in the same process would find the small handlers left here.
    void TearDown() override { RegisterAllFunctions(); }
};

TEST_F(RegistryTest, NumbersFollowRegistrationAndTheFirstEntryOfANameWins) {
    RegisterFunction("seven", GiveSeven, 0);
    RegisterFunction("join", Concat, 3);
    // A repeated name is neither refused nor merged. It takes number 3 with its own argument count
    // of 1 and can be reached by that number, while lookup by name keeps giving 1.
    RegisterFunction("seven", Count, 1);
    EXPECT_EQ(FunctionCount(), 3);
    EXPECT_EQ(FindFunction("seven"), 1);
    EXPECT_EQ(FindFunction("join"), 2);
    EXPECT_EQ(FindFunction("Seven"), -1);
    EXPECT_EQ(FindFunction(""), -1);
    EXPECT_EQ(FunctionName(3), "seven");
    EXPECT_EQ(FunctionName(4), "");
    EXPECT_EQ(FunctionArgCount(1), 0);
    EXPECT_EQ(FunctionArgCount(2), 3);
    EXPECT_EQ(FunctionArgCount(3), 1);
    // These are the numbers just below and just past the three entries, and the -1 that a failed
    // lookup returns. An unknown name can thus be passed straight on and still gives -1, distinct
    // from a real count of 0.
    for (int number : {0, 4, -1}) EXPECT_EQ(FunctionArgCount(number), -1) << number;
}

TEST_F(RegistryTest, CallRunsTheHandlerOnlyWithTheExactArgumentCount) {
    RegisterFunction("count", Count, 0);
    RegisterFunction("join", Concat, 3);
    // Neither handler nor clearing produces 5, so finding it unchanged later proves that a refusal
    // comes before the result is touched.
    RValue result(5.0);
    RValue args[10];
    // Function 1 takes no arguments and is offered one. Extra arguments are not ignored: the call
    // returns false and the handler does not run.
    EXPECT_FALSE(CallFunction(1, nullptr, nullptr, result, args, 1));
    EXPECT_EQ(Calls, 0);
    EXPECT_EQ(result.real, 5) << "a refused call leaves the result alone";
    // Only numbers 1 and 2 exist, so 3 and 0 test both edges of the table.
    EXPECT_FALSE(CallFunction(3, nullptr, nullptr, result, args, 0));
    EXPECT_FALSE(CallFunction(0, nullptr, nullptr, result, args, 0));

    ASSERT_TRUE(CallFunction(1, nullptr, nullptr, result, args, 0));
    EXPECT_EQ(Calls, 1);
    EXPECT_TRUE(result.IsReal());
    EXPECT_EQ(result.real, 0) << "a handler that sets nothing gives real 0";

    args[0] = RValue(std::string("a"));
    args[1] = RValue(std::string("b"));
    args[2] = RValue(std::string("c"));
    // The array has ten slots, but only the count passed is compared with the registered 3. The
    // same result variable held a real after the previous call and must now change its kind to
    // string.
    ASSERT_TRUE(CallFunction(2, nullptr, nullptr, result, args, 3));
    EXPECT_TRUE(result.IsString());
    EXPECT_EQ(result.str, "abc");
}

TEST_F(RegistryTest, HandlersStartFromAFreshResult) {
    RegisterFunction("fresh", ExpectFreshResult, 0);
    // Both fields are filled, the string here and the real below, so that a reset which merely
    // changed the kind or cleared one of them would be noticed.
    RValue result(std::string("left over"));
    result.real = 3;
    // A null argument array goes with a count of 0, and the handler reads no arguments.
    ASSERT_TRUE(CallFunction(1, nullptr, nullptr, result, nullptr, 0));
    EXPECT_EQ(result.real, 0);
    EXPECT_EQ(result.str, "");
}

TEST_F(RegistryTest, TheTwoHundredAndFirstFunctionIsRefused) {
    // Fills the table to its limit, with names whose suffix equals their number. The 200th entry
    // must still be accepted silently.
    for (int i = 1; i <= 200; ++i) RegisterFunction("f" + std::to_string(i), Count, 0);
    EXPECT_TRUE(RecordedDialogs().empty());
    // The refused function changes nothing: the count stays at 200, the name is not found and
    // "f200" keeps its number. The refusal shows only as one dialog, since no return value is
    // looked at here.
    RegisterFunction("late", GiveSeven, 0);
    EXPECT_EQ(FunctionCount(), 200);
    EXPECT_EQ(FindFunction("late"), -1);
    EXPECT_EQ(FindFunction("f200"), 200);
    // Stops the test if nothing was recorded, because the next line reads the first entry.
    ASSERT_EQ(RecordedDialogs().size(), 1u);
    EXPECT_EQ(RecordedDialogs()[0].text, "Too many functions");
}

TEST_F(RegistryTest, LongNamesAreCutToSixtyFourCharacters) {
    std::string name(70, 'n');
    RegisterFunction(name, Count, 0);
    EXPECT_EQ(FunctionName(1), std::string(64, 'n'));
    // The shortened name is the one stored, so it is also the key for lookup: of 70 letters the
    // first 64 remain.
    EXPECT_EQ(FindFunction(std::string(64, 'n')), 1);
}

TEST_F(RegistryTest, TheStandardTableKeepsTheLibraryOrder) {
    RegisterAllFunctions();
    // Files come before mathematics and strings, which come before the game functions.
    EXPECT_EQ(FindFunction("read"), 1);
    // Later positions are counted from the last file function, so they check the size of the
    // following block by itself: 20 + 1 = 21 for its start and 20 + 43 = 63 for its end.
    const int files_end = FindFunction("shellexecute");
    EXPECT_EQ(files_end, 20);
    EXPECT_EQ(FindFunction("random"), files_end + 1);
    EXPECT_EQ(FindFunction("string_lettersdigits"), files_end + 43);
    const int count = FunctionCount();
    // Only a lower bound, so game functions can be added behind the strings without changing this
    // test. The blocks before them have fixed positions.
    EXPECT_GE(count, files_end + 43);
    RegisterAllFunctions();
    EXPECT_EQ(FunctionCount(), count) << "registering again starts from an empty table";
}

// Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Values out of range stop at the
// nearest limit instead of wrapping: 1e10 becomes 2147483647 in 32 bits yet fits unchanged in 64,
// while 1e300 reaches both limits. NaN has no nearest integer and gives 0.
TEST(ArgumentTest, IntegerConversionsRoundHalvesToEvenAndStayInRange) {
    struct Case {
        double in;
        // The lowest value is written as -2147483647 - 1 in the table because 2147483648 by itself
        // does not fit a 32-bit int.
        int32_t as_int;
        int64_t as_int64;
    } cases[] = {
        {2.5, 2, 2},
        {3.5, 4, 4},
        {-0.5, 0, 0},
        {-2.5, -2, -2},
        {1e10, 2147483647, 10000000000},
        {-1e10, -2147483647 - 1, -10000000000},
        {1e300, 2147483647, INT64_MAX},
        {-1e300, -2147483647 - 1, INT64_MIN},
        {NAN, 0, 0},
        {INFINITY, 2147483647, INT64_MAX},
    };
    for (const Case& c : cases) {
        // The 32-bit conversion takes an RValue, as handlers receive their arguments; the 64-bit
        // one below takes the bare double.
        EXPECT_EQ(ArgInt(RValue(c.in)), c.as_int) << c.in;
        EXPECT_EQ(RoundToInt64(c.in), c.as_int64) << c.in;
    }
}

// The order counts as much as the values, since the list is compared position by position. Colours
// hold red in the lowest byte, then green, then blue: c_red is 255, c_blue is 255 * 65536 =
// 16711680 and c_yellow is 255 + 255 * 256 = 65535. Values may repeat under different names, as
// with vk_enter and vk_return.
const std::vector<std::pair<std::string, double>> kExpectedConstants = {{"true", 1},
                                                                        {"false", 0},
                                                                        {"pi", 3.141592653589793},
                                                                        {"c_aqua", 16776960},
                                                                        {"c_black", 0},
                                                                        {"c_blue", 16711680},
                                                                        {"c_dkgray", 8421504},
                                                                        {"c_fuchsia", 16711935},
                                                                        {"c_gray", 8421504},
                                                                        {"c_green", 32768},
                                                                        {"c_lime", 65280},
                                                                        {"c_ltgray", 12632256},
                                                                        {"c_maroon", 128},
                                                                        {"c_navy", 8388608},
                                                                        {"c_olive", 32896},
                                                                        {"c_purple", 8388736},
                                                                        {"c_red", 255},
                                                                        {"c_silver", 12632256},
                                                                        {"c_teal", 8421376},
                                                                        {"c_white", 16777215},
                                                                        {"c_yellow", 65535},
                                                                        {"bs_hollow", 0},
                                                                        {"bs_solid", 1},
                                                                        {"bs_bdiagonal", 2},
                                                                        {"bs_fdiagonal", 3},
                                                                        {"bs_cross", 4},
                                                                        {"bs_diagcross", 5},
                                                                        {"bs_horizontal", 6},
                                                                        {"bs_vertical", 7},
                                                                        {"fs_normal", 0},
                                                                        {"fs_bold", 1},
                                                                        {"fs_italic", 2},
                                                                        {"fs_bolditalic", 3},
                                                                        {"fa_left", 0},
                                                                        {"fa_center", 1},
                                                                        {"fa_right", 2},
                                                                        {"mb_none", 0},
                                                                        {"mb_left", 1},
                                                                        {"mb_right", 2},
                                                                        {"mb_middle", 3},
                                                                        {"vk_nokey", 0},
                                                                        {"vk_anykey", -1},
                                                                        {"vk_enter", 13},
                                                                        {"vk_return", 13},
                                                                        {"vk_shift", 16},
                                                                        {"vk_control", 17},
                                                                        {"vk_alt", 18},
                                                                        {"vk_escape", 27},
                                                                        {"vk_space", 32},
                                                                        {"vk_backspace", 8},
                                                                        {"vk_tab", 9},
                                                                        {"vk_pause", 19},
                                                                        {"vk_printscreen", 44},
                                                                        {"vk_left", 37},
                                                                        {"vk_right", 39},
                                                                        {"vk_up", 38},
                                                                        {"vk_down", 40},
                                                                        {"vk_home", 36},
                                                                        {"vk_end", 35},
                                                                        {"vk_delete", 46},
                                                                        {"vk_insert", 45},
                                                                        {"vk_pageup", 33},
                                                                        {"vk_pagedown", 34},
                                                                        {"vk_f1", 112},
                                                                        {"vk_f2", 113},
                                                                        {"vk_f3", 114},
                                                                        {"vk_f4", 115},
                                                                        {"vk_f5", 116},
                                                                        {"vk_f6", 117},
                                                                        {"vk_f7", 118},
                                                                        {"vk_f8", 119},
                                                                        {"vk_f9", 120},
                                                                        {"vk_f10", 121},
                                                                        {"vk_f11", 122},
                                                                        {"vk_f12", 123},
                                                                        {"vk_numpad0", 96},
                                                                        {"vk_numpad1", 97},
                                                                        {"vk_numpad2", 98},
                                                                        {"vk_numpad3", 99},
                                                                        {"vk_numpad4", 100},
                                                                        {"vk_numpad5", 101},
                                                                        {"vk_numpad6", 102},
                                                                        {"vk_numpad7", 103},
                                                                        {"vk_numpad8", 104},
                                                                        {"vk_numpad9", 105},
                                                                        {"vk_divide", 111},
                                                                        {"vk_multiply", 106},
                                                                        {"vk_substract", 109},
                                                                        {"vk_add", 107},
                                                                        {"vk_decimal", 110},
                                                                        {"vk_lshift", 160},
                                                                        {"vk_lcontrol", 162},
                                                                        {"vk_lalt", 164},
                                                                        {"vk_rshift", 161},
                                                                        {"vk_rcontrol", 163},
                                                                        {"vk_ralt", 165}};

TEST(ConstantTest, NinetySixRealsInTheirOrder) {
    ResetConstants();
    const CVariableList& list = Constants();
    // Both sizes are settled before the loop, which would otherwise read past the end of the
    // shorter list.
    ASSERT_EQ(kExpectedConstants.size(), 96u);
    ASSERT_EQ(list.Count(), 96);
    for (int i = 1; i <= 96; ++i) {
        // The list counts from 1 and the vector from 0, so Item(1) is compared with entry 0,
        // "true".
        const auto& [name, value] = kExpectedConstants[size_t(i) - 1];
        // A missing or extra entry shifts everything after it, so the first wrong name ends the
        // test instead of failing for each later one.
        ASSERT_EQ(list.Item(i)->name, name) << i;
        EXPECT_TRUE(list.Item(i)->GetValue(0).IsReal()) << name;
        EXPECT_EQ(list.Item(i)->GetValue(0).real, value) << name;
    }
}

TEST(ConstantTest, LookupIsExactAndCaseSensitive) {
    ResetConstants();
    RValue v;
    ASSERT_TRUE(FindConstant("c_red", v));
    EXPECT_EQ(v.real, 255);
    // The 4 shows that a failed lookup leaves the caller's value as it was.
    RValue untouched(4.0);
    EXPECT_FALSE(FindConstant("True", untouched));
    EXPECT_FALSE(FindConstant("c_Red", untouched));
    EXPECT_EQ(untouched.real, 4);
    ASSERT_TRUE(FindConstant("pi", v));
    // Doubling a binary floating-point number is exact here, so plain equality works and confirms
    // that pi is kept at full double precision.
    EXPECT_EQ(v.real * 2, 6.283185307179586);

    AddConstant("c_extra", 5);
    ASSERT_TRUE(FindConstant("c_extra", v));
    // A reset drops added constants as well as restoring the predefined ones, so nothing added by
    // one test reaches the next that resets.
    ResetConstants();
    EXPECT_FALSE(FindConstant("c_extra", v));
}

} // namespace
