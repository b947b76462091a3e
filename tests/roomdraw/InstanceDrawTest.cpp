// Instances in the frame: depth order, frames and scale, Drawing events once per shown view,
// the caption, the transition and the surfaces of a set-up.
#include <algorithm>

#include "RoomDrawFixture.h"
#include "platform/Dialogs.h"

// Red covers 5 to 14 and blue 8 to 17 in both directions, so pixel 9, 9 belongs to both and shows
// which was drawn last. Red is placed first, so with equal depths blue comes out on top.
TEST_F(RoomDrawTest, GreaterDepthIsDrawnFirstAndEqualDepthsKeepListOrder) {
    struct Case {
        const char* what;
        double first_depth, second_depth;
        int32_t on_top;
    } cases[] = {
        {"depth 10 behind depth -5", 10, -5, kBlue},
        {"depth -5 listed first stays in front", -5, 10, kRed},
        {"all depths 0: list order", 0, 0, kBlue},
        {"equal depths not 0: list order", 3, 3, kBlue},
    };
    int red = AddObject(10, 10, {kRed});
    int blue = AddObject(10, 10, {kBlue});
    int r = AddRoom(30, 30, 1);
    for (const Case& c : cases) {
        Enter(r);
        Place(red, 5, 5, c.first_depth);
        Place(blue, 8, 8, c.second_depth);
        DrawFrame();
        EXPECT_EQ(At(9, 9), c.on_top) << c.what;
    }
}

// 37 instances share five depths from -2.5 to 1.5, so there are many ties whose list order must
// survive. Four are hidden and three destroyed, which leaves 30 to be drawn.
TEST_F(RoomDrawTest, DepthSortIsStableOverManyInstances) {
    int obj = AddObject(2, 2, {kRed});
    // With a Drawing event every drawn instance leaves a record in DrawRuns, so the order can be
    // read even though they lie on the same spot.
    GiveDrawingEvent(obj);
    Enter(AddRoom(10, 10, 1));
    std::vector<std::pair<double, int>> expected; // depth, id of the drawn instances
    for (int i = 0; i < 37; ++i) {
        CInstance* inst = Place(obj, 0, 0, (i * 7) % 5 - 2.5);
        if (i % 9 == 4) inst->visible = false;
        if (i % 11 == 6) inst->destroyed = true;
        if (inst->visible && !inst->destroyed) expected.emplace_back(inst->image_depth, inst->id);
    }
    // The expected order: greater depth first, ties as they were placed.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    DrawFrame();
    // An ASSERT, because the loop below indexes DrawRuns up to the expected size.
    ASSERT_EQ(DrawRuns.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(DrawRuns[i].id, expected[i].second) << "position " << i;
}

TEST_F(RoomDrawTest, SpritesShowTheirFrameAndScale) {
    int obj = AddObject(5, 5, {kRed, kGreen, kBlue});
    Enter(AddRoom(60, 20, 1, 0x000000));
    CInstance* animated = Place(obj, 0, 0);
    animated->image_position = 4.7; // frame 4 mod 3 = 1
    CInstance* fixed = Place(obj, 20, 0);
    // A set image_index wins over image_position: frame 2 is blue, while position 1 would give
    // green.
    fixed->image_index = 2;
    fixed->image_position = 1;
    CInstance* scaled = Place(obj, 40.5, 2); // x rounds to 40
    // Frame 0 at twice its size: 5 by 5 pixels become 10 by 10, from 40, 2 to 50, 12.
    scaled->SetScale(2);
    // Neither the hidden nor the destroyed instance may be drawn; their red pixels would widen the
    // red box checked below.
    Place(obj, 10, 10)->visible = false;
    Place(obj, 30, 10)->destroyed = true;
    DrawFrame();
    EXPECT_EQ(BoxOf(kGreen), (TRect{0, 0, 5, 5}));
    EXPECT_EQ(BoxOf(kBlue), (TRect{20, 0, 25, 5}));
    EXPECT_EQ(BoxOf(kRed), (TRect{40, 2, 50, 12}));
    // One corner pixel of the sprite is transparent and covers 2 by 2 pixels at this scale.
    EXPECT_EQ(CountOf(kRed), 100 - 4); // less the scaled transparent corner
}

// An instance with a Drawing event is not drawn by its sprite, so no red appears, while the one
// without an event still shows blue.
TEST_F(RoomDrawTest, DrawingEventsReplaceTheSpriteOncePerShownView) {
    int drawn = AddObject(10, 10, {kRed});
    int sprite = AddObject(10, 10, {kBlue});
    GiveDrawingEvent(drawn);
    int plain = AddRoom(40, 40, 1);
    int two_views = AddRoom(40, 40, 1);
    Room(two_views).views_used = 1;
    Room(two_views).views[0] = RRoomView{1, 0, 0, 20, 20, 0, 0, 0, 0, 0};
    Room(two_views).views[1] = RRoomView{1, 20, 0, 20, 20, 0, 0, 0, 0, 0};
    // This view is switched off, so the event must not run for it.
    Room(two_views).views[3] = RRoomView{0, 0, 20, 20, 20, 0, 0, 0, 0, 0};

    Enter(plain);
    Place(drawn, 0, 0);
    Place(sprite, 20, 20);
    DrawFrame();
    ASSERT_EQ(DrawRuns.size(), 1u);
    // A room without views counts as view 1.
    EXPECT_EQ(DrawRuns[0].view, 1);
    EXPECT_EQ(DrawRuns[0].event, "Drawing event");
    EXPECT_EQ(CountOf(kRed), 0);
    EXPECT_GT(CountOf(kBlue), 0);

    DrawRuns.clear();
    Enter(two_views);
    Place(drawn, 0, 0);
    DrawFrame();
    ASSERT_EQ(DrawRuns.size(), 2u);
    EXPECT_EQ(DrawRuns[0].view, 1);
    EXPECT_EQ(DrawRuns[1].view, 2);
}

// The event asks for a redraw while the frame is being drawn. That request must not start a second
// frame, or the event would run again inside itself.
TEST_F(RoomDrawTest, RedrawFromADrawingEventDoesNotDrawTheFrameInsideItself) {
    int obj = AddObject(4, 4, {kRed});
    GiveDrawingEvent(obj);
    Enter(AddRoom(10, 10, 1));
    Place(obj, 0, 0);
    RedrawInside = true;
    DrawFrame();
    EXPECT_EQ(DrawRuns.size(), 1u);
    EXPECT_TRUE(RecordedDialogs().empty());
    DrawFrame(); // the next frame is drawn as usual
    EXPECT_EQ(DrawRuns.size(), 2u);
}

// A window shows the room's name and, if wanted, the score. Full screen and exclusive mode leave
// the name out, so without the score the caption is empty.
TEST_F(RoomDrawTest, CaptionShowsRoomNameAndScore) {
    struct Case {
        bool full_screen, exclusive, showscore;
        const char* caption;
    } cases[] = {
        {false, false, true, " Hall   Puntos:-15"}, {false, false, false, " Hall"},
        {true, false, true, " Puntos:-15 "},        {true, false, false, ""},
        {false, true, true, " Puntos:-15 "},
    };
    int r = AddRoom(10, 10, 1);
    Room(r).name = "Hall";
    Enter(r);
    RunState.score = -15;
    for (const Case& c : cases) {
        SetFullScreen(c.full_screen);
        // The caption depends on the mode, so the case is pointless if the switch did not happen.
        ASSERT_EQ(IsFullScreen(), c.full_screen);
        Settings.exclusive = c.exclusive;
        RunState.showscore = c.showscore;
        DrawFrame();
        EXPECT_EQ(Caption(), c.caption);
    }
}

// Drawing a frame uses up the transition: its kind goes back to 0 while the steps stay. Game code
// can therefore ask for another one by setting only the kind.
TEST_F(RoomDrawTest, TransitionIsShownOnceThenCleared) {
    int r = AddRoom(10, 10, 1, kGreen);
    Room(r).transition_kind = 3;
    Room(r).transition_time = 0;
    Room(r).transition_steps = 4;
    Enter(r);
    EXPECT_EQ(RoomDisplay.transition, 3);
    DrawFrame();
    EXPECT_EQ(RoomDisplay.transition, 0);
    EXPECT_EQ(RoomDisplay.transition_steps, 4);
    RoomDisplay.transition = 5; // set by game code during a step
    DrawFrame();
    EXPECT_EQ(RoomDisplay.transition, 0);
    // Read from the screen, not the back buffer, so it shows that the transition ended with the
    // full room picture.
    EXPECT_EQ(ReadScreen().At(5, 5), ColorToPixel(kGreen));
}

// Without the setting, entering a room leaves the sprite built. With it, entering drops the
// surfaces and the first draw builds them again.
TEST_F(RoomDrawTest, DiscardVideoReleasesSpriteSurfacesAtRoomStart) {
    int obj = AddObject(4, 4, {kRed});
    int r = AddRoom(10, 10, 1);
    Enter(r);
    EXPECT_TRUE(Sprite(obj)->built);
    Settings.discardvideo = true;
    Enter(r);
    EXPECT_FALSE(Sprite(obj)->built);
    Place(obj, 0, 0);
    DrawFrame(); // rebuilt when drawn
    EXPECT_TRUE(Sprite(obj)->built);
    EXPECT_EQ(At(1, 0), kRed);
}

// Only one room exists, so 7 is unknown. The set-up must leave the back buffer of the previous
// room in place, and a frame must still run to its end.
TEST_F(RoomDrawTest, AnUnknownRoomSetsNothingUp) {
    Enter(AddRoom(10, 10, 1));
    RunState.room = 7;
    SetUpRoomDisplay();
    EXPECT_EQ(BackBuffer().width, 10);
    DrawFrame(); // no background to draw, no crash
    EXPECT_EQ(RoomDisplay.transition, 0);
}
