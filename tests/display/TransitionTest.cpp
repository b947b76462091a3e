// Presenting the back buffer: directly, through the thirteen transitions, and the caption.
#include "DisplayFixture.h"

namespace {

// These are bitmap pixels with red in the high byte. Drawing calls get the value PixelToColor
// makes of them, while screen checks compare them directly.
constexpr uint32_t kRedPixel = 0xFF0000;
constexpr uint32_t kBluePixel = 0x0000FF;
constexpr uint32_t kGreenPixel = 0x00FF00;

// Paints the back buffer only. The screen keeps its former picture until Present, so a test can
// tell the old frame from the new by colour.
void FillBuffer(uint32_t pixel) {
    BeginFrame(false);
    FillView(PixelToColor(pixel));
}

uint32_t ScreenAt(const TBitmap& screen, int x, int y) {
    return screen.At(x, y) & 0xFFFFFF;
}

// The bounding box of one colour on the screen.
TRect ScreenBox(const TBitmap& screen, uint32_t pixel) {
    // The box starts inside out, so the first match sets all four edges: a lone pixel at (5, 4)
    // gives {5, 4, 6, 5}. An absent colour leaves {width, height, 0, 0}. Gaps inside the box go
    // unnoticed.
    TRect box{screen.width, screen.height, 0, 0};
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            if (ScreenAt(screen, x, y) == pixel) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

} // namespace

TEST(Transitions, StepRectanglesFollowTheTable) {
    // A 100 x 50 back buffer shown at (10, 20) twice its size; 4 steps.
    const TRect display{10, 20, 210, 120};
    struct Case {
        int kind, s;
        TRect source, dest;
        TRect move_source = {};
        int move_dx = 0, move_dy = 0;
    };
    // Source and destination edges are rounded separately. In kind 3 step 1 the source top 50 / 4
    // = 12.5 becomes 12, yet the destination top is 20 + 100 / 4 = 45, not 20 + 2 * 12 = 44.
    const Case cases[] = {
        {1, 1, {25, 0, 50, 50}, {60, 20, 110, 120}},
        {2, 0, {75, 0, 100, 50}, {160, 20, 210, 120}},
        {3, 1, {0, 12, 100, 25}, {10, 45, 210, 70}}, // 12.5 rounds to even
        {4, 0, {0, 38, 100, 50}, {10, 95, 210, 120}},
        {5, 0, {50, 25, 50, 25}, {110, 70, 110, 70}}, // nothing yet
        {5, 2, {25, 12, 75, 38}, {60, 45, 160, 95}},
        {6, 0, {75, 0, 100, 50}, {10, 20, 60, 120}},
        {7, 1, {0, 0, 50, 50}, {110, 20, 210, 120}},
        {8, 3, {0, 0, 100, 50}, {10, 20, 210, 120}},
        {9, 0, {0, 0, 100, 12}, {10, 95, 210, 120}},
        {10, 0, {75, 0, 100, 50}, {10, 20, 60, 120}, {10, 20, 160, 120}, 50, 0},
        {11, 1, {25, 0, 50, 50}, {160, 20, 210, 120}, {60, 20, 210, 120}, -50, 0},
        {12, 0, {0, 38, 100, 50}, {10, 20, 210, 45}, {10, 20, 210, 95}, 0, 25},
        {13, 3, {0, 38, 100, 50}, {10, 95, 210, 120}, {10, 45, 210, 120}, 0, -25},
    };
    for (const Case& c : cases) {
        TTransitionStep t = TransitionStep(c.kind, c.s, 4, 100, 50, display);
        EXPECT_EQ(t.source, c.source) << "kind " << c.kind << " step " << c.s;
        EXPECT_EQ(t.dest, c.dest) << "kind " << c.kind << " step " << c.s;
        EXPECT_EQ(t.moves, c.kind >= 10) << "kind " << c.kind;
        // Rows below kind 10 leave the move fields at zero, and nothing compares them.
        if (!t.moves) continue;
        EXPECT_EQ(t.move_source, c.move_source) << "kind " << c.kind;
        EXPECT_EQ(t.move_dx, c.move_dx) << "kind " << c.kind;
        EXPECT_EQ(t.move_dy, c.move_dy) << "kind " << c.kind;
    }
}

TEST_F(DisplayTest, GrowingFromTheCentreEndsAtNinetyPercentUntilTheNextPresent) {
    Open(100, 80);
    FillBuffer(kBluePixel);
    Present(0, 0, 0);
    FillBuffer(kRedPixel);
    // Steps count from 0, so the last of ten is step 9: 90 x 72 of the 100 x 80 frame, centred,
    // hence 5 to 95 across and 4 to 76 down.
    Present(5, 100, 10);
    TBitmap screen = ReadScreen();
    EXPECT_EQ(ScreenBox(screen, kRedPixel), (TRect{5, 4, 95, 76}));
    EXPECT_EQ(ScreenAt(screen, 0, 0), kBluePixel);
    Present(0, 0, 0);
    EXPECT_EQ(ScreenBox(ReadScreen(), kRedPixel), (TRect{0, 0, 100, 80}));
}

TEST_F(DisplayTest, PushingShiftsTheOldPictureAndEndsWithTheNewFrame) {
    Open(100, 80);
    FillBuffer(kBluePixel);
    Present(0, 0, 0);
    FillBuffer(kGreenPixel);
    FillRect(TRect{50, 0, 100, 80}, PixelToColor(kRedPixel));
    // Step 0 puts the red half, source columns 50 to 100, at the left. Step 1 moves it 50 pixels
    // right and fills the left with green. Without the move the right half would stay blue.
    Present(10, 0, 2);
    TBitmap screen = ReadScreen();
    EXPECT_EQ(ScreenBox(screen, kGreenPixel), (TRect{0, 0, 50, 80}));
    EXPECT_EQ(ScreenBox(screen, kRedPixel), (TRect{50, 0, 100, 80}));
    // Strips from the right, four of them, leave the whole new frame.
    FillBuffer(kBluePixel);
    Present(2, 0, 4);
    EXPECT_EQ(ScreenBox(ReadScreen(), kBluePixel), (TRect{0, 0, 100, 80}));
}

TEST_F(DisplayTest, OtherKindsAndNoStepsShowNothing) {
    Open(100, 80);
    FillBuffer(kBluePixel);
    Present(0, 0, 0);
    FillBuffer(kRedPixel);
    // Kind 0 presents directly and 1 to 13 are the transitions; these lie outside both. The two
    // calls after the loop use valid kinds with a zero or negative step count.
    for (int kind : {14, -1, 1000}) Present(kind, 50, 3);
    Present(1, 50, 0);
    Present(3, -50, -2);
    EXPECT_EQ(ScreenBox(ReadScreen(), kBluePixel), (TRect{0, 0, 100, 80}));
    // A transition never advances the game's clock.
    EXPECT_EQ(ClockTicks(), 0);
}

TEST_F(DisplayTest, FullScreenDrawsTheCaptionIntoTheFrame) {
    ASSERT_TRUE(OpenDisplay(false, 800, 16, 16, 16, false, true));
    ResizeBackBuffer(200, 100);
    SetCaption(" Puntos:120 ");
    Present(0, 0, 0);
    TRect caption = BoxOf(0xFFFFFF);
    EXPECT_EQ(caption.left, 0);
    EXPECT_EQ(caption.top, 0);
    EXPECT_GT(caption.right, 30);
    int ink = 0; // the text, dark on the white ground
    for (int y = caption.top; y < caption.bottom; ++y)
        for (int x = caption.left; x < caption.right; ++x) ink += (At(x, y) & 0xFF) < 0x80;
    EXPECT_GT(ink, 30);
    // The frame is shown centred on the 1024 x 768 screen.
    EXPECT_EQ(ScreenAt(ReadScreen(), 412, 334), 0xFFFFFFu);
    // In a window the caption stays in the title bar.
    SetFullScreen(false);
    BeginFrame(true);
    Present(0, 0, 0);
    // The whole 200 x 100 frame must be colour 0, so even one caption pixel drawn into it fails
    // the test.
    EXPECT_EQ(CountOf(0), 200 * 100);
}
