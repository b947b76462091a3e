// Room backgrounds on the back buffer: plain colour, gradient bands, pictures once, stretched
// and tiled with the scroll offsets, small pictures in sprite 0 and large ones as bitmaps.
#include "RoomDrawFixture.h"
#include "platform/Dialogs.h"

namespace {

// a mod b in 0..b-1 for any a.
int Mod(int a, int b) {
    // In C++ the remainder takes the sign of a, so -3 % 8 is -3; adding 8 gives 5. The second
    // remainder brings results that were not negative back into range: 8 gives 0 + 8, then 0. b
    // must be positive.
    return ((a % b) + b) % b;
}

} // namespace

TEST(GradientColorTest, MixesEachChannelAndRoundsHalvesToEven) {
    struct Case {
        int32_t c2, c1;
        double p;
        int32_t expected;
    } cases[] = {
        {0xFFFFFF, 0x000000, 0, 0x000000},    {0xFFFFFF, 0x000000, 100, 0xFFFFFF},
        {0x0000FF, 0x000000, 50, 0x000080},   // 127.5 goes to 128
        {0x000005, 0x000000, 50, 0x000002},   // 2.5 goes to 2
        {0x00FF00, 0xFF0000, 25, 0xBF4000},   // green 63.75, blue 191.25: no carry between bytes
        {0x102030, 0x102030, 37.5, 0x102030}, // one colour stays itself
    };
    for (const Case& c : cases)
        EXPECT_EQ(GradientColor(c.c2, c.c1, c.p), c.expected) << c.p << " " << c.c2;
}

// 4 by 3 cells of 10 pixels make a back buffer of 40 by 30.
TEST_F(RoomDrawTest, PlainColourFillsTheRoomSizedBackBuffer) {
    Enter(AddRoom(4, 3, 10, kGreen));
    DrawFrame();
    EXPECT_EQ(BackBuffer().width, 40);
    EXPECT_EQ(BackBuffer().height, 30);
    EXPECT_EQ(CountOf(kGreen), 40 * 30);
}

// Bands of extent div 8 in the direction of the gradient; band b starts at b * extent div n.
TEST_F(RoomDrawTest, GradientBandsRunFromTheFirstColourToTheSecond) {
    // A length of 640 divides evenly into 80 bands of 8 pixels. 100 does not: 100 / 8 gives 12
    // bands starting at 0, 8, 16, 25, 33 and so on, some 8 and some 9 pixels wide.
    struct Case {
        int direction;
        int extent; // room length along the gradient
    } cases[] = {{0, 640}, {1, 640}, {0, 100}, {1, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " extent " << c.extent);
        // Rooms are numbered from 1 in the order of adding, so the next number is the count plus
        // one.
        int n = RoomList.Count() + 1;
        int r = c.direction == 0 ? AddRoom(c.extent, 4, 1, 0x000000) : AddRoom(4, c.extent, 1);
        Room(r).background_kind = 2;
        Room(r).gradient_direction = c.direction;
        Room(r).back_color = 0x000000;
        Room(r).back_color2 = 0xFFFFFF;
        ASSERT_EQ(r, n);
        Enter(r);
        DrawFrame();
        int bands = c.extent / 8;
        for (int pos = 0; pos < c.extent; ++pos) {
            // Finds the last band that starts at or before pos. With 12 bands over 100 pixels, pos
            // 25 gives band 3, since 3 * 100 / 12 is 25 and band 4 starts at 33. It stops at the
            // last band, because the next start would be the extent itself.
            int band = 0;
            while ((band + 1) * c.extent / bands <= pos) ++band;
            // The percentage stops short of 100: the last of 12 bands is mixed at 11 / 12, about
            // 91.7, so the second colour itself is not reached.
            int32_t want = GradientColor(0xFFFFFF, 0x000000, band * 100.0 / bands);
            int x = c.direction == 0 ? pos : 2, y = c.direction == 0 ? 2 : pos;
            ASSERT_EQ(At(x, y), want) << "at " << pos << ", band " << band;
        }
        EXPECT_EQ(At(0, 0), 0x000000); // band 0 is the first colour itself
    }
}

// 5 / 8 is 0 in whole numbers, so the number of bands must be raised to one; a count of 0 would
// leave no band to draw. That single band has the first colour on all 25 pixels.
TEST_F(RoomDrawTest, GradientOfARoomShorterThanABandIsOneBand) {
    for (int direction : {0, 1}) {
        int r = AddRoom(5, 5, 1, kBlue);
        Room(r).background_kind = 2;
        Room(r).gradient_direction = direction;
        Room(r).back_color2 = kRed;
        Enter(r);
        DrawFrame();
        EXPECT_EQ(CountOf(kBlue), 25) << "direction " << direction;
    }
}

// Mode 3 draws the picture once. It fits a sprite, so it goes into sprite 0 and there is no
// separate room picture.
TEST_F(RoomDrawTest, PictureOnceIsDrawnAtTheRoomOrigin) {
    int r = AddRoom(20, 20, 1, kGreen);
    UsePicture(r, CodedTile(8, 8), 3);
    Enter(r);
    DrawFrame();
    ASSERT_EQ(RoomPicture(), nullptr);
    ASSERT_EQ(Sprite(0)->count, 1);
    EXPECT_EQ(RoomDisplay.picture_width, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(At(x, y), CodedColor(x, y));
    // The room is 20 wide and the picture 8, so a tiled picture would show this colour more than
    // once.
    EXPECT_EQ(CountOf(CodedColor(0, 0)), 1); // not tiled
}

// Mode 1 scales the 2 by 2 picture to the room's 10 by 6 pixels, so one source pixel covers 5 by
// 3. The display's picture size is the stretched size, not the file's.
TEST_F(RoomDrawTest, StretchedPictureCoversTheRoom) {
    TBitmap picture(2, 2);
    picture.Set(0, 0, ColorToPixel(kRed));
    picture.Set(1, 0, ColorToPixel(kGreen));
    picture.Set(0, 1, ColorToPixel(kBlue));
    picture.Set(1, 1, ColorToPixel(kWhiteColor));
    int r = AddRoom(5, 3, 2, 0x000000);
    UsePicture(r, picture, 1);
    Enter(r);
    DrawFrame();
    EXPECT_EQ(RoomDisplay.picture_width, 10);
    EXPECT_EQ(RoomDisplay.picture_height, 6);
    EXPECT_EQ(BoxOf(kRed), (TRect{0, 0, 5, 3}));
    EXPECT_EQ(BoxOf(kGreen), (TRect{5, 0, 10, 3}));
    EXPECT_EQ(BoxOf(kBlue), (TRect{0, 3, 5, 6}));
    EXPECT_EQ(BoxOf(kWhiteColor), (TRect{5, 3, 10, 6}));
}

// Tiles start at the scroll offset reduced to one tile at or left of (above) 0: with back_x
// 40 and 32-pixel tiles the first column is at -24.
TEST_F(RoomDrawTest, TilesFollowTheScrollOffsets) {
    const int pw = 32, ph = 8;
    // x0 and y0 are where the first tile starts. -40 moves up by one tile to -8, and 5 with tiles
    // 8 high gives -3. 30.5 rounds to 30 and gives -2. Subtracting the start turns a room position
    // into one inside the tile: with x0 at -24, pixel 0 shows column 24.
    struct Case {
        double back_x, back_y;
        int x0, y0;
    } cases[] = {{0, 0, 0, 0}, {40, -3, -24, -3}, {-40, 5, -8, -3}, {30.5, 8, -2, 0}};
    // Neither side of the room is a whole number of tiles, so cut-off tiles at the right and
    // bottom are checked too.
    int r = AddRoom(50, 20, 1, kGreen);
    UsePicture(r, CodedTile(pw, ph), 0);
    Enter(r);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "back_x " << c.back_x << " back_y " << c.back_y);
        RoomDisplay.back_x = c.back_x;
        RoomDisplay.back_y = c.back_y;
        DrawFrame();
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ(At(x, y), CodedColor(Mod(x - c.x0, pw), Mod(y - c.y0, ph)))
                    << "at " << x << ", " << y;
    }
}

// Mode 0 tiles without moving and ignores the room's speeds; mode 2 takes them. Two steps of 40
// and -2 give offsets of 80 and -4.
TEST_F(RoomDrawTest, OnlyScrollingPicturesTakeTheRoomsSpeeds) {
    for (int mode : {0, 2}) {
        int r = AddRoom(40, 8, 1);
        UsePicture(r, CodedTile(32, 8), mode);
        Room(r).back_hspeed = 40;
        Room(r).back_vspeed = -2;
        Enter(r);
        ScrollBackground();
        ScrollBackground();
        EXPECT_EQ(RoomDisplay.back_x, mode == 2 ? 80 : 0);
        EXPECT_EQ(RoomDisplay.back_y, mode == 2 ? -4 : 0);
        DrawFrame();
        int x0 = mode == 2 ? -16 : 0; // 80 - 2 * 32 = 16 > 0, so 16 - 32
        int y0 = mode == 2 ? -4 : 0;
        // When scrolling, the corner shows the tile's pixel 16, 4; in mode 0 it shows 0, 0.
        EXPECT_EQ(At(0, 0), CodedColor(Mod(-x0, 32), Mod(-y0, 8))) << "mode " << mode;
    }
}

// The tiles must be laid out from the room's origin, not from the view's edge. 3001 is not a
// multiple of 24, so starting at the view's edge would show.
TEST_F(RoomDrawTest, TilesLineUpInAViewFarIntoALargeRoom) {
    int r = AddRoom(5000, 40, 1);
    UsePicture(r, CodedTile(24, 10), 0);
    CRoom& room = Room(r);
    room.views_used = 1;
    room.views[0] = RRoomView{1, 0, 0, 100, 40, 3001, 0, 0, 0, 0};
    Enter(r);
    RoomDisplay.back_x = 7;
    DrawFrame();
    ASSERT_EQ(BackBuffer().width, 100);
    // The first pixel of the view shows tile column 18: 3001 + 17 is 3018, which is 18 more than
    // 125 tiles of 24.
    const int x0 = 7 - 24;
    for (int x = 0; x < 100; ++x)
        ASSERT_EQ(At(x, 5), CodedColor(Mod(3001 + x - x0, 24), 5)) << "at " << x;
}

// 800 by 600 is the largest picture kept in sprite 0; one pixel more on either side sends it to
// the bitmap. The drawn result must be the same both ways.
TEST_F(RoomDrawTest, PicturesLargerThanASpriteAreDrawnAsBitmaps) {
    struct Case {
        int w, h;
        bool large;
    } cases[] = {{800, 600, false}, {801, 4, true}, {10, 601, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        int r = AddRoom(40, 20, 1);
        UsePicture(r, CodedTile(c.w, c.h), 2);
        Enter(r);
        RoomDisplay.back_x = 5;
        DrawFrame();
        EXPECT_EQ(RoomPicture() != nullptr, c.large);
        EXPECT_EQ(Sprite(0)->count, c.large ? 0 : 1);
        // The first tile starts left of the room, so pixel 0 shows column 795 of an 800 wide
        // picture.
        const int x0 = 5 - c.w;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(At(x, y), CodedColor(Mod(x - x0, c.w), Mod(y, c.h)))
                    << "at " << x << ", " << y;
    }
    // The last case left a large picture loaded, so there is one to release.
    ReleaseRoomPicture();
    EXPECT_EQ(RoomPicture(), nullptr);
}

// The file has the BM mark but ends long before a full bitmap header. The room keeps its colour,
// the picture size is 0 and the player sees no message.
TEST_F(RoomDrawTest, UnreadablePictureLeavesAPlainColourRoom) {
    int r = AddRoom(6, 4, 1, kBlue);
    CRoom& room = Room(r);
    room.background_kind = 1;
    room.image_file = WriteFile("broken.bmp", {'B', 'M', 1, 2, 3});
    for (int mode : {0, 1, 3}) {
        room.image_mode = mode;
        Enter(r);
        DrawFrame();
        EXPECT_EQ(RoomDisplay.picture_width, 0);
        EXPECT_EQ(CountOf(kBlue), 24) << "mode " << mode;
    }
    EXPECT_TRUE(RecordedDialogs().empty());
}

// Sprite 0 is shared by the rooms, so entering a room has to clear what the last one left. Room
// b's picture is 900 wide and goes to the bitmap, which must empty the sprite; room c has no
// picture, which must drop the bitmap as well.
TEST_F(RoomDrawTest, NextRoomWithoutPictureEmptiesSpriteZero) {
    int a = AddRoom(40, 20, 1);
    UsePicture(a, CodedTile(8, 8), 0);
    int b = AddRoom(10, 10, 1);
    UsePicture(b, CodedTile(900, 2), 0);
    int c = AddRoom(10, 10, 1, kRed);
    Enter(a);
    EXPECT_EQ(Sprite(0)->count, 1);
    Enter(b);
    EXPECT_EQ(Sprite(0)->count, 0);
    EXPECT_NE(RoomPicture(), nullptr);
    Enter(c);
    EXPECT_EQ(Sprite(0)->count, 0);
    EXPECT_EQ(RoomPicture(), nullptr);
    DrawFrame();
    EXPECT_EQ(CountOf(kRed), 100);
}
