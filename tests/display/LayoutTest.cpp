// Opening the display: window, full screen, exclusive modes, failure; screenshots.
#include <filesystem>
#include <string>

#include "DisplayFixture.h"
#include "platform/PictureLoader.h"
#include "resources/ImageClass.h"

TEST_F(DisplayTest, AWindowHasTheBackBuffersSizeAndShowsItOneToOne) {
    ASSERT_TRUE(OpenDisplay(false, 800, 16, 16, 16, false, false));
    EXPECT_EQ(BackBuffer().width, 16);
    EXPECT_EQ(DisplayRect(), (TRect{0, 0, 16, 16}));
    EXPECT_EQ(SpriteCount(), 0);
    EXPECT_EQ(CountOf(0), 16 * 16);
    ResizeBackBuffer(320, 200);
    EXPECT_EQ(ClientWidth(), 320);
    EXPECT_EQ(ClientHeight(), 200);
    EXPECT_EQ(DisplayRect(), (TRect{0, 0, 320, 200}));
    EXPECT_FALSE(IsFullScreen());
    EXPECT_TRUE(IsDisplayActive());
    // Sizes beyond any display are held to what memory allows.
    ResizeBackBuffer(100000, 0);
    EXPECT_EQ(BackBuffer().width, 16384);
    EXPECT_EQ(BackBuffer().height, 1);
}

TEST_F(DisplayTest, FullScreenSwitchesBackAndForth) {
    ASSERT_TRUE(OpenDisplay(false, 800, 16, 16, 16, false, false));
    ResizeBackBuffer(320, 240);
    SetFullScreen(true);
    EXPECT_TRUE(IsFullScreen());
    EXPECT_EQ(ClientWidth(), 1024);
    EXPECT_EQ(DisplayRect(), (TRect{352, 264, 672, 504}));
    // Game code switches through the run state, which then holds the mode reached.
    RequestFullScreen(false);
    EXPECT_FALSE(IsFullScreen());
    EXPECT_FALSE(RunState.fullscreenmode);
    EXPECT_EQ(DisplayRect(), (TRect{0, 0, 320, 240}));
    RequestFullScreen(true);
    EXPECT_TRUE(RunState.fullscreenmode);
    CloseDisplay();
    SetFullScreen(true); // closed: nothing
    EXPECT_FALSE(DisplayOpen());
}

TEST_F(DisplayTest, ExclusiveModeTakesItsModeFromTheResolutionTable) {
    struct Case {
        int resolution, width, height;
    };
    for (Case c : {Case{1280, 1280, 1024}, Case{1024, 1024, 768}, Case{640, 640, 480},
                   Case{320, 320, 240}, Case{900, 800, 600}, Case{800, 800, 600}}) {
        int w = 0, h = 0;
        ExclusiveModeSize(c.resolution, w, h);
        EXPECT_EQ(w, c.width) << c.resolution;
        EXPECT_EQ(h, c.height) << c.resolution;
    }
    // The dummy screen offers 1024 x 768 only: that mode is set for real...
    ASSERT_TRUE(OpenDisplay(true, 1024, 16, 16, 16, false, false));
    EXPECT_TRUE(IsFullScreen());
    EXPECT_EQ(ModeWidth(), 1024);
    EXPECT_EQ(ModeHeight(), 768);
    EXPECT_FALSE(ModeEmulated());
    SetFullScreen(false); // exclusive stays full screen
    EXPECT_TRUE(IsFullScreen());
    // ...and any other is shown scaled over the desktop, with the game seeing its size.
    ASSERT_TRUE(OpenDisplay(true, 900, 16, 16, 16, true, false));
    EXPECT_EQ(ClientWidth(), 800);
    EXPECT_EQ(ClientHeight(), 600);
    EXPECT_TRUE(ModeEmulated());
    ResizeBackBuffer(400, 300);
    EXPECT_EQ(DisplayRect(), (TRect{0, 0, 800, 600}));
}

TEST_F(DisplayTest, NoVideoMeansNoDisplay) {
    UseHeadlessVideo(false);
    {
        ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
        EXPECT_FALSE(OpenDisplay(false, 800, 16, 16, 16, false, false));
    }
    EXPECT_FALSE(DisplayOpen());
    EXPECT_EQ(GetWindow(), nullptr);
    DrawRectangle(0, 0, 10, 10); // nothing open: nothing happens
    DrawSprite(0, 0, 0, 0);
    Present(0, 0, 0);
}

TEST_F(DisplayTest, ADriverWithoutAScreenIsNoDisplayUnlessAskedFor) {
    UseHeadlessVideo(false);
    ScopedEnv x11("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
    {
        // Asked for by name, a screenless driver serves (as for tools that want no window).
        ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
        EXPECT_TRUE(OpenDisplay(false, 800, 16, 16, 16, false, false));
        CloseDisplay();
    }
    if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "a console display may answer";
    // No display server: SDL would fall back to drawing off screen, unseen. The game must not
    // start then: the caller shows that no display can be had.
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    EXPECT_FALSE(OpenDisplay(false, 800, 16, 16, 16, false, false));
    EXPECT_FALSE(DisplayOpen());
}

TEST_F(DisplayTest, ScreenshotsWriteThePresentedFrame) {
    Open(320, 240);
    KeepPresentedFrames(true);
    // A frame with sprites, shapes, hatches and turned text.
    CImage image;
    image.width = image.height = 32;
    TBitmap ball(32, 32, 0x00FF00);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x - 16) * (x - 16) + (y - 16) * (y - 16) < 196) ball.Set(x, y, 0xFFCC00);
    TBitmap sky(320, 240, 0x203060);
    SetBitmapSprite(AddBitmapSprite(nullptr, false), &sky, false);
    int sprite = AddBitmapSprite(&ball, true);
    DrawSprite(0, 0, 0, 0);
    for (int i = 0; i < 5; ++i) DrawSprite(10 + 40 * i, 10 + 8 * i, sprite, 0);
    DrawSpriteScaled(220, 10, sprite, 2.5, 0);
    DrawingState.pen = TPen{0xFFFFFF, 2};
    const int styles[] = {bsSolid,     bsBDiagonal,  bsFDiagonal, bsCross,
                          bsDiagCross, bsHorizontal, bsVertical,  bsHollow};
    for (int i = 0; i < 8; ++i) {
        DrawingState.brush = TBrush{0x40C0FF, styles[i]};
        DrawRectangle(10 + 38 * i, 100, 44 + 38 * i, 134);
    }
    DrawingState.brush = TBrush{0x0000C0, bsSolid};
    DrawEllipse(10, 150, 90, 200);
    DrawRoundRect(100, 150, 160, 200, 20, 20);
    DrawButton(170, 150, 230, 180, false);
    DrawPolygon({{240, 200}, {300, 200}, {270, 150}});
    DrawingState.font.color = 0xFFFFFF;
    DrawingState.font.size = 14;
    DrawText(10, 205, "Runvessa");
    DrawingState.angle = 0.5;
    DrawingState.font.color = 0x00FFFF;
    DrawText(172, 222, "turned text");
    Present(0, 0, 0);
    DrawRectangle(0, 0, 320, 240); // after the present: not in the shot
    std::string path = std::string(RV_BIN_DIR) + "/display_showcase.png";
    std::string error;
    ASSERT_TRUE(SaveScreenshot(path, &error)) << error;
    std::optional<TBitmap> read = LoadPictureFile(path);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->width, 320);
    ASSERT_EQ(read->height, 240);
    const TBitmap& shown = PresentedFrame();
    int differing = 0;
    for (size_t i = 0; i < shown.pixels.size(); ++i)
        differing += (read->pixels[i] & 0xFFFFFF) != (shown.pixels[i] & 0xFFFFFF);
    EXPECT_EQ(differing, 0);
    EXPECT_NE(shown.pixels, BackBuffer().pixels);
    EXPECT_FALSE(SaveScreenshot("/no/such/folder/shot.png", &error));
}
