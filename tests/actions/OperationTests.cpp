// The world operations: create, destroy and change with their nested events, bounce, random
// placement, room requests, sounds, messages, questions and the highscore table.
#include <cmath>
#include <utility>

#include "ActionWorld.h"
#include "presentation/ScoreUnit.h"
#include "sound/PlayUnit.h"
#include "sound/SoundClass.h"
#include "startup/SettingsUnit.h"
#include "world/CollisionUnit.h"

namespace {

using OperationTest = ActionWorld;

TEST_F(OperationTest, CreationEventsNestAndTheIdComesBack) {
    SetEvent(ball_, kEventCreation,
             {Mark("outer begins"), {311, {"0", "0"}, -1, 0, wall_}, Mark("outer ends")});
    SetEvent(wall_, kEventCreation, {Mark("inner"), {312}});
    // The wall's creation event runs to its end inside the ball's, between the two outer marks.
    int id = Create(self_, self_, ball_, 10, 20);

    EXPECT_EQ(Labels(), (Texts{"outer begins", "inner", "outer ends"}));
    // The player, the ball and the wall. A destroyed instance keeps its place in the list, so the
    // wall is still found at position 3.
    ASSERT_EQ(InstanceList.Count(), 3);
    CInstance* ball = InstanceList.Get(2);
    CInstance* wall = InstanceList.Get(3);
    EXPECT_EQ(id, ball->id);
    EXPECT_EQ((std::pair{ball->object, wall->object}), (std::pair{ball_, wall_}));
    EXPECT_EQ((std::pair{ball->x, ball->y}), (std::pair{10.0, 20.0}));
    // In its own creation event the new instance is both self and other; the creator does not
    // appear.
    EXPECT_EQ((std::pair{marks[0].self, marks[0].other}), (std::pair{ball->id, ball->id}));
    // The wall destroyed itself in its creation event; its id still came back to the ball.
    EXPECT_TRUE(wall->destroyed);
    // Ids go up by one per instance, and that of the destroyed wall is not used again.
    EXPECT_EQ(Create(self_, self_, wall_, 0, 0), wall->id + 1);

    // -1 is self's object; invalid objects create nothing.
    EXPECT_EQ(InstanceList.Get(Create(self_, nullptr, kTargetSelf, 0, 0))->object, player_);
    int count = InstanceList.Count();
    // Object 4 is one past the last, and kTargetOther has no object to take because other is null.
    for (int spec : {0, 4, kTargetOther}) EXPECT_EQ(Create(self_, nullptr, spec, 0, 0), -1);
    EXPECT_EQ(InstanceList.Count(), count);
    EXPECT_EQ(Errors(), Texts(3, "Trying to create a nonexisting object."));
}

TEST_F(OperationTest, DestroyRunsTheDestroyEventForEachTarget) {
    SetEvent(player_, kEventDestroy, {Mark("player")});
    // Other is self: self goes. A second destroy runs the event again.
    Destroy(self_, self_, kTargetOther);
    Destroy(self_, self_, kTargetSelf);
    EXPECT_EQ(Labels(), (Texts{"player", "player"}));
    EXPECT_TRUE(self_->destroyed);
    // The event name stays set after the destroy event has finished.
    EXPECT_EQ(RunState.current_event, "Destroy event");

    // Each ball's destroy event destroys the next one; the loop does not visit them again.
    SetEvent(ball_, kEventDestroy, {Mark("ball"), {321, {"64", "0"}, -1, 1}});
    // The balls stand 64 apart, so the relative point (64, 0) hits the next ball's left edge. From
    // the last one it falls on x = 192, where nothing stands, and the chain ends.
    for (int x : {0, 64, 128}) InstanceList.Add(ball_, x, 0);
    marks.clear();
    Destroy(self_, self_, ball_);
    // The first ball's event reaches all three through nesting. Visiting the other two again would
    // give more marks.
    ASSERT_EQ(marks.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(marks[size_t(i)].self, InstanceList.Get(2 + i)->id);

    // Destroyed instances are no longer targets.
    marks.clear();
    Destroy(self_, self_, ball_);
    EXPECT_TRUE(marks.empty());
}

TEST_F(OperationTest, ChangeKeepsTheInstanceAndRunsBothEvents) {
    SetEvent(wall_, kEventDestroy, {Mark("wall destroyed")});
    SetEvent(ball_, kEventCreation, {Mark("ball created")});
    // Makes the ball narrower than the wall, so that the changed box can be told from the old one.
    ObjectList.Get(ball_)->bb_right = 15;
    CInstance* wall = InstanceList.Add(wall_, 40, 40);
    wall->SetHdir(1);
    wall->SetAlarm(1, 5);
    wall->image_position = 3.7;
    CInstance* probe = InstanceList.Add(ball_, 50, 50);
    ASSERT_FALSE(IsFree(probe, 50, 50));

    Change(self_, wall, kTargetOther, ball_);
    EXPECT_EQ(Labels(), (Texts{"wall destroyed", "ball created"}));
    EXPECT_EQ(wall->object, ball_);
    EXPECT_FALSE(wall->solid);
    // The boxes still overlap: the changed instance covers x 40 to 55 and the probe starts at 50.
    // The place is free only because the ball is not solid.
    EXPECT_TRUE(IsFree(probe, 50, 50)) << "the change reached the collision index at once";
    EXPECT_EQ(wall->box_right, 40 + 15);
    EXPECT_EQ((std::pair{wall->x, wall->hdir}), (std::pair{40.0, 1.0}));
    EXPECT_EQ(wall->GetAlarm(1), 5);
    EXPECT_EQ(wall->image_position, 0);
    EXPECT_FALSE(wall->destroyed);

    // An invalid object changes nothing and runs no event.
    marks.clear();
    Change(self_, wall, kTargetOther, 9);
    ChangeAt(self_, wall, 0, 45, 45);
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(Errors(), Texts(2, "Trying to change into a nonexisting object."));

    // At a point: every instance there, solid or not.
    ChangeAt(self_, wall, kTargetSelf, 52, 52);
    // Point (52, 52) lies inside both boxes, x 40 to 55 and 50 to 65. kTargetSelf as the new
    // object means the object of self_, the player.
    EXPECT_EQ(wall->object, player_);
    EXPECT_EQ(probe->object, player_);
}

TEST_F(OperationTest, RoomRequestsMarkEveryInstanceWithoutDestroyEvents) {
    // Set only as a trap: a destroy event run by any call below would leave a mark.
    SetEvent(player_, kEventDestroy, {Mark("destroy event")});
    struct Case {
        int n;
        int request;
        const char* error;
    };
    // The fixture has two rooms, so 2 is accepted while 3 and -2 raise a fatal error and end with
    // the request at -1.
    const Case cases[] = {{-1, -1, nullptr},
                          {0, 0, nullptr},
                          {2, 2, nullptr},
                          {3, -1, "Unexisting room number: 3"},
                          {-2, -1, "Unexisting room number: -2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        ResetDialogs();
        RunState.running = true; // a fatal error's Abort ends the game
        // Cleared for each case, so that every call has to mark the instance anew.
        self_->destroyed = false;
        GotoRoom(c.n);
        EXPECT_EQ(RunState.room_request, c.request);
        EXPECT_TRUE(self_->destroyed);
        EXPECT_EQ(Errors(), c.error ? Texts{c.error} : Texts{});
        if (c.error) {
            EXPECT_EQ(RecordedDialogs()[0].text.substr(0, 12), "FATAL ERROR:");
        }
    }
    RunState.room_request = 0;
    self_->destroyed = false;
    EndGame();
    EXPECT_EQ(RunState.room_request, kEndGameRequest);
    EXPECT_TRUE(self_->destroyed);
    EXPECT_TRUE(marks.empty());
}

TEST_F(OperationTest, BounceReversesOnlyTheBlockedMotionTowardTheWall) {
    struct Case {
        const char* name;
        double x, y, hdir, vdir; // the moving ball, 32 x 32
        double wall_x, wall_y;
        double hdir_after, vdir_after;
    };
    // A ball at y = 0 ends at 31, above the wall's top at 36; at y = 8 it ends at 39 and overlaps.
    // With the wall at (16, 36) the two already share columns 16 to 31, so only the vertical
    // motion is blocked. At (36, 36) they share neither rows nor columns, and both directions
    // turn.
    const Case cases[] = {
        {"falling onto a wall below", 0, 0, 0, 1, 0, 36, 0, -1},
        {"falling, already overlapping: judged from the step before", 0, 8, 0, 1, 0, 36, 0, -1},
        {"falling diagonally onto a floor ahead", 0, 0, 1, 1, 16, 36, 1, -1},
        {"moving right into a wall", 0, 0, 1, 0, 36, 0, -1, 0},
        {"into a corner: both", 0, 0, 1, 1, 36, 36, -1, -1},
        {"moving away from the wall", 0, 0, -1, 0, 36, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstanceList.Clear();
        CInstance* ball = InstanceList.Add(ball_, c.x, c.y);
        CInstance* wall = InstanceList.Add(wall_, c.wall_x, c.wall_y);
        ball->SetHdir(c.hdir);
        ball->SetVdir(c.vdir);
        Bounce(ball, wall);
        EXPECT_EQ((std::pair{ball->hdir, ball->vdir}), (std::pair{c.hdir_after, c.vdir_after}));
        // Bounce changes directions only; the ball is not moved out of the wall.
        EXPECT_EQ((std::pair{ball->x, ball->y}), (std::pair{c.x, c.y}));
    }
    // Against a non-solid instance, itself or nobody: nothing.
    InstanceList.Clear();
    CInstance* ball = InstanceList.Add(ball_, 0, 0);
    CInstance* soft = InstanceList.Add(ball_, 0, 36);
    ball->SetVdir(1);
    // The soft instance stands where the wall of the first case stood, so only its missing
    // solidity makes the difference. The cast gives the list one element type, which a bare
    // nullptr would prevent.
    for (CInstance* other : {soft, ball, static_cast<CInstance*>(nullptr)}) Bounce(ball, other);
    EXPECT_EQ(ball->vdir, 1);
}

TEST_F(OperationTest, JumpRandomFindsTheFreeCellOrEndsBottomRight) {
    RunState.room_width = 4;
    RunState.room_height = 3;
    InstanceList.Clear();
    // Starts outside the room so that it takes up none of the cells.
    CInstance* jumper = InstanceList.Add(player_, -500, -500);
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row)
            if (column != 2 || row != 1) InstanceList.Add(ball_, column * 32, row * 32);
    JumpRandom(jumper, jumper, kTargetSelf);
    // Eleven of the 4 x 3 cells are taken, though by balls that are not solid. Only column 2, row
    // 1 is left, at (64, 32), so the result is fixed despite the random search.
    EXPECT_EQ((std::pair{jumper->x, jumper->y}), (std::pair{64.0, 32.0}));

    InstanceList.Add(ball_, 64, 32);
    JumpRandom(jumper, jumper, player_);
    // With no free cell left the jumper goes to the last one, column 3, row 2: (96, 64).
    EXPECT_EQ((std::pair{jumper->x, jumper->y}), (std::pair{96.0, 64.0}));
}

TEST_F(OperationTest, MessagesAndQuestionsShowLineBreaksAndClearTheKeys) {
    RunState.key_state[37] = kKeyPressed | kKeyHeld;
    ShowText("Hello#World");
    EXPECT_EQ(RunState.key_state[37], 0);
    QueueDialogAnswer(DialogAnswer::No);
    EXPECT_FALSE(AskGameQuestion("Go#on?"));
    // The single queued answer was used up by the first question; with none queued the answer is
    // yes.
    EXPECT_TRUE(AskGameQuestion("Again?"));
    ASSERT_EQ(RecordedDialogs().size(), 3u);
    EXPECT_EQ(RecordedDialogs()[0].kind, DialogKind::Message);
    EXPECT_EQ(RecordedDialogs()[1].kind, DialogKind::Question);
    EXPECT_EQ(DialogTexts(), (Texts{"Hello\rWorld", "Go\ron?", "Again?"}));

    // Exclusive mode shows nothing, answers yes and leaves the keys alone.
    ResetDialogs();
    Settings.exclusive = true;
    RunState.key_state[37] = kKeyHeld;
    ShowText("hidden");
    // A dialog that was really shown would take this No, so the yes below proves that none was.
    QueueDialogAnswer(DialogAnswer::No);
    EXPECT_TRUE(AskGameQuestion("hidden"));
    ShowScoreTable(100);
    EXPECT_TRUE(RecordedDialogs().empty());
    EXPECT_EQ(RunState.key_state[37], kKeyHeld);
}

TEST_F(OperationTest, ScoreTableTakesANameForAScoreThatMakesAPlace) {
    QueueDialogAnswer(DialogAnswer::Text, "Ann");
    ShowScoreTable(120);
    ShowScoreTable(0);
    // Both calls show the table, but only 120 earns a place and takes the queued name. The score
    // of 0 asks for none, and its answer stays empty.
    ASSERT_EQ(RecordedDialogs().size(), 2u);
    EXPECT_EQ(RecordedDialogs()[0].kind, DialogKind::Highscore);
    EXPECT_EQ((std::pair{RecordedDialogs()[0].text, RecordedDialogs()[0].answer}),
              (std::pair<std::string, std::string>{"120", "Ann"}));
    EXPECT_EQ(RecordedDialogs()[1].answer, "");
    EXPECT_EQ((std::pair{HighscoreValue(1), HighscoreName(1)}),
              (std::pair<int, std::string>{120, "Ann"}));
    // Second place still holds the default entry, trailing space included, so the 0 was not
    // entered.
    EXPECT_EQ(HighscoreName(2), "<Nadie> ");
}

TEST_F(OperationTest, SoundsPlayByNumberAndUnknownOnesAreReported) {
    for (const char* file : {"shot.wav", "song.MID", "gone.wav"}) {
        CSound* sound = SoundList.Add();
        sound->file_name = file;
        // The conversion to std::string compares the characters; two const char pointers would
        // compare addresses.
        sound->exists = std::string(file) != "gone.wav";
        sound->buffers = 3;
    }
    CreateSoundPlayers();
    PlaySound(1, kPlayLoopingMidi);
    PlaySound(2, kPlayLoopingMidi);
    // The same play mode loops only the MIDI file, and the upper-case extension of "song.MID"
    // still counts as one.
    EXPECT_TRUE(IsSoundPlaying(1) && !SoundPlayer(1)->looping);
    EXPECT_TRUE(IsSoundPlaying(2) && SoundPlayer(2)->looping);
    EXPECT_EQ(SoundPlayer(1)->current, 1) << "the first play uses copy 1";

    // Sound 3 is in the list but its file is marked as missing, while 4 and -1 are outside the
    // list. All three give the same message.
    for (int n : {3, 4, -1}) PlaySound(n, kPlayOnce);
    EXPECT_EQ(Errors(),
              (Texts{"Trying to play non-existing sound: 3", "Trying to play non-existing sound: 4",
                     "Trying to play non-existing sound: -1"}));
    ResetDialogs();
    // Sound 0 stops everything that plays and is not reported as unknown.
    PlaySound(0, kPlayOnce);
    EXPECT_FALSE(IsSoundPlaying(1) || IsSoundPlaying(2));
    EXPECT_TRUE(RecordedDialogs().empty());
}

TEST_F(OperationTest, ObjectImageFramesComeFromSelfAndWrapIntoRange) {
    struct Case {
        int image_index;
        double image_position;
        int count;
        int frame;
    };
    // An image_index of -1 lets image_position choose the frame, rounded down and wrapped: -7.5
    // becomes -8, and -8 + 9 = 1. An index of 4 wraps to 1 of three frames, and a position that is
    // not a number gives frame 0.
    const Case cases[] = {
        {-1, 2.7, 3, 2}, {-1, -1, 3, 2}, {-1, -7.5, 3, 1}, {4, 0, 3, 1}, {-1, std::nan(""), 3, 0}};
    for (const Case& c : cases) {
        self_->image_index = c.image_index;
        self_->image_position = c.image_position;
        EXPECT_EQ(self_->FrameOf(c.count), c.frame) << c.image_index << " " << c.image_position;
    }
    DrawObjectImage(self_, self_, 0, 0, 0);
    DrawObjectImageTiled(self_, self_, 7, 0, 0);
    EXPECT_EQ(Errors(), Texts(2, "Trying to draw the image of a nonexisting object."));
}

} // namespace
