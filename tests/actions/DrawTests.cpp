// Drawing an object's image, once and tiled over the room, and the text actions, on a headless
// display.
#include <algorithm>

#include "ActionWorld.h"
#include "images/BmpBuilder.h"
#include "platform/Clock.h"
#include "presentation/Display.h"
#include "presentation/RoomDraw.h"
#include "resources/ImageClass.h"
#include "resources/RoomClass.h"

namespace {

constexpr uint32_t kRed = 0xFF0000; // pixels
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kGreen = 0x00FF00;
// Game colours hold red in the low byte, the reverse of the pixel constants above. BackBufferColor
// is compared with these.
constexpr int32_t kRedColor = 0x0000FF; // game colours
constexpr int32_t kBlueColor = 0xFF0000;
constexpr int32_t kYellowColor = 0x00FFFF;

// A 32 x 4 subimage of one colour with a red left column (its top three pixels) and the green
// key in the bottom-left corner.
std::vector<uint8_t> Frame(uint32_t fill) {
    TBitmap b(32, 4, fill);
    for (int y = 0; y < 3; ++y) b.Set(0, y, kRed);
    b.Set(0, 3, kGreen);
    return MakeBmp(b);
}

// Adds a headless 160 x 64 back buffer and a two-frame image for the ball, blue then yellow, so
// the colour of a pixel tells which frame was drawn.
class DrawTest : public ActionWorld {
protected:
    void SetUp() override {
        ActionWorld::SetUp();
        ResetDisplay();
        UseHeadlessDisplay(true);
        UseVirtualClock();
        CImage& image = ObjectList.Get(ball_)->image;
        image.width = 32;
        image.height = 4;
        image.subimages = {Frame(kBlue), Frame(kYellow)};
        image.count = 2;
        // Must come after the subimages are assigned, as the key colour is taken from them.
        image.UpdateTransparentColor();
        RunState.room_width = 5; // 160 x 64 pixels
        RunState.room_height = 2;
        ASSERT_TRUE(OpenDisplay(false, 800, 16, 16, 16, false, false));
        // Matches the room of 5 x 2 cells of 32 pixels. CountOf scans exactly this area.
        ResizeBackBuffer(160, 64);
        AddBitmapSprite(nullptr, false);
        for (int i = 1; i <= ObjectList.Count(); ++i)
            AddImageSprite(&ObjectList.Get(i)->image, true);
    }
    void TearDown() override {
        ResetDisplay();
        ResetClock();
        ActionWorld::TearDown();
    }
    static int CountOf(int32_t color) {
        int n = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 160; ++x) n += BackBufferColor(x, y) == color;
        return n;
    }
};

TEST_F(DrawTest, ObjectImageTakesFrameAndScaleFromSelf) {
    Run(self_, self_, {{1001, {"10.4", "5"}, -1, 0, ball_}});
    EXPECT_EQ(BackBufferColor(10, 5), kRedColor);
    EXPECT_EQ(BackBufferColor(11, 5), kBlueColor);
    // The key sits in the image's row 3, which lands at y = 5 + 3 = 8.
    EXPECT_EQ(BackBufferColor(10, 8), 0) << "the key is not drawn";

    self_->image_index = 3; // frame 1 of two
    self_->SetScale(2);
    Run(self_, self_, {{1001, {"0", "20"}, -1, 1, ball_}}); // at (10, 40)
    // At scale 2 the 32 x 4 image covers x 10 to 73 and y 40 to 47, and its red column is two
    // pixels wide, x 10 and 11. So 73 is the last pixel drawn and 74 stays empty.
    EXPECT_EQ(BackBufferColor(11, 40), kRedColor);
    EXPECT_EQ(BackBufferColor(12, 47), kYellowColor);
    EXPECT_EQ(BackBufferColor(73, 40), kYellowColor);
    EXPECT_EQ(BackBufferColor(74, 40), 0);
}

TEST_F(DrawTest, TiledImageIsAlignedWithThePointAndCoversTheRoom) {
    DrawObjectImageTiled(self_, self_, ball_, 10, 0);
    // Columns start at -22, 10, 42, ...; rows at -4, 0, 4, ...
    for (int x : {10, 42, 74, 106, 138}) EXPECT_EQ(BackBufferColor(x, 0), kRedColor) << x;
    // The copy that starts at -22 ends at -22 + 31 = 9, just before the next red column.
    EXPECT_EQ(BackBufferColor(9, 0), kBlueColor);
    EXPECT_EQ(BackBufferColor(159, 63), kBlueColor);
    // Five columns by 64 / 4 = 16 rows of copies, each with three red pixels.
    EXPECT_EQ(CountOf(kRedColor), 5 * 16 * 3);

    // Copies too small to cover a pixel draw nothing, and end at once.
    int blue = CountOf(kBlueColor);
    self_->SetScale(1e-9);
    DrawObjectImageTiled(self_, self_, ball_, 3, 1);
    // The back buffer was not cleared, so unchanged counts show that the second call drew nothing.
    EXPECT_EQ(CountOf(kRedColor), 5 * 16 * 3);
    EXPECT_EQ(CountOf(kBlueColor), blue);
}

TEST_F(DrawTest, TextIsDrawnInTheFontTheFontActionSet) {
    Run(self_, self_, {{1003, {"Arial#12#65535#1000"}}, {1002, {"10", "-10", "'W' + 'W'"}, -1, 1}});
    int ink = 0;
    int left = 160;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 160; ++x)
            if (BackBufferColor(x, y) != 0) {
                ++ink;
                left = std::min(left, x);
            }
    // The bounds are loose because glyph shapes depend on the font. The text starts at x = 10 + 10
    // = 20, and two pixels of overhang to the left are allowed.
    EXPECT_GT(ink, 20);
    EXPECT_GE(left, 18);
    // 65535 in the font string is 0x00FFFF, yellow as a game colour.
    EXPECT_EQ(DrawingState.font.color, kYellowColor);
}

TEST_F(DrawTest, PauseDrawsTheFrameAtOnceAndANegativeTimeDoesNotWait) {
    CRoom& room = *RoomList.Get(1);
    room.width = 5;
    room.height = 2;
    room.back_color = 0;
    SetUpRoomDisplay();
    InstanceList.Add(ball_, 50, 10);
    // Replaces the virtual clock from SetUp, so that a wait would take real time.
    UseRealClock();
    Run(self_, self_, {{521, {"-100000000"}}});
    // Nothing else in this test draws, so the ball's pixels can only come from the pause action.
    EXPECT_EQ(BackBufferColor(50, 10), kRedColor);
    EXPECT_EQ(BackBufferColor(51, 10), kBlueColor);
}

} // namespace
