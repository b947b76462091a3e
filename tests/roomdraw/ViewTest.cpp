// Views: the back buffer that holds the ports, what each port shows, views that follow an
// object and stay inside the room.
#include "RoomDrawFixture.h"

namespace {

RRoomView MakeView(int visible, int l, int t, int w, int h, int x = 0, int y = 0, int border = 0,
                   int object = 0) {
    return RRoomView{visible, l, t, w, h, x, y, border, border, object};
}

} // namespace

TEST_F(RoomDrawTest, BackBufferHoldsEveryPortShownOrNot) {
    int r = AddRoom(30, 30, 10);
    Room(r).views_used = 1;
    Room(r).views[0] = MakeView(1, 0, 0, 10, 5);
    Room(r).views[2] = MakeView(0, 20, 0, 5, 20); // hidden, still counted
    Enter(r);
    EXPECT_EQ(BackBuffer().width, 250);
    EXPECT_EQ(BackBuffer().height, 200);

    int whole = AddRoom(7, 3, 10);
    Room(whole).views[0] = MakeView(1, 0, 0, 1, 1); // ignored without views
    Enter(whole);
    EXPECT_EQ(BackBuffer().width, 70);
    EXPECT_EQ(BackBuffer().height, 30);
}

// Room 200 x 100: view 1 shows its left half in the top port, view 2 its right half in the
// bottom port; the hidden view 3 keeps its port black.
TEST_F(RoomDrawTest, EachShownViewDrawsItsPartOfTheRoomIntoItsPort) {
    int r = AddRoom(20, 10, 10);
    Room(r).views_used = 1;
    Room(r).views[0] = MakeView(1, 0, 0, 10, 10, 0, 0);
    Room(r).views[1] = MakeView(1, 0, 10, 10, 10, 10, 0);
    Room(r).views[2] = MakeView(0, 10, 0, 5, 5);
    int red = AddObject(10, 10, {kRed});
    int blue = AddObject(10, 10, {kBlue});
    Enter(r);
    Place(red, 150, 20);
    Place(blue, 30, 60);
    DrawFrame();
    ASSERT_EQ(BackBuffer().width, 150);
    ASSERT_EQ(BackBuffer().height, 200);
    EXPECT_EQ(BoxOf(kBlue), (TRect{30, 60, 40, 70}));
    EXPECT_EQ(BoxOf(kRed), (TRect{50, 120, 60, 130}));
    EXPECT_EQ(BoxOf(kWhiteColor), (TRect{0, 0, 100, 200}));
    EXPECT_EQ(CountOf(0x000000), 50 * 200); // beside the ports: cleared, never drawn
}

TEST_F(RoomDrawTest, FollowingViewsKeepTheBordersAndStayInTheRoom) {
    struct Case {
        const char* what;
        int view_w;
        double start_x;
        std::vector<double> xs; // the followed instances, in list order
        double expected;
    } cases[] = {
        {"near the left edge: clamped to 0, not -54", 400, 0, {10}, 0},
        {"near the right edge of the view", 400, 0, {350}, 350 + 32 + 64 - 400},
        {"inside the borders: the view stays", 400, 100, {300}, 100},
        {"beyond the room's right edge: clamped", 400, 0, {990}, 1000 - 400},
        {"the later instance wins", 400, 200, {10, 700}, 700 + 32 + 64 - 400},
        {"a view wider than the room", 1200, 0, {500}, -200},
    };
    int obj = AddObject(32, 16, {kRed});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int r = AddRoom(1000, 500, 1);
        Room(r).views_used = 1;
        Room(r).views[0] = MakeView(1, 0, 0, c.view_w, 100, 0, 0, 64, obj);
        Enter(r);
        DisplayView(1).x = c.start_x;
        for (double x : c.xs) Place(obj, x, 200);
        DrawFrame();
        EXPECT_EQ(DisplayView(1).x, c.expected);
        EXPECT_EQ(View(1).view_x, int(c.expected));
        // y: 200 - 64 = 136 is above the view top 0, and 200 + 16 + 64 - 100 = 180 is needed.
        EXPECT_EQ(DisplayView(1).y, 180);
    }
}

TEST_F(RoomDrawTest, ViewsFollowOnlyLiveInstancesOfTheirObject) {
    int followed = AddObject(10, 10, {kRed});
    int other = AddObject(10, 10, {kBlue});
    int r = AddRoom(1000, 100, 1);
    Room(r).views_used = 1;
    Room(r).views[0] = MakeView(1, 0, 0, 100, 100, 0, 0, 0, followed);
    Room(r).views[1] = MakeView(1, 100, 0, 100, 100, 0, 0, 0, 99); // no such object
    Enter(r);
    Place(other, 800, 0);
    Place(followed, 600, 0)->destroyed = true;
    DrawFrame();
    EXPECT_EQ(DisplayView(1).x, 0);
    EXPECT_EQ(DisplayView(2).x, 0);
    Place(followed, 300, 0);
    DrawFrame();
    EXPECT_EQ(DisplayView(1).x, 300 + 10 - 100);
}

TEST_F(RoomDrawTest, ViewPositionsAreRoundedHalfToEven) {
    int r = AddRoom(100, 100, 1, kGreen);
    Room(r).views_used = 1;
    Room(r).views[0] = MakeView(1, 0, 0, 50, 50);
    int red = AddObject(4, 4, {kRed});
    Enter(r);
    Place(red, 10, 10);
    DisplayView(1).x = 2.5; // shows from x = 2
    DisplayView(1).y = 3.5; // shows from y = 4
    DrawFrame();
    EXPECT_EQ(BoxOf(kRed), (TRect{8, 6, 12, 10}));
}

// Views 2 to 4 of a room with views must not keep mapping the mouse in a room without them.
TEST_F(RoomDrawTest, ARoomWithoutViewsLeavesOnlyViewOneEnabled) {
    int with_views = AddRoom(20, 10, 10);
    Room(with_views).views_used = 1;
    Room(with_views).views[0] = MakeView(1, 0, 0, 10, 10, 0, 0);
    Room(with_views).views[1] = MakeView(1, 10, 0, 10, 10, 5, 0);
    int plain = AddRoom(20, 10, 10);
    Enter(with_views);
    DrawFrame();
    ASSERT_TRUE(View(2).enabled);
    SetScriptedMousePosition(150, 20);
    EXPECT_EQ(MouseX(), 150 - 100 + 50);
    Enter(plain);
    DrawFrame();
    EXPECT_TRUE(View(1).enabled);
    EXPECT_FALSE(View(2).enabled);
    EXPECT_EQ(MouseX(), 150);
}
