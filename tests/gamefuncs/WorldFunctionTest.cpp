// Creating, changing and destroying instances, position questions, rooms, saved games, score,
// speed and sounds, as game code calls them.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "GameWorld.h"
#include "resources/RoomClass.h"
#include "sound/PlayUnit.h"
#include "sound/SoundClass.h"
#include "startup/RunnerUnit.h"
#include "world/CollisionUnit.h"
#include "world/InstanceClass.h"
#include "world/RunState.h"

namespace fs = std::filesystem;

namespace {

using WorldFunctions = GameWorld;

// The object argument is an object number, -1 for the object of self or -2 for that of other. Ids
// go on from the two balls, so the first new instance gets 3.
TEST_F(WorldFunctions, CreateAnswersTheNewIdOrMinusOne) {
    // self_ and other_ hold ids 1 and 2.
    EXPECT_EQ(Call("create", {N(100), N(120), N(wall_)}).real, 3);
    // This pointer is used again after the next create, so the test relies on instances staying
    // where they are while the list grows.
    CInstance* made = InstanceList.Get(3);
    EXPECT_EQ(made->object, wall_);
    EXPECT_EQ(made->x, 100);
    EXPECT_EQ(made->y, 120);
    EXPECT_TRUE(made->solid);

    EXPECT_EQ(Call("create", {N(0), N(0), N(-1)}).real, 4); // another of self's object
    EXPECT_EQ(InstanceList.Get(4)->object, ball_);
    EXPECT_EQ(CallFor(self_, made, "create", {N(0), N(0), N(-2)}).real, 5); // other's object
    EXPECT_EQ(InstanceList.Get(5)->object, wall_);
    EXPECT_EQ(Call("create", {N(0), N(0), N(2.5)}).real, 6); // 2.5 rounds to the even 2
    EXPECT_EQ(InstanceList.Get(6)->object, wall_);

    // With three objects, 0 and 4 lie just outside the valid numbers and -3 just below the two
    // special ones. Each answers -1, adds no instance and reports one error.
    for (double bad : {0.0, 4.0, -3.0}) {
        EXPECT_EQ(Call("create", {N(0), N(0), N(bad)}).real, -1) << bad;
    }
    EXPECT_EQ(InstanceList.Count(), 6);
    EXPECT_EQ(Errors(), std::vector<std::string>(3, "Trying to create a nonexisting object."));
}

// The first argument selects the instances: -1 is self, -2 is other, and an object number takes
// each instance of that object. A change swaps the object and its solidity but keeps the id and
// position.
TEST_F(WorldFunctions, ChangeAndDestroySelectSelfOtherOrAnObject) {
    CInstance* wall = Place(wall_, 200, 200);
    Call("change", {N(-1), N(wall_)});
    EXPECT_EQ(self_->object, wall_);
    EXPECT_TRUE(self_->solid);
    EXPECT_EQ(self_->id, 1);
    EXPECT_EQ(self_->x, 64);

    Call("change", {N(wall_), N(small_)}); // every wall, self_ included
    EXPECT_EQ(self_->object, small_);
    EXPECT_EQ(wall->object, small_);
    // The box follows the new object at once: small spans 0 to 7, so the right edge moves from 95
    // to 71.
    EXPECT_EQ(self_->box_right, 64 + 7);
    EXPECT_EQ(other_->object, ball_);

    // A bad target number is reported and leaves the selected instance as it was.
    Call("change", {N(-2), N(99)});
    EXPECT_EQ(other_->object, ball_);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Trying to change into a nonexisting object."});

    Call("destroy", {N(-2)});
    EXPECT_TRUE(other_->destroyed);
    EXPECT_FALSE(self_->destroyed);
    // The selection goes by the current object, so both former walls are taken, self_ among them.
    Call("destroy", {N(small_)});
    EXPECT_TRUE(self_->destroyed);
    EXPECT_TRUE(wall->destroyed);
    EXPECT_EQ(InstanceList.Count(), 3); // marked; removed at the end of the step
}

TEST_F(WorldFunctions, AtPointFormsTakeEveryInstanceContainingThePoint) {
    CInstance* wall = Place(wall_, 300, 300); // overlaps other_ at (320, 320)
    // The point lies in both boxes, 300 to 331 and 320 to 351, yet the bad object number is
    // reported just once and changes neither.
    Call("change_at", {N(330), N(330), N(99)});
    EXPECT_EQ(Errors(), std::vector<std::string>{"Trying to change into a nonexisting object."});
    // Both boxes contain (325, 325), so both instances change, whatever object they had before.
    Call("change_at", {N(325), N(325), N(small_)});
    EXPECT_EQ(wall->object, small_);
    EXPECT_EQ(other_->object, small_);
    EXPECT_EQ(self_->object, ball_);

    // Only self_, whose box is 64 to 95 both ways, contains this point.
    Call("destroy_at", {N(70), N(70)});
    EXPECT_TRUE(self_->destroyed);
    EXPECT_FALSE(other_->destroyed);
}

TEST_F(WorldFunctions, PositionQuestionsTakeThePointThenTheObject) {
    // This wall covers 200 to 231 across and 64 to 95 down, so (210, 70) lies inside it.
    Place(wall_, 200, 64);
    EXPECT_EQ(Call("object_at", {N(210), N(70), N(wall_)}).real, 1);
    EXPECT_EQ(Call("object_at", {N(210), N(70), N(ball_)}).real, 0);
    EXPECT_EQ(Call("object_at", {N(70), N(70), N(-1)}).real, 1); // self counts
    EXPECT_EQ(Call("nothing_at", {N(70), N(70)}).real, 1);       // ... but not here
    EXPECT_EQ(Call("nothing_at", {N(330), N(330)}).real, 0);
    // These forms test self's whole box as if it stood at the point, not the point alone. At x =
    // 180 it would reach 211 and overlap the wall, which starts at 200.
    EXPECT_EQ(Call("is_free", {N(180), N(64)}).real, 0);
    EXPECT_EQ(Call("is_free", {N(300), N(310)}).real, 1); // other_ there is not solid
    // Self would cover 300 to 331 by 310 to 341 and overlap other_, which starts at 320. is_empty
    // counts that ball although is_free, just above, does not.
    EXPECT_EQ(Call("is_empty", {N(300), N(310)}).real, 0);
    EXPECT_EQ(Call("is_meeting", {N(300), N(310), N(-2)}).real, 1);
    EXPECT_EQ(Call("is_meeting", {N(300), N(310), N(wall_)}).real, 0);
    EXPECT_EQ(self_->x, 64); // put back after every test
    EXPECT_EQ(self_->y, 64);

    EXPECT_EQ(Call("number", {N(-1)}).real, 2);
    // An instance marked destroyed drops out of the count at once, though it is still in the list.
    // An unknown object number counts as 0 without a failure.
    other_->MarkDestroyed();
    EXPECT_EQ(Call("number", {N(ball_)}).real, 1);
    EXPECT_EQ(Call("number", {N(77)}).real, 0);
}

// Adding "Level" as room 3 hides room 2, because the last match wins. Part of a name or an empty
// one matches nothing and answers 0.
TEST_F(WorldFunctions, FindRoomIgnoresAsciiCaseAndTakesTheLastMatch) {
    RoomList.Add().name = "Level";
    RoomList.Add().name = "\xE9t\xE9"; // Windows-1252 letters keep their case
    struct Case {
        const char* name;
        int room;
    };
    const Case cases[] = {{"INTRO", 1}, {"intro", 1}, {"level", 3},     {"LeVeL", 3},
                          {"lev", 0},   {"", 0},      {"\xE9t\xE9", 4}, {"\xC9T\xC9", 0}};
    for (const Case& c : cases) EXPECT_EQ(Call("find_room", {S(c.name)}).real, c.room) << c.name;
}

// A valid room number is only stored as a request, and the instances are marked destroyed. The
// request -1 ends the game and is no error when asked for directly.
TEST_F(WorldFunctions, RoomRequestsAndTheEndOfTheGame) {
    Call("goto_room", {N(2)});
    EXPECT_EQ(RunState.room_request, 2);
    EXPECT_TRUE(self_->destroyed && other_->destroyed);

    Call("goto_room", {N(-1)});
    EXPECT_EQ(RunState.room_request, -1);
    EXPECT_TRUE(Errors().empty());

    for (double bad : {-2.0, 3.0}) {
        // The request is cleared before each pass, so the -1 found afterwards must come from this
        // bad number and not from the pass before. With two rooms, 3 is the first number past the
        // end.
        RunState.room_request = 0;
        RunState.running = true;
        Call("goto_room", {N(bad)});
        EXPECT_EQ(RunState.room_request, -1);
    }
    EXPECT_EQ(Errors(), (std::vector<std::string>{"FATAL Unexisting room number: -2",
                                                  "FATAL Unexisting room number: 3"}));

    RunState.room_request = 0;
    // The two balls are already marked destroyed, so a live third one is needed to show that
    // end_game destroys instances too.
    Place(ball_, 0, 0);
    Call("end_game");
    EXPECT_EQ(RunState.room_request, -1);
    EXPECT_TRUE(InstanceList.Get(3)->destroyed);
}

// Self's box ends at 95 and the wall starts at 100, so a step of 8 to the right would run into it.
// The other instance passed in decides what self bounces off; the wall itself gets no motion.
TEST_F(WorldFunctions, BounceTurnsSelfAndMoveRandomMovesTheSelection) {
    CInstance* wall = Place(wall_, 100, 64); // 4 pixels right of self's box
    self_->SetHdir(1);
    self_->SetVdir(0);
    self_->SetHspeed(8);
    Call("bounce"); // other_ is no wall
    EXPECT_EQ(self_->hdir, 1);
    CallFor(self_, wall, "bounce");
    EXPECT_EQ(self_->hdir, -1);
    EXPECT_EQ(wall->hdir, 0);

    // Only the selected instance jumps, onto a grid cell where it overlaps nothing.
    for (int i = 0; i < 5; ++i) {
        // The target is random, so the loop checks what must hold for any result: a multiple of
        // the cell size 32 on both axes and no overlap.
        Call("move_random", {N(-2)});
        EXPECT_EQ(std::fmod(other_->x, 32), 0);
        EXPECT_EQ(std::fmod(other_->y, 32), 0);
        EXPECT_TRUE(IsEmpty(other_, other_->x, other_->y)) << other_->x << ", " << other_->y;
    }
    EXPECT_EQ(self_->x, 64);
    EXPECT_EQ(self_->y, 64);
}

// Gives each test an empty folder of its own as the data folder. The process id in the name keeps
// runs side by side apart.
class SavedGames : public GameWorld {
protected:
    void SetUp() override {
        GameWorld::SetUp();
        folder_ = fs::temp_directory_path() / ("rv_gamefuncs_" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left, so the check for an
        // empty folder starts true.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // File names are appended directly to this global, so it must end in a slash. TearDown
        // empties it again, or later tests would point into a removed folder.
        DataFolder = folder_.string() + "/";
    }
    void TearDown() override {
        fs::remove_all(folder_);
        DataFolder.clear();
        GameWorld::TearDown();
    }
    fs::path folder_;
};

TEST_F(SavedGames, SaveGameStaysInTheGameFolder) {
    // Either kind of slash is refused, whether the path leads into a subfolder, to the root or to
    // the parent folder. The errors are counted together with the folder still empty, so nothing
    // was written there.
    for (const char* name : {"sub/slot.sav", "sub\\slot.sav", "/tmp/slot.sav", "..\\slot.sav"})
        Call("save_game", {S(name)});
    EXPECT_EQ(Errors(), std::vector<std::string>(
                            4, "You cannot save games in other folders than the game folder."));
    EXPECT_TRUE(fs::is_empty(folder_));

    Call("save_game", {S("slot.sav")});
    EXPECT_TRUE(fs::is_regular_file(folder_ / "slot.sav"));
    // The error count covers the whole test, so still 4 means the plain file name added none.
    EXPECT_EQ(Errors().size(), 4u);
}

// The file does not exist, and still no error appears: the call only notes the full path and sets
// the pending flag.
TEST_F(SavedGames, LoadGameOnlyRequestsTheLoad) {
    Call("load_game", {S("missing.sav")});
    EXPECT_TRUE(RunState.load_pending);
    EXPECT_EQ(RunState.load_file, DataFolder + "missing.sav");
    EXPECT_TRUE(Errors().empty());
}

// The score is rounded with ties to even, so 2.5 becomes 2 and -3.5 becomes -4. The game speed
// keeps its fraction.
TEST_F(WorldFunctions, ScoreSpeedAndCollisionMode) {
    Call("set_score", {N(2.5)});
    EXPECT_EQ(RunState.score, 2);
    Call("set_score", {N(-3.5)});
    EXPECT_EQ(RunState.score, -4);

    Call("set_gamespeed", {N(45.5)});
    EXPECT_EQ(RunState.gamespeed, 45.5);
    // The loop divides by the speed: no speed of 0 or less, and no non-number.
    for (double bad : {0.0, -30.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
        Call("set_gamespeed", {N(bad)});
        EXPECT_EQ(RunState.gamespeed, 45.5) << bad;
    }

    // The mode is set on the calling instance and is rounded as well: 0.4 gives 0.
    Call("set_collision_mode", {N(1)});
    EXPECT_EQ(self_->precise_mode, 1);
    Call("set_collision_mode", {N(0.4)});
    EXPECT_EQ(self_->precise_mode, 0);
}

TEST_F(WorldFunctions, SoundNumbersWithoutASound) {
    // No sounds in this game: 0 stops all and is no error; every play function reports the
    // rounded number; stop and the effects ignore it.
    Call("sound_play", {N(0)});
    Call("sound", {N(0)});
    EXPECT_TRUE(Errors().empty());
    Call("sound_play", {N(-1)});
    Call("sound_loop", {N(2.5)});
    Call("sound", {N(7)});
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Trying to play non-existing sound: -1",
                                                  "Trying to play non-existing sound: 2",
                                                  "Trying to play non-existing sound: 7"}));
    Call("sound_stop", {N(-1)});
    Call("sound_pan", {N(3), N(0.5)});
    Call("sound_volume", {N(0), N(1)});
    Call("sound_frequency", {N(-2), N(0)});
    // Still the three errors from the play calls, so the four calls just above reported nothing,
    // although none of their numbers names a sound.
    EXPECT_EQ(Errors().size(), 3u);
}

// Sound 1 is a wave file and sound 2 a MIDI file. The extension is in capitals on purpose of the
// check: "song.MID" must still count as MIDI.
TEST_F(WorldFunctions, SoundFunctionsDriveTheSoundsPlayers) {
    for (const char* file : {"shot.wav", "song.MID"}) {
        CSound* sound = SoundList.Add();
        sound->file_name = file;
        sound->exists = true;
    }
    // The players are made from the list, so both sounds are added first.
    CreateSoundPlayers();
    // sound loops a MIDI file only; sound_play never loops, sound_loop always does.
    struct Case {
        const char* name;
        int sound;
        bool looping;
    };
    // Each sound is started once looping and once not, so the second start must also replace the
    // flag left by the first.
    const Case cases[] = {
        {"sound", 1, false}, {"sound", 2, true}, {"sound_play", 2, false}, {"sound_loop", 1, true}};
    for (const Case& c : cases) {
        Call(c.name, {N(c.sound)});
        EXPECT_TRUE(IsSoundPlaying(c.sound)) << c.name << " " << c.sound;
        EXPECT_EQ(SoundPlayer(c.sound)->looping, c.looping) << c.name << " " << c.sound;
    }
    // 1.4 rounds to 1 and stops that sound alone, while 0 below stops whatever still plays.
    Call("sound_stop", {N(1.4)});
    EXPECT_FALSE(IsSoundPlaying(1));
    EXPECT_TRUE(IsSoundPlaying(2));
    Call("sound_stop", {N(0)});
    EXPECT_FALSE(IsSoundPlaying(2));

    // The sound number is rounded, the value is passed on as it is.
    Call("sound_pan", {N(1), N(0.25)});
    Call("sound_volume", {N(1.4), N(0.5)});
    Call("sound_frequency", {N(2), N(0.5)});
    // The results fit linear scales: 0.25 of the way from -10000 to 10000 is -5000, half of the
    // way from -10000 to 0 is -5000, and half of the way from 100 to 100000 is 50050.
    EXPECT_EQ(SoundPlayer(1)->pan, -5000);
    EXPECT_EQ(SoundPlayer(1)->volume, -5000);
    EXPECT_EQ(SoundPlayer(2)->frequency, 50050);
    // Panning sound 1 must leave the player of sound 2 in the centre.
    EXPECT_EQ(SoundPlayer(2)->pan, kPanCentre);
    EXPECT_TRUE(Errors().empty());
}

} // namespace
