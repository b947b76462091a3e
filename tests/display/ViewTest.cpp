// Views, offsets, the display rectangle and the mouse in room coordinates.
#include "DisplayFixture.h"

TEST_F(DisplayTest, ViewsSetTheClipAndTheOffset) {
    Open(100, 100);
    // After a new back buffer only view 0 is enabled and selected.
    EXPECT_TRUE(View(0).enabled);
    EXPECT_EQ(View(0).port, (TRect{0, 0, 100, 100}));
    EXPECT_FALSE(View(1).enabled);
    SetView(2, 50, 10, 30, 20, 500, 600);
    SelectView(2);
    EXPECT_EQ(SelectedView(), 2);
    // Room (500, 600) is the port's top-left; everything is clipped to the port.
    DrawRectangle(490, 590, 1000, 1000);
    EXPECT_EQ(InkBox(), (TRect{50, 10, 80, 30}));
    EXPECT_EQ(At(50, 10), 0xFFFFFF);
    // Disabled or out-of-range views cannot be selected; the selection stays.
    DisableView(3);
    SelectView(3);
    SelectView(33);
    SelectView(-1);
    SetView(33, 0, 0, 10, 10, 0, 0);
    EXPECT_EQ(SelectedView(), 2);
    EXPECT_EQ(&View(33), &View(0)); // out of range reads view 0
    EXPECT_EQ(View(0).port, (TRect{0, 0, 100, 100}));
    // A new back buffer disables the views again.
    ResizeBackBuffer(120, 100);
    EXPECT_FALSE(View(2).enabled);
    EXPECT_EQ(SelectedView(), 0);
}

TEST_F(DisplayTest, TheMouseMapsThroughTheHighestViewUnderIt) {
    Open(200, 100);
    SetView(1, 0, 0, 100, 100, 1000, 2000);
    SetView(2, 100, 0, 100, 100, 3000, 4000);
    SetView(7, 150, 50, 50, 50, 0, 0);
    struct Case {
        int x, y, room_x, room_y;
    };
    const Case cases[] = {
        {10, 20, 1010, 2020},  // view 1
        {120, 20, 3020, 4020}, // view 2
        {100, 20, 3000, 4020}, // the shared edge belongs to the higher view
        {160, 60, 10, 10},     // view 7 lies over view 2
        {150, 50, 0, 0},       // view 7's corner
        {250, 20, 1250, 2020}, // under no view: view 1's position and port
    };
    for (const Case& c : cases) {
        ScriptMouseMove(c.x, c.y);
        EXPECT_EQ(MouseX(), c.room_x) << c.x << "," << c.y;
        EXPECT_EQ(MouseY(), c.room_y) << c.x << "," << c.y;
    }
}

TEST_F(DisplayTest, ScaledFullScreenCentresTheFrameAndMapsTheMouse) {
    // The dummy screen is 1024 x 768: a 320 x 240 frame is shown 3.2 times larger.
    ASSERT_TRUE(OpenDisplay(false, 800, 16, 16, 16, true, true));
    ResizeBackBuffer(320, 240);
    EXPECT_EQ(ClientWidth(), 1024);
    EXPECT_EQ(DisplayRect(), (TRect{0, 0, 1024, 768}));
    SetView(1, 0, 0, 320, 240, 0, 0);
    ScriptMouseMove(512, 384);
    EXPECT_EQ(MouseX(), 160);
    EXPECT_EQ(MouseY(), 120);
    // Without scaling the frame keeps its size in the middle of the screen.
    ResetDisplay();
    ResetHeadless();
    ASSERT_TRUE(OpenDisplay(false, 800, 16, 16, 16, false, true));
    ResizeBackBuffer(320, 240);
    EXPECT_EQ(DisplayRect(), (TRect{352, 264, 672, 504}));
    SetView(1, 0, 0, 320, 240, 0, 0);
    ScriptMouseMove(352 + 5, 264 + 7);
    EXPECT_EQ(MouseX(), 5);
    EXPECT_EQ(MouseY(), 7);
}
