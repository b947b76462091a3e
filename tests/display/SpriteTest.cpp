// Sprites: surfaces, colour keys, frames, clipping and scaling on the back buffer.
#include "DisplayFixture.h"
#include "images/BmpBuilder.h"
#include "resources/ImageClass.h"

namespace {

constexpr uint32_t kRed = 0xFF0000; // pixels
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr int32_t kRedColor = 0x0000FF; // game colours
constexpr int32_t kGreenColor = 0x00FF00;
constexpr int32_t kBlueColor = 0xFF0000;

// A w x h subimage of one colour whose bottom-left pixel is the key.
TBitmap Filled(int w, int h, uint32_t fill, uint32_t key) {
    TBitmap b(w, h, fill);
    b.Set(0, h - 1, key);
    return b;
}

// An image whose frame i is filled with colours[i], keyed by green in its bottom-left corner.
CImage MakeImage(int w, int h, const std::vector<uint32_t>& colours) {
    CImage image;
    image.width = w;
    image.height = h;
    for (uint32_t c : colours) image.subimages.push_back(MakeBmp(Filled(w, h, c, kGreen)));
    image.count = int(colours.size());
    image.transparent_color = kGreenColor;
    return image;
}

} // namespace

TEST_F(DisplayTest, FramesAreLaidOutInRowsAtMost640PixelsWide) {
    Open();
    CImage image = MakeImage(200, 100, {kRed, kRed, kRed, kRed, kBlue});
    int n = AddImageSprite(&image, true);
    const RSprite* s = Sprite(n);
    ASSERT_TRUE(s && s->built);
    EXPECT_EQ(s->columns, 3);
    EXPECT_EQ(s->surface.width, 600);
    EXPECT_EQ(s->surface.height, 200);
    // Frame 4 sits in the second row, second column; frame numbers wrap, negative ones too.
    EXPECT_EQ(s->surface.At(250, 150), kBlue);
    EXPECT_EQ(s->surface.At(50, 150), kRed);
    DrawSprite(-150, -50, n, 4);
    EXPECT_EQ(At(0, 0), kBlueColor);
    DrawSprite(-150, -50, n, 5); // frame 0
    EXPECT_EQ(At(0, 0), kRedColor);
    DrawSprite(-150, -50, n, -1); // frame 4 again
    EXPECT_EQ(At(0, 0), kBlueColor);
}

TEST_F(DisplayTest, ColourKeysComeFromTheImageOrTheBitmapsBottomLeftPixel) {
    Open();
    // An image sprite is keyed by the image's transparent colour.
    // The subimage is red, its own transparent colour (bottom-left), with a green pixel, the
    // image's transparent colour, and a blue one.
    CImage image = MakeImage(4, 4, {kRed});
    TBitmap frame(4, 4, kRed);
    frame.Set(1, 1, kGreen);
    frame.Set(2, 2, kBlue);
    image.subimages[0] = MakeBmp(frame);
    int img = AddImageSprite(&image, true);
    DrawSprite(0, 0, img, 0);
    EXPECT_EQ(At(2, 2), kBlueColor);
    EXPECT_EQ(At(1, 1), 0); // green is the colour key
    EXPECT_EQ(At(3, 3), 0); // red was the subimage's own transparent colour

    // A bitmap sprite is keyed by its own bottom-left pixel.
    TBitmap bitmap(4, 4, kBlue);
    bitmap.Set(0, 3, kRed);
    bitmap.Set(3, 0, kRed);
    int bmp = AddBitmapSprite(&bitmap, true);
    DrawSprite(10, 0, bmp, 0);
    EXPECT_EQ(At(11, 0), kBlueColor);
    EXPECT_EQ(At(13, 0), 0);
    EXPECT_EQ(At(10, 3), 0);
    // Not transparent: every pixel lands.
    int opaque = AddBitmapSprite(&bitmap, false);
    DrawSprite(20, 0, opaque, 0);
    EXPECT_EQ(At(23, 0), kRedColor);
    // Empty sprites and numbers outside the list draw nothing.
    int empty = AddBitmapSprite(nullptr, false);
    EXPECT_EQ(Sprite(empty)->count, 0);
    DrawSprite(30, 0, empty, 0);
    DrawSprite(30, 0, 99, 0);
    DrawSprite(30, 0, -1, 0);
    EXPECT_EQ(InkBox(), (TRect{2, 0, 24, 4}));
}

TEST_F(DisplayTest, SpritesAreTrimmedAtEachPortEdge) {
    Open(100, 100);
    TBitmap bitmap(10, 10, kRed);
    int n = AddBitmapSprite(&bitmap, false);
    // Port (20, 30)..(60, 70) showing the room from (200, 300): offset (180, 270).
    SetView(1, 20, 30, 40, 40, 200, 300);
    SelectView(1);
    struct Case {
        int x, y;    // room position
        TRect inked; // what reaches the back buffer
    };
    const Case cases[] = {
        {195, 305, {20, 35, 25, 45}}, // cut at the left edge
        {235, 305, {55, 35, 60, 45}}, // right
        {205, 295, {25, 30, 35, 35}}, // top
        {205, 335, {25, 65, 35, 70}}, // bottom
        {190, 305, {100, 100, 0, 0}}, // right edge exactly at the port's left edge: nothing
        {240, 305, {100, 100, 0, 0}}, // starts at the right edge
        {210, 310, {30, 40, 40, 50}}, // inside
    };
    for (const Case& c : cases) {
        BeginFrame(true);
        DrawSprite(c.x, c.y, n, 0);
        EXPECT_EQ(InkBox(), c.inked) << c.x << "," << c.y;
    }
}

TEST_F(DisplayTest, ScaledSpritesCutDestinationAndSource) {
    Open(100, 100);
    // Left half red, right half blue.
    TBitmap bitmap(10, 10, kRed);
    for (int y = 0; y < 10; ++y)
        for (int x = 5; x < 10; ++x) bitmap.Set(x, y, kBlue);
    bitmap.Set(0, 9, kGreen); // the key
    int n = AddBitmapSprite(&bitmap, true);
    DrawSpriteScaled(10, 10, n, 2.0, 0);
    EXPECT_EQ(BoxOf(kRedColor), (TRect{10, 10, 20, 30}));
    EXPECT_EQ(BoxOf(kBlueColor), (TRect{20, 10, 30, 30}));
    EXPECT_EQ(At(10, 29), 0); // the key, doubled
    EXPECT_EQ(At(11, 28), 0);

    // Cut by the port: 6 destination pixels at the left are 3 source pixels.
    BeginFrame(true);
    SetView(1, 40, 0, 60, 100, 0, 0);
    SelectView(1);
    DrawSpriteScaled(-6, 0, n, 2.0, 0);
    EXPECT_EQ(BoxOf(kRedColor), (TRect{40, 0, 44, 20}));
    EXPECT_EQ(BoxOf(kBlueColor), (TRect{44, 0, 54, 20}));

    // Scale 1 is the plain draw; zero and negative scales draw nothing.
    BeginFrame(true);
    DrawSpriteScaled(0, 0, n, 1.0, 0);
    EXPECT_EQ(BoxOf(kBlueColor), (TRect{45, 0, 50, 10}));
    BeginFrame(true);
    DrawSpriteScaled(0, 0, n, 0.0, 0);
    DrawSpriteScaled(20, 0, n, -2.0, 0);
    EXPECT_EQ(InkBox(), (TRect{100, 100, 0, 0}));
}

TEST_F(DisplayTest, ScaledSpritesAreTrimmedAtEachPortEdgeSourceAndDestinationAlike) {
    Open(100, 100);
    // Pixel (c, r) of the 10 x 10 sprite tells its column and row.
    TBitmap bitmap(10, 10);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) bitmap.Set(c, r, uint32_t(0x800000 | (c << 8) | r));
    int n = AddBitmapSprite(&bitmap, false);
    SetView(1, 20, 20, 40, 40, 20, 20); // port (20, 20)..(60, 60), no offset
    SelectView(1);
    auto source_at = [](int x, int y) {
        uint32_t p = BackBuffer().At(x, y) & 0xFFFFFF;
        return TPoint{int((p >> 8) & 0xFF), int(p & 0xFF)};
    };
    struct Case {
        int x, y;
        double scale;
        TRect inked;
        int px, py;      // a pixel on the cut edge ...
        int column, row; // ... and the source pixel it shows
    };
    const Case cases[] = {
        {14, 30, 2, {20, 30, 34, 50}, 20, 30, 3, 0},   // 6 pixels cut at the left are 3 columns
        {46, 30, 2, {46, 30, 60, 50}, 59, 30, 6, 0},   // right
        {30, 14, 2, {30, 20, 50, 34}, 30, 20, 0, 3},   // top
        {30, 46, 2, {30, 46, 50, 60}, 30, 59, 0, 6},   // bottom
        {15, 30, 3, {20, 30, 45, 60}, 20, 30, 2, 0},   // 5 / 3 rounds to 2 columns
        {15, 30, 3, {20, 30, 45, 60}, 44, 30, 9, 0},   // and the rest fills the cut width
        {18, 30, 0.5, {20, 30, 23, 35}, 20, 30, 5, 1}, // shrunk: 2 pixels are 4 columns
    };
    for (const Case& c : cases) {
        BeginFrame(true);
        DrawSpriteScaled(c.x, c.y, n, c.scale, 0);
        EXPECT_EQ(InkBox(), c.inked) << c.x << "," << c.y << " x" << c.scale;
        TPoint shown = source_at(c.px, c.py);
        EXPECT_EQ(shown.x, c.column) << c.x << "," << c.y << " x" << c.scale;
        EXPECT_EQ(shown.y, c.row) << c.x << "," << c.y << " x" << c.scale;
    }
    // The right edge ending exactly at the port's left edge leaves nothing.
    BeginFrame(true);
    DrawSpriteScaled(0, 30, n, 2, 0);
    EXPECT_EQ(InkBox(), (TRect{100, 100, 0, 0}));
}

TEST_F(DisplayTest, SurfacesAreBuiltAtOnceOrOnFirstDrawWithDiscardVideo) {
    Open();
    TBitmap bitmap(4, 4, kRed);
    int n = AddBitmapSprite(&bitmap, false);
    EXPECT_TRUE(Sprite(n)->built);
    DiscardSurfaces();
    EXPECT_FALSE(Sprite(n)->built);
    DrawSprite(0, 0, n, 0);
    EXPECT_TRUE(Sprite(n)->built);
    EXPECT_EQ(At(0, 0), kRedColor);

    Settings.discardvideo = true;
    int lazy = AddBitmapSprite(&bitmap, false);
    EXPECT_FALSE(Sprite(lazy)->built);
    // Replacing a sprite's bitmap shows the new one.
    TBitmap blue(4, 4, kBlue);
    SetBitmapSprite(lazy, &blue, false);
    DrawSprite(10, 0, lazy, 0);
    EXPECT_TRUE(Sprite(lazy)->built);
    EXPECT_EQ(At(10, 0), kBlueColor);
}

TEST_F(DisplayTest, LostScreenSuspendsDrawingUntilTheNextFrame) {
    Open();
    TBitmap bitmap(4, 4, kRed);
    int n = AddBitmapSprite(&bitmap, false);
    SimulateDeviceReset();
    ProcessMessages();
    Present(0, 0, 0);
    EXPECT_TRUE(DisplayLost());
    DrawSprite(0, 0, n, 0);
    DrawRectangle(10, 10, 20, 20);
    EXPECT_EQ(InkBox(), (TRect{100, 80, 0, 0}));
    BeginFrame(false);
    EXPECT_FALSE(DisplayLost());
    EXPECT_FALSE(Sprite(n)->built); // rebuilt when next drawn
    DrawSprite(0, 0, n, 0);
    EXPECT_EQ(At(0, 0), kRedColor);
}
