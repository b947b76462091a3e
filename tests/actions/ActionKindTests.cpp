// The action library: what each kind does with its arguments.
#include <utility>

#include "ActionWorld.h"
#include "presentation/Display.h"
#include "sound/PlayUnit.h"
#include "sound/SoundClass.h"
#include "startup/SettingsUnit.h"

namespace {

class ActionKindTest : public ActionWorld {
protected:
    // Whether the condition holds: it runs the mark after it.
    bool Holds(const RActionSpec& condition) {
        // Marks from earlier runs are dropped first; otherwise an old one would make a failed
        // condition look true.
        marks.clear();
        Run(self_, self_, {condition, Mark("yes")});
        return !marks.empty();
    }
};

struct RMotion {
    // The defaults equal the state that the motion test sets before each case, so an expectation
    // lists values only up to the last one that changes: {100, 50} also claims that the motion
    // stayed the same.
    double x = 10, y = 20, hdir = 1, vdir = 1, hspeed = 8, vspeed = 8; // as each case starts
};

TEST_F(ActionKindTest, MotionActionsSetPositionAndMotion) {
    struct Case {
        const char* name;
        // In the action lists here the fourth value is the relative field and the fifth the
        // target.
        RActionSpec action;
        RMotion after;
    };
    // Direction 180 at speed 3 gives -3 horizontally and 0 vertically, while direction 0 at speed
    // 2 added to 8 gives 10. In the nine-digit texts the first digit stands for -1, 1, the second
    // for 0, 1 and the fifth for standing still.
    const Case cases[] = {
        {"move to", {104, {"100", "50"}}, {100, 50}},
        {"move relative", {104, {"5", "-5"}, -1, 1}, {15, 15}},
        {"an empty argument is 0", {104, {"", "7"}}, {0, 7}},
        {"reverse horizontally", {102}, {10, 20, -1, 1}},
        {"reverse vertically", {103}, {10, 20, 1, -1}},
        {"horizontal speed", {111, {"4"}}, {10, 20, 1, 1, 4, 8}},
        {"horizontal speed relative", {111, {"4"}, -1, 1}, {10, 20, 1, 1, 12, 8}},
        {"vertical speed relative", {112, {"-3"}, -1, 1}, {10, 20, 1, 1, 8, 5}},
        {"direction and speed", {131, {"180", "3"}}, {10, 20, 1, 1, -3, 0}},
        {"motion added", {131, {"0", "2"}, -1, 1}, {10, 20, 1, 1, 10, 8}},
        {"directions: only the centre stops", {101, {"000010000"}}, {10, 20, 0, 0}},
        {"directions: none marked does nothing", {101, {"000000000"}}, {10, 20, 1, 1}},
        {"directions: a short text reads the rest as 0", {101, {"01"}}, {10, 20, 0, 1}},
        {"directions: only the first nine count", {101, {"0000000001"}}, {10, 20, 1, 1}},
        {"directions: evaluated text", {101, {"'1'"}}, {10, 20, -1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // self_ is shared by the cases, so position, speeds and directions are put back before
        // each action.
        self_->SetPosition(10, 20);
        self_->SetHspeed(8);
        self_->SetVspeed(8);
        self_->SetHdir(1);
        self_->SetVdir(1);
        Run(self_, self_, {c.action});
        const RMotion& e = c.after;
        EXPECT_EQ((std::pair{self_->x, self_->y}), (std::pair{e.x, e.y}));
        // Compares the product of direction and speed, so it does not matter which of the two
        // carries the sign. The tolerance is for directions given in degrees, where the sine of
        // 180 is not exactly 0 in floating point.
        EXPECT_NEAR(self_->hdir * self_->hspeed, e.hdir * e.hspeed, 1e-9);
        EXPECT_NEAR(self_->vdir * self_->vspeed, e.vdir * e.vspeed, 1e-9);
    }
}

TEST_F(ActionKindTest, GravityFrictionAndAlarms) {
    self_->gravitydir = 90;
    self_->gravity = 1;
    // Relative values add up: 90 + 180 is 270, 1 + 0.5 is 1.5, and the friction is set to 0.25 and
    // then raised by 0.25.
    Run(self_, self_, {{121, {"180", "0.5"}, -1, 1}, {122, {"0.25"}}, {122, {"0.25"}, -1, 1}});
    EXPECT_EQ((std::pair{self_->gravitydir, self_->gravity}), (std::pair{270.0, 1.5}));
    EXPECT_EQ(self_->friction, 0.5);

    struct Case {
        int before;
        int relative;
        const char* steps;
        const char* alarm;
        // The alarm expected to change, which differs from the number in the alarm text when that
        // is out of range.
        int slot;
        int after;
    };
    // In the last case the sum would be 2147484000, above the largest int, so it is held at
    // 2147483647. In the case before it 4.5 becomes 4, not 5.
    const Case cases[] = {
        {-1, 1, "5", "2", 2, 5},   // relative with the alarm off sets it
        {3, 1, "5", "2", 2, 8},    // relative adds
        {3, 0, "5", "2", 2, 5},    // absolute sets
        {3, 2, "5", "2", 2, 8},    // any relative field but 0 adds
        {-1, 0, "4.5", "7", 0, 4}, // a number outside 0..3 writes alarm 0; halves to even
        {2147483000, 1, "1000", "1", 1, 2147483647}, // the sum stays an int
    };
    for (const Case& c : cases) {
        self_->alarm = {-1, -1, -1, -1};
        self_->alarm[size_t(c.slot)] = c.before;
        Run(self_, self_, {{201, {c.steps, c.alarm}, -1, c.relative}});
        EXPECT_EQ(self_->alarm[size_t(c.slot)], c.after) << c.steps << " into " << c.alarm;
    }
}

TEST_F(ActionKindTest, ConditionsAnswerFromTheWorld) {
    InstanceList.Add(ball_, 200, 0);
    InstanceList.Add(ball_, 300, 0);
    InstanceList.Add(wall_, 0, 100);
    EXPECT_TRUE(Holds({701, {"0", "0"}}));
    EXPECT_FALSE(Holds({701, {"0", "90"}}));
    // Relative to 10, 20 this is the same place as in the line above, 0, 90, where the wall placed
    // at 0, 100 is in the way.
    EXPECT_FALSE(Holds({701, {"-10", "70"}, -1, 1}));
    EXPECT_TRUE(Holds({704, {"0", "90"}}));
    EXPECT_EQ(self_->y, 20) << "the tests put the instance back";

    // Exactly 0.5 still counts as false; a value has to be larger to be true.
    EXPECT_FALSE(Holds(If("0.5")));
    EXPECT_TRUE(Holds(If("0.51")));
    EXPECT_TRUE(Holds(If("x = 10")));

    EXPECT_TRUE(Holds({702, {"2"}, -1, 0, ball_}));
    // There are two balls. If the argument were rounded first, 1.5 would become 2 and match, so
    // this shows that it is compared as it is.
    EXPECT_FALSE(Holds({702, {"1.5"}, -1, 0, ball_}));
    EXPECT_TRUE(Holds({702, {"1"}, -1, 0, kTargetSelf}));
    // The place 190, 0 meets the ball at 200, 0 but not the wall, so the answer depends on the
    // target.
    EXPECT_TRUE(Holds({703, {"190", "0"}, -1, 0, ball_}));
    EXPECT_FALSE(Holds({703, {"190", "0"}, -1, 0, wall_}));

    const std::pair<int, bool> buttons[] = {{0, false}, {1, true}, {2, false}};
    for (auto [button, left] : buttons) {
        RunState.mousebutton = button;
        // The three kinds are checked against each button state, so an answer for the wrong button
        // fails too.
        EXPECT_EQ(Holds({711}), left);
        EXPECT_EQ(Holds({712}), button == 2);
        EXPECT_EQ(Holds({713}), button == 0);
    }
}

TEST_F(ActionKindTest, QuestionsAndMessagesEvaluateQuotedTexts) {
    // Queued before the question runs, because the dialog takes its answer from there.
    QueueDialogAnswer(DialogAnswer::No);
    EXPECT_FALSE(Holds({721, {"Sure?"}}));
    RunState.score = 7;
    Run(self_, self_, {{411, {"Hello#World"}}, {411, {"'Score: ' + 'seven'"}}, {411, {""}}});
    // An unquoted text is shown as written with # turned into a carriage return, a quoted one is
    // evaluated first, and an empty message still opens a dialog.
    EXPECT_EQ(DialogTexts(), (Texts{"Sure?", "Hello\rWorld", "Score: seven", ""}));

    // Clears the four dialogs above, so that the empty record below speaks for exclusive mode
    // alone. There a question counts as answered with yes and nothing is shown.
    ResetDialogs();
    Settings.exclusive = true;
    EXPECT_TRUE(Holds({721, {"Sure?"}}));
    Run(self_, self_, {{411, {"hidden"}}, {431}});
    EXPECT_TRUE(RecordedDialogs().empty());

    // Exclusive mode has to be off again for the score, still 7, to be shown.
    Settings.exclusive = false;
    Run(self_, self_, {{431}});
    ASSERT_EQ(RecordedDialogs().size(), 1u);
    EXPECT_EQ(RecordedDialogs()[0].text, "7");
}

TEST_F(ActionKindTest, ScoreRoomsAndTheEndOfTheGame) {
    Run(self_, self_, {{421, {"10"}}, {421, {"2.5"}, -1, 1}});
    EXPECT_EQ(RunState.score, 12); // 12.5 rounds to even

    Run(self_, self_, {{501, {"1"}, -1, 1}});
    EXPECT_EQ(RunState.room_request, 2);
    EXPECT_TRUE(self_->destroyed);

    // Reset so that the next expectation cannot be met by a request left from the step before.
    // Room 3 is reported as missing, yet the request still becomes the end of the game.
    RunState.room_request = 0;
    Run(self_, self_, {{501, {"3"}}});
    EXPECT_EQ(RunState.room_request, kEndGameRequest);
    EXPECT_EQ(Errors(), (Texts{"Unexisting room number: 3"}));

    RunState.room_request = 0;
    RunState.running = true;
    Run(self_, self_, {{511}});
    EXPECT_EQ(RunState.room_request, kEndGameRequest);
}

TEST_F(ActionKindTest, CodeActionsRunTheirArgument) {
    // Kind 811 runs its first argument and 821 its third. The result y = 100 shows that the second
    // piece of code sees the x = 99 set by the first.
    Run(self_, self_, {{811, {"x = 99"}}, {821, {"ignored", "", "y = x + 1"}}});
    EXPECT_EQ((std::pair{self_->x, self_->y}), (std::pair{99.0, 100.0}));

    // An error in an argument is reported; the action goes on with what it produced.
    Run(self_, self_, {{104, {"1 +", "5"}}});
    // Only y is checked, since the value left by the broken first argument is not settled here.
    EXPECT_EQ(self_->y, 5);
    ASSERT_EQ(Errors().size(), 1u);
    // Compares the 17 characters of the fixed beginning and leaves the rest of the message open.
    EXPECT_EQ(Errors()[0].substr(0, 17), "in expression at ");
}

TEST_F(ActionKindTest, SoundNumbersAreDecimalTexts) {
    for (const char* file : {"shot.wav", "song.mid"}) {
        CSound* sound = SoundList.Add();
        sound->file_name = file;
        // Set by hand, so no sound file has to be found. The entries must be in the list before
        // CreateSoundPlayers runs.
        sound->exists = true;
    }
    CreateSoundPlayers();
    Run(self_, self_, {{401, {"1"}}, {401, {" 2 "}}});
    EXPECT_TRUE(IsSoundPlaying(1) && !SoundPlayer(1)->looping);
    EXPECT_TRUE(IsSoundPlaying(2) && SoundPlayer(2)->looping) << "MIDI loops";

    // Number 0 stops the sounds without an error. "1+1" is looked up as text and reported: had it
    // been evaluated, sound 2 would be playing again below.
    Run(self_, self_, {{401, {"0"}}, {401, {"3"}}, {401, {"abc"}}, {401, {"1+1"}}, {401, {""}}});
    EXPECT_FALSE(IsSoundPlaying(1) || IsSoundPlaying(2));
    EXPECT_EQ(
        Errors(),
        (Texts{"Trying to play non-existing sound: 3", "Trying to play non-existing sound: abc",
               "Trying to play non-existing sound: 1+1", "Trying to play non-existing sound: "}));
}

TEST_F(ActionKindTest, FontDescriptionIsTakenAsWritten) {
    // Here # separates name, size, colour and style digits and is not turned into a line break as
    // in a message. The first style digit is bold.
    Run(self_, self_, {{1003, {"Arial#12#255#1000"}}});
    EXPECT_EQ(DrawingState.font.name, "Arial");
    EXPECT_EQ(DrawingState.font.size, 12);
    EXPECT_EQ(DrawingState.font.color, 255);
    EXPECT_TRUE(DrawingState.font.bold && !DrawingState.font.italic);
}

TEST_F(ActionKindTest, CreateChangeAndDestroyActions) {
    SetEvent(ball_, kEventDestroy, {Mark("ball destroyed")});
    // The relative 5, 5 is added to 10, 20. Object 9 does not exist, so it is reported and the
    // count stays at two.
    Run(self_, self_, {{311, {"5", "5"}, -1, 1, ball_}, {311, {"0", "0"}, -1, 0, 9}});
    ASSERT_EQ(InstanceList.Count(), 2);
    CInstance* ball = InstanceList.Get(2);
    EXPECT_EQ((std::pair{ball->x, ball->y}), (std::pair{15.0, 25.0}));
    EXPECT_EQ(Errors(), (Texts{"Trying to create a nonexisting object."}));

    // Changing the object runs the Destroy event of the old one, which the mark proves, while the
    // instance itself stays and ball remains usable.
    Run(ball, ball, {{313, {}, -1, 0, wall_}});
    EXPECT_EQ(ball->object, wall_);
    EXPECT_EQ(Labels(), (Texts{"ball destroyed"}));

    // The point lies 30 right of and below the changed instance at 15, 25, but 35 from self_ at
    // 10, 20, so it reaches just the former.
    Run(self_, self_, {{321, {"45", "55"}}});
    EXPECT_FALSE(self_->destroyed);
    EXPECT_TRUE(ball->destroyed);
    Run(self_, self_, {{312}});
    EXPECT_TRUE(self_->destroyed);
}

} // namespace
