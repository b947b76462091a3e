// The game loop's pure rules in-process: the joystick's keypad codes, the step period, the
// runner keys, and the state dump's format.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/Dialogs.h"
#include "resources/ObjectClass.h"
#include "resources/RoomClass.h"
#include "script/VariableUnit.h"
#include "startup/RunnerUnit.h"
#include "startup/SettingsUnit.h"
#include "world/GameLoop.h"
#include "world/InstanceClass.h"
#include "world/RunState.h"
#include "world/StateDump.h"

namespace {

TEST(GameLoop, JoystickGivesKeypadCodes) {
    // The ends and the middle of the axis range. An axis counts as left or up below 20000 and as
    // right or down above 44000; both limits belong to the middle, so x = 19999 gives 100 and x =
    // 20000 gives 0.
    const int left = 0, mid = 32767, right = 65535;
    // The directions follow the numeric keypad, where 97 to 105 are the keys 1 to 9: up and left
    // is 7, hence 103. Buttons come before directions, so {left, left, 2} gives 66 and not 103.
    // With two buttons down the higher one decides: 4 | 1 gives 67, the code of button value 4.
    // Button value 16 has no code and gives 0.
    struct Case {
        int x, y, buttons, code;
    } cases[] = {
        {left, left, 0, 103},  {mid, left, 0, 104},  {right, left, 0, 105}, {left, mid, 0, 100},
        {mid, mid, 0, 0},      {right, mid, 0, 102}, {left, right, 0, 97},  {mid, right, 0, 98},
        {right, right, 0, 99}, {19999, mid, 0, 100}, {20000, mid, 0, 0},    {44000, mid, 0, 0},
        {44001, mid, 0, 102},  {mid, mid, 1, 65},    {left, left, 2, 66},   {mid, mid, 4 | 1, 67},
        {mid, mid, 8 | 2, 68}, {mid, mid, 16, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoystickKeyCode(c.x, c.y, c.buttons), c.code)
            << c.x << " " << c.y << " " << c.buttons;
}

// The period is 1000 divided by the speed: 0.5 gives 2000. Zero, negative and NaN speeds use 1000,
// as if the speed were 1. A tiny speed such as 1e-9 would give 1e12 and is cut to 60000, while an
// infinite speed gives 0. NaN has its own case because every ordered comparison with it is false,
// so a plain check for speed <= 0 would let it through.
TEST(GameLoop, StepPeriodStaysFiniteAndBounded) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double gamespeed, period;
    } cases[] = {{30, 1000.0 / 30}, {1, 1000},   {0.5, 2000},   {0, 1000},
                 {-20, 1000},       {nan, 1000}, {1e-9, 60000}, {inf, 0}};
    for (const Case& c : cases) EXPECT_EQ(StepPeriod(c.gamespeed), c.period) << c.gamespeed;
}

// Dialogs, settings, run state and loop state are globals shared by the whole test program. They
// are reset before and after each test, so neither an earlier test nor a later one sees changed
// values.
class LoopStep : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDialogs();
        ResetSettings();
        ResetRunState();
        ResetGameLoop();
        // Sets all five runner keys, so the tests do not depend on the values a reset leaves. Each
        // code differs, so one key press can match only one of them.
        RunState.helpkey = 112;
        RunState.quitkey = 27;
        RunState.screenkey = 115;
        RunState.savekey = 116;
        RunState.loadkey = 117;
    }
    void TearDown() override {
        ResetDialogs();
        ResetSettings();
        ResetRunState();
        ResetGameLoop();
    }
};

TEST_F(LoopStep, OnlyTheRunnerKeysInUseAreConsumed) {
    EXPECT_FALSE(HandleRunnerKeys());
    RunState.lastkeypressed = 65;
    EXPECT_FALSE(HandleRunnerKeys());
    // A key that is not a runner key stays in lastkeypressed, where the game can still see it.
    EXPECT_EQ(RunState.lastkeypressed, 65);

    int help_shown = 0;
    // The lambda refers to a local variable, so nothing may call this service after the test body
    // has ended.
    GameLoop.services.show_game_information = [&help_shown] { ++help_shown; };
    RunState.lastkeypressed = 112;
    EXPECT_TRUE(HandleRunnerKeys());
    // A consumed key is set back to 0, otherwise the next call would act on the same press again.
    EXPECT_EQ(RunState.lastkeypressed, 0);
    EXPECT_EQ(help_shown, 1);

    // A disabled key never matches, even when lastkeypressed is 0 after another key.
    RunState.quitkey = 0;
    // This key was the quit key until quitkey became 0. Now it has to be left alone: not consumed,
    // and no question asked.
    RunState.lastkeypressed = 27;
    EXPECT_FALSE(HandleRunnerKeys());
    EXPECT_EQ(RunState.lastkeypressed, 27);
    EXPECT_TRUE(RecordedDialogs().empty());
}

TEST_F(LoopStep, QuitKeyAsksUnlessExclusive) {
    // Only one answer is queued. The first press takes this No and leaves room_request at 0; the
    // second finds the queue empty and gets the default.
    QueueDialogAnswer(DialogAnswer::No);
    RunState.lastkeypressed = 27;
    // The key counts as consumed even when the player declines to quit.
    EXPECT_TRUE(HandleRunnerKeys());
    EXPECT_EQ(RunState.room_request, 0);
    RunState.lastkeypressed = 27;
    EXPECT_TRUE(HandleRunnerKeys()); // the default answer: yes
    // The value -1 in room_request is how the quit key asks for the game to end; the key handler
    // itself stops nothing.
    EXPECT_EQ(RunState.room_request, -1);
    ASSERT_EQ(RecordedDialogs().size(), 2u);
    EXPECT_EQ(RecordedDialogs()[0].text, kQuitQuestion);

    ResetDialogs();
    Settings.exclusive = true;
    // Must go back to 0 first. It still holds -1 from the press above, and the check below would
    // pass without the key doing anything.
    RunState.room_request = 0;
    RunState.lastkeypressed = 27;
    EXPECT_TRUE(HandleRunnerKeys());
    EXPECT_EQ(RunState.room_request, -1);
    EXPECT_TRUE(RecordedDialogs().empty());
}

TEST_F(LoopStep, HelpIsNotShownInExclusiveMode) {
    int help_shown = 0;
    GameLoop.services.show_game_information = [&help_shown] { ++help_shown; };
    Settings.exclusive = true;
    RunState.lastkeypressed = 112;
    // The key is still consumed in exclusive mode; only the information screen is left out.
    EXPECT_TRUE(HandleRunnerKeys());
    EXPECT_EQ(help_shown, 0);
}

// Without an active display window (here: none at all) a game with "freeze" does not advance.
TEST_F(LoopStep, FreezeHoldsTheGameWhileTheWindowIsInactive) {
    // Starts from empty resource lists, so the object and the room added next both get number 1,
    // which the room number and the instance below rely on.
    InitGameData();
    ObjectList.Add();
    RoomList.Add();
    RunState.room = 1;
    CInstance* instance = InstanceList.Add(1, 0, 0);
    instance->SetAlarm(0, 5);
    Settings.freeze = true;
    // A frozen step changes nothing: the alarm stays at 5 and the image position at 0. The same
    // step without freeze counts the alarm down to 4 and moves the image on by 1, which shows that
    // freeze alone held the game.
    Step();
    EXPECT_EQ(instance->GetAlarm(0), 5);
    EXPECT_EQ(instance->image_position, 0);
    Settings.freeze = false;
    Step();
    EXPECT_EQ(instance->GetAlarm(0), 4);
    EXPECT_EQ(instance->image_position, 1);
    // The fixture's TearDown does not reset the game data, so the test clears its own object, room
    // and instance.
    InitGameData();
}

// The dump reads the global lists, variables and dialogs, so all of them are emptied around each
// test. Leftovers would appear as extra entries in the dump.
class StateDumpFormat : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDialogs();
        InitGameData();
        ResetRunState();
        GlobalVariables.Clear();
    }
    void TearDown() override {
        InitGameData();
        GlobalVariables.Clear();
        ResetDialogs();
    }
};

TEST_F(StateDumpFormat, RealsStringsAndNonFiniteValues) {
    ObjectList.Add().name = "b\xE9te"; // Windows-1252
    CInstance* instance = InstanceList.Add(1, 0.1, -2.5);
    // Only index 2 is set, so the dump must fill indexes 0 and 1 with 0 to keep the value in its
    // place: [0, 0, 0.333...].
    instance->variables->SetAt("v", RValue(1.0 / 3), 2);
    GlobalVariables.Set("s", RValue(std::string("\xBFqu\xE9?\r\"ok\"")));
    // JSON has no infinity or NaN, so these reals are written as strings. Index 3 holds the real
    // text "inf", which looks the same in the dump as the infinity at index 0.
    GlobalVariables.SetAt("r", RValue(std::numeric_limits<double>::infinity()), 0);
    GlobalVariables.SetAt("r", RValue(-std::numeric_limits<double>::infinity()), 1);
    GlobalVariables.SetAt("r", RValue(std::numeric_limits<double>::quiet_NaN()), 2);
    GlobalVariables.SetAt("r", RValue(std::string("inf")), 3);
    ShowMessageBox("Hola#se\xF1or");

    // The raw text is kept beside the parsed form because parsing turns digits into doubles, and
    // the number of digits can only be checked in the text.
    std::string text = GameStateDump(7);
    nlohmann::json dump = nlohmann::json::parse(text);
    EXPECT_EQ(dump.at("steps"), 7);
    EXPECT_TRUE(dump.at("startup_error").is_null());
    const nlohmann::json& i = dump.at("instances").at(0);
    EXPECT_EQ(i.at("object_name"), "b\xC3\xA9te");
    EXPECT_EQ(i.at("x").get<double>(), 0.1); // read back as the same double
    // Seventeen significant digits are enough to bring any double back exactly; 0.1 then prints as
    // 0.10000000000000001.
    EXPECT_NE(text.find("\"x\": 0.10000000000000001"), std::string::npos);
    EXPECT_EQ(i.at("y"), -2.5);
    EXPECT_EQ(i.at("variables").at("v"), nlohmann::json::parse("[0, 0, 0.33333333333333331]"));
    // A variable without an index is dumped as an array of one element. The Windows-1252 bytes BF
    // and E9 become the UTF-8 pairs C2 BF and C3 A9, and the carriage return and quotes survive
    // JSON escaping.
    EXPECT_EQ(dump.at("globals").at("s"), nlohmann::json::array({"\xC2\xBFqu\xC3\xA9?\r\"ok\""}));
    EXPECT_EQ(dump.at("globals").at("r"), nlohmann::json::array({"inf", "-inf", "nan", "inf"}));
    EXPECT_EQ(dump.at("dialogs").at(0).at("kind"), "message");
}

TEST_F(StateDumpFormat, StartupFailureHoldsTheFirstLine) {
    ShowMessageBox("Cannot find gamefile: x.vlk");
    // The carriage return ends the first line, so "second" is dropped. Comparing the whole parsed
    // object also fails on any extra key, while spacing and key order do not matter.
    nlohmann::json dump = nlohmann::json::parse(StartupFailureDump("first\rsecond"));
    EXPECT_EQ(dump, nlohmann::json::parse(R"({"steps": 0, "running": false,
        "startup_error": "first", "dialogs": [{"kind": "message",
        "text": "Cannot find gamefile: x.vlk", "answer": "ok"}]})"));
}

} // namespace
