/*
 * Pins how the global input state, the random generator and the room display state respond to the
 * calls that change them. Input events enter through the Input functions, land in RunState as key,
 * button and text fields, and are read back directly or through KeyFires and ButtonFires until
 * ClearPressedBits ends the step. The display tests fill a CRoom, load it with a cell size and
 * read the result from RoomDisplay. This state is shared by the whole process, so the tests reset
 * what they use before relying on it.
 */
#include <gtest/gtest.h>

#include <string>

#include "presentation/RoomDisplay.h"
#include "resources/RoomClass.h"
#include "world/RunState.h"

namespace {

class RunStateTest : public ::testing::Test {
protected:
    void SetUp() override { ResetRunState(); }
    void TearDown() override {
        ResetRunState();
        // The random test turns the fixed seed on, and leaving it on would carry over into later
        // tests.
        SetFixedSeed(false);
    }
};

TEST_F(RunStateTest, KeyPressedAndReleasedBetweenStepsStillFiresOnce) {
    InputKeyDown(37);
    EXPECT_EQ(RunState.lastkeypressed, 37);
    EXPECT_EQ(RunState.keypressed, 37);
    // The release zeroes keypressed at once but leaves the pressed bit in key_state, so a tap
    // shorter than one step still fires.
    InputKeyUp(37);
    EXPECT_EQ(RunState.keypressed, 0);
    EXPECT_EQ(RunState.key_state[37], kKeyPressed);
    EXPECT_TRUE(KeyFires(37, false));
    ClearPressedBits();
    EXPECT_FALSE(KeyFires(37, true));
}

TEST_F(RunStateTest, HeldKeyFiresEveryStepOnlyWhenContinuous) {
    InputKeyDown(39);
    // Dropping the pressed bit leaves kKeyHeld alone, which is what a key looks like from its
    // second step on.
    ClearPressedBits();
    EXPECT_EQ(RunState.key_state[39], kKeyHeld);
    EXPECT_TRUE(KeyFires(39, true));
    EXPECT_FALSE(KeyFires(39, false));
    InputKeyDown(40);
    InputKeyUp(39);
    EXPECT_EQ(RunState.keypressed, 40) << "releasing another key keeps the held one";
}

TEST_F(RunStateTest, KeyCodesOutsideTheTableOnlySetTheLastKey) {
    InputKeyDown(300);
    InputKeyUp(-5);
    EXPECT_EQ(RunState.lastkeypressed, 300);
    EXPECT_FALSE(KeyFires(300, true));
    EXPECT_FALSE(KeyFires(-1, true));
}

TEST_F(RunStateTest, TypedTextKeepsItsLastEightyCharactersBeforeEachNewOne) {
    // The text is cut to 80 before each append, so it settles at 81. The last index is 99, and 99
    // % 26 = 21 gives 'v'.
    for (int i = 0; i < 100; ++i) InputChar('a' + i % 26);
    EXPECT_EQ(RunState.inputstring.size(), 81u);
    EXPECT_EQ(RunState.lastcharpressed, std::string(1, char('a' + 99 % 26)));
    InputChar(8);
    EXPECT_EQ(RunState.inputstring.size(), 79u) << "cut to 80, then backspace";
    EXPECT_EQ(RunState.lastcharpressed, "\b");
    InputChar(13);
    EXPECT_EQ(RunState.inputstring.size(), 79u) << "control characters are not appended";
    RunState.inputstring.clear();
    // A backspace on empty text must be a no-op, not an underflow.
    InputChar(8);
    EXPECT_EQ(RunState.inputstring, "");
    InputChar(0xE9);
    EXPECT_EQ(RunState.inputstring, "\xE9");
}

TEST_F(RunStateTest, MouseButtonsAndCloseBox) {
    InputMouseDown(2);
    EXPECT_EQ(RunState.mousebutton, 2);
    EXPECT_TRUE(ButtonFires(2, false));
    InputMouseUp(2);
    EXPECT_EQ(RunState.mousebutton, 0);
    EXPECT_EQ(RunState.button_state[1], kKeyPressed);
    // Button numbers start at 1 while button_state starts at 0, and a number beyond the table
    // leaves mousebutton as it was.
    InputMouseDown(4);
    EXPECT_EQ(RunState.mousebutton, 0);
    // Closing the window arrives as key 27, Escape.
    InputCloseBox();
    EXPECT_EQ(RunState.lastkeypressed, 27);

    InputKeyDown(65);
    InputChar('A');
    // Button 2 still carries its pressed bit here, since no step has ended, so this also shows
    // that ClearInput wipes the button table.
    ClearInput();
    EXPECT_EQ(RunState.lastkeypressed, 0);
    EXPECT_EQ(RunState.keypressed, 0);
    EXPECT_EQ(RunState.inputstring, "");
    EXPECT_EQ(RunState.lastcharpressed, "");
    EXPECT_EQ(RunState.key_state[65], 0);
    EXPECT_EQ(RunState.button_state[1], 0);
}

TEST_F(RunStateTest, RandomGeneratorRepeatsItsSequenceForOneSeed) {
    SeedRandom(42);
    double first[4];
    for (double& r : first) r = RandomReal();
    SetFixedSeed(true, 42);
    SeedRandomForGame();
    // Exact comparison is right here: the same seed must replay bit-identical values.
    for (double r : first) EXPECT_EQ(RandomReal(), r);
    for (int i = 0; i < 1000; ++i) {
        double r = RandomReal();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        int k = RandomInt(7);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 7);
    }
    EXPECT_EQ(RandomInt(0), 0);
    EXPECT_EQ(RandomInt(-3), 0);
}

TEST(RoomDisplayTest, RoomWithoutViewsShowsItselfWholeInViewOne) {
    ResetRoomDisplay();
    RoomDisplay.views[1].x = 77;
    CRoom room;
    room.width = 20;
    room.height = 15;
    room.back_color = 255;
    room.image_mode = 1;
    room.back_hspeed = 3;
    // With views_used unset this width must be ignored: the view gets 20 * 32 = 640 by 15 * 32 =
    // 480, not 2 * 32.
    room.views[0].view_w = 2;
    room.transition_kind = 4;
    LoadRoomDisplayState(room, 32);
    EXPECT_FALSE(RoomDisplay.view_used);
    const RDisplayView& v = RoomDisplay.views[0];
    EXPECT_TRUE(v.visible);
    EXPECT_EQ(v.w, 640);
    EXPECT_EQ(v.h, 480);
    EXPECT_EQ(RoomDisplay.views[1].x, 77) << "views 2 to 4 keep their values";
    EXPECT_EQ(RoomDisplay.back_color, 255);
    EXPECT_EQ(RoomDisplay.back_hspeed, 0) << "only image mode 2 scrolls";
    EXPECT_EQ(RoomDisplay.transition, 4);
    EXPECT_EQ(RoomDisplay.transition_time, 1000);
    EXPECT_EQ(RoomDisplay.transition_steps, 40);
}

TEST(RoomDisplayTest, RoomViewsAreScaledByTheCellSize) {
    ResetRoomDisplay();
    CRoom room;
    room.views_used = 1;
    room.image_mode = 2;
    room.back_vspeed = -2;
    // In field order: visible, left, top, width, height, x, y, the two borders and the object.
    // With a cell size of 10, a left of 2 becomes 20.
    room.views[2] = RRoomView{1, 2, 3, 4, 5, 6, 7, 8, 9, 3};
    room.views[0].view_visible = 0;
    // Times 10 this exceeds the int range, so the width is expected to stop at 2147483647.
    room.views[3].view_w = 2000000000; // a damaged room: no overflow
    LoadRoomDisplayState(room, 10);
    EXPECT_TRUE(RoomDisplay.view_used);
    EXPECT_EQ(RoomDisplay.back_vspeed, -2);
    const RDisplayView& v = DisplayView(3);
    EXPECT_TRUE(v.visible);
    EXPECT_EQ(v.l, 20);
    EXPECT_EQ(v.t, 30);
    EXPECT_EQ(v.w, 40);
    EXPECT_EQ(v.h, 50);
    EXPECT_EQ(v.x, 60);
    EXPECT_EQ(v.y, 70);
    EXPECT_EQ(v.hborder, 80);
    EXPECT_EQ(v.vborder, 90);
    EXPECT_EQ(v.object, 3) << "the followed object is not scaled";
    EXPECT_FALSE(DisplayView(1).visible) << "view 1 as the room record has it";
    EXPECT_EQ(DisplayView(4).w, 2147483647);
    // Numbers outside 1 to 4 fall back to view 1; comparing addresses proves it is the same view
    // and not a copy.
    EXPECT_EQ(&DisplayView(0), &DisplayView(1));
    EXPECT_EQ(&DisplayView(5), &DisplayView(1));
}

} // namespace
