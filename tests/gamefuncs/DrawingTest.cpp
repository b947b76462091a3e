// The drawing functions on a headless back buffer: what each figure covers, the setters'
// rules, text placement and object images.
#include <cmath>
#include <numbers>

#include "GameWorld.h"
#include "display/DisplayFixture.h"
#include "images/BmpBuilder.h"
#include "resources/ImageClass.h"
#include "resources/ObjectClass.h"
#include "startup/RunnerUnit.h"
#include "world/InstanceClass.h"

namespace {

constexpr int32_t kWhite = 0xFFFFFF; // game colours
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kGreen = 0x00FF00;
constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kGray = 0x808080;
constexpr uint32_t kRedPixel = 0xFF0000;
constexpr uint32_t kGreenPixel = 0x00FF00;
constexpr uint32_t kBluePixel = 0x0000FF;
constexpr uint32_t kYellowPixel = 0xFFFF00;
constexpr int32_t kYellow = 0x00FFFF;

// A 32 x 32 frame of one colour with a yellow top-left pixel, keyed by the green bottom-left.
TBitmap Frame(uint32_t fill) {
    TBitmap b(32, 32, fill);
    b.Set(0, 0, kYellowPixel);
    b.Set(0, 31, kGreenPixel);
    return b;
}

class Drawing : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        world_ = SetUpTestWorld();
        // The ball shows a red frame and a blue one.
        CImage& image = ObjectList.Get(world_.ball)->image;
        image.width = image.height = 32;
        image.subimages = {MakeBmp(Frame(kRedPixel)), MakeBmp(Frame(kBluePixel))};
        image.count = 2;
        image.transparent_color = kGreen;
        Open(128, 96);
        RunState.room_width = 4; // 128 x 96 pixels
        RunState.room_height = 3;
        // Sprite 0 is the room background: any drawing of it would show gray.
        TBitmap background(128, 96, 0x808080);
        AddBitmapSprite(&background, false);
        for (int i = 1; i <= ObjectList.Count(); ++i)
            AddImageSprite(&ObjectList.Get(i)->image, true);
        Call("set_pen_color", {N(kRed)});
        Call("set_brush_color", {N(kGreen)});
    }
    void TearDown() override {
        TearDownTestWorld();
        DisplayTest::TearDown();
    }
    RValue Call(const std::string& name, std::initializer_list<RValue> args = {}) {
        return Invoke(world_.self, world_.other, name, args);
    }
    // The pixels of the back buffer, to compare two drawings.
    static std::vector<uint32_t> Pixels() { return BackBuffer().pixels; }

    RTestWorld world_;
};

const TRect kNothing{128, 96, 0, 0};

TEST_F(Drawing, EachFigureCoversItsRoundedBox) {
    struct Case {
        const char* name;
        std::vector<double> args;
        TRect box;
    };
    const Case cases[] = {
        {"draw_rectangle", {10, 10, 20, 20}, {10, 10, 20, 20}},
        {"draw_rectangle", {10.5, 9.5, 20.5, 19.5}, {10, 10, 20, 20}}, // halves to even
        {"draw_ellipse", {10, 10, 30, 20}, {10, 10, 30, 20}},
        {"draw_circle", {50, 40, 10}, {40, 30, 60, 50}},
        {"draw_circle", {50.4, 40, 9.6}, {41, 30, 60, 50}}, // each corner rounded on its own
        {"draw_roundrect", {10, 10, 40, 30}, {10, 10, 40, 30}},
        {"draw_button", {10, 10, 30, 30, 0}, {10, 10, 30, 30}},
        {"draw_line", {10, 10, 20, 10}, {10, 10, 20, 11}}, // without its end point
        {"draw_triangle", {10, 10, 40, 10, 10, 40}, {10, 10, 41, 41}},
    };
    for (const Case& c : cases) {
        BeginFrame(true);
        std::vector<RValue> args;
        for (double v : c.args) args.push_back(N(v));
        switch (args.size()) {
        case 3:
            Call(c.name, {args[0], args[1], args[2]});
            break;
        case 4:
            Call(c.name, {args[0], args[1], args[2], args[3]});
            break;
        case 5:
            Call(c.name, {args[0], args[1], args[2], args[3], args[4]});
            break;
        case 6:
            Call(c.name, {args[0], args[1], args[2], args[3], args[4], args[5]});
            break;
        }
        EXPECT_EQ(InkBox(), c.box) << c.name << " " << c.args[0];
    }
}

TEST_F(Drawing, FiguresTakeThePenAndBrushOfTheMomentTheyAreDrawn) {
    Call("draw_rectangle", {N(10), N(10), N(20), N(20)});
    Call("set_brush_color", {N(kBlue)});
    Call("draw_triangle", {N(30), N(10), N(60), N(10), N(30), N(40)});
    EXPECT_EQ(At(10, 10), kRed);
    EXPECT_EQ(At(15, 15), kGreen); // the earlier figure keeps its brush
    EXPECT_EQ(At(33, 13), kBlue);
    EXPECT_EQ(At(55, 35), 0); // beyond the hypotenuse

    // Rounded corners leave the box's corner pixel out; a rectangle does not.
    BeginFrame(true);
    Call("draw_roundrect", {N(10), N(10), N(40), N(30)});
    EXPECT_EQ(At(10, 10), 0);
    EXPECT_EQ(At(25, 10), kRed);

    // A button is pressed when its flag rounds above 0: the bevel is reversed.
    for (double pressed : {0.5, 0.6}) {
        BeginFrame(true);
        Call("draw_button", {N(10), N(10), N(30), N(30), N(pressed)});
        EXPECT_EQ(At(10, 20), pressed > 0.5 ? kGray : kWhite) << pressed;
        EXPECT_EQ(At(29, 20), pressed > 0.5 ? kWhite : kGray) << pressed;
    }
}

TEST_F(Drawing, BrushStylesOutsideTheTableLeaveTheStyle) {
    auto interior = [] {
        BeginFrame(true);
        Invoke(nullptr, nullptr, "draw_rectangle", {N(10), N(10), N(30), N(30)});
        return CountOf(kGreen);
    };
    EXPECT_EQ(interior(), 18 * 18);
    Call("set_brush_style", {N(6)}); // horizontal hatch
    int hatched = interior();
    EXPECT_GT(hatched, 0);
    EXPECT_LT(hatched, 18 * 18);
    for (double unknown : {8.0, -1.0, 1e12}) {
        Call("set_brush_style", {N(unknown)});
        EXPECT_EQ(interior(), hatched) << unknown;
    }
    Call("set_brush_style", {N(0)}); // hollow: the outline only
    EXPECT_EQ(interior(), 0);
    EXPECT_EQ(CountOf(kRed), 4 * 19);
}

TEST_F(Drawing, SettersStoreNearestValues) {
    Call("set_pen_size", {N(2.5)});
    Call("set_font_size", {N(11.5)});
    Call("set_font_color", {N(kBlue + 0.4)});
    Call("set_font_angle", {N(0.3)});
    Call("set_font_name", {S("Arial")});
    Call("set_font_align", {N(1.5)});
    EXPECT_EQ(DrawingState.pen.width, 2);
    EXPECT_EQ(DrawingState.font.size, 12);
    EXPECT_EQ(DrawingState.font.color, kBlue);
    EXPECT_EQ(DrawingState.angle, 0.3); // unrounded
    EXPECT_EQ(DrawingState.font.name, "Arial");
    EXPECT_EQ(DrawingState.align, 2);

    Call("set_font_style", {N(3)});
    EXPECT_TRUE(DrawingState.font.bold && DrawingState.font.italic);
    Call("set_font_style", {N(4)}); // unknown: unchanged
    EXPECT_TRUE(DrawingState.font.bold && DrawingState.font.italic);
    Call("set_font_style", {N(2)});
    EXPECT_FALSE(DrawingState.font.bold);
    EXPECT_TRUE(DrawingState.font.italic);
    Call("set_font_style", {N(0)});
    EXPECT_FALSE(DrawingState.font.bold || DrawingState.font.italic);
}

TEST_F(Drawing, FullscreenSwitchesTheDisplayAndTellsTheModeReached) {
    Call("fullscreen", {N(1)});
    EXPECT_TRUE(IsFullScreen());
    EXPECT_TRUE(RunState.fullscreenmode);
    Call("fullscreen", {N(0.5)}); // rounds to 0
    EXPECT_FALSE(IsFullScreen());
    EXPECT_FALSE(RunState.fullscreenmode);
}

TEST_F(Drawing, MakeColorAddsTheChannelsUnclamped) {
    struct Case {
        double r, g, b, color;
    };
    const Case cases[] = {{255, 0, 0, 255},     {0, 0, 255, 16711680},      {300, 0, 0, 300},
                          {0, 1, 0, 256},       {1.5, 2.5, 0, 2 + 2 * 256}, {-1, 0, 0, -1},
                          {0, 0, 256, 16777216}};
    for (const Case& c : cases)
        EXPECT_EQ(Call("make_color", {N(c.r), N(c.g), N(c.b)}).real, c.color)
            << c.r << ", " << c.g << ", " << c.b;
}

class DrawingText : public Drawing {
protected:
    void SetUp() override {
        Drawing::SetUp();
        Call("set_font_color", {N(kWhite)});
        Call("set_font_size", {N(14)});
    }
    TRect Text(double x, double y, const RValue& text) {
        BeginFrame(true);
        Call("draw_text", {N(x), N(y), text});
        return InkBox();
    }
};

TEST_F(DrawingText, AlignmentPlacesTheTextAroundX) {
    const RValue text = S("HHHH");
    TRect left = Text(64, 20, text);
    ASSERT_LT(left.left, left.right) << "no text drawn";
    EXPECT_NEAR(left.left, 64, 2);
    EXPECT_GE(left.top, 20);
    Call("set_font_align", {N(2)});
    TRect right = Text(64, 20, text);
    EXPECT_NEAR(right.right, 64, 2);
    EXPECT_EQ(right.Width(), left.Width());
    Call("set_font_align", {N(1)});
    TRect centre = Text(64, 20, text);
    EXPECT_NEAR((centre.left + centre.right) / 2.0, 64, 1.5);
    Call("set_font_align", {N(7)}); // any other value is left
    EXPECT_EQ(Text(64, 20, text), left);

    // Centred and turned a quarter: the text runs upwards with its middle at the height y.
    Call("set_font_align", {N(1)});
    Call("set_font_angle", {N(std::numbers::pi / 2)});
    TRect up = Text(64, 48, text);
    EXPECT_GT(up.Height(), up.Width());
    EXPECT_NEAR((up.top + up.bottom) / 2.0, 48, 1.5);
    EXPECT_GE(up.left, 64); // the cell's top edge lies on x, the glyphs extend to its right
    EXPECT_LE(up.right, 64 + Call("string_height", {text}).real);
}

TEST_F(DrawingText, NumbersAreDrawnAsStringWritesThem) {
    struct Case {
        double number;
        const char* same;
        const char* different;
    };
    const Case cases[] = {{2, "2", "2.00"}, {2.5, "2.50", "2.5"}, {-0.125, "-0.13", "-0.125"}};
    for (const Case& c : cases) {
        Text(10, 10, N(c.number));
        std::vector<uint32_t> drawn = Pixels();
        Text(10, 10, S(c.same));
        EXPECT_EQ(Pixels(), drawn) << c.number << " as " << c.same;
        Text(10, 10, S(c.different));
        EXPECT_NE(Pixels(), drawn) << c.number << " as " << c.different;
    }
}

TEST_F(DrawingText, StringSizesComeFromTheFontAndAreOneWithoutACanvas) {
    double wide = Call("string_width", {S("WWWW")}).real;
    double narrow = Call("string_width", {S("i")}).real;
    EXPECT_GT(wide, narrow);
    EXPECT_GT(narrow, 0);
    double height = Call("string_height", {S("Hg")}).real;
    Call("set_font_size", {N(28)});
    EXPECT_GT(Call("string_height", {S("Hg")}).real, height * 1.5);
    EXPECT_GT(Call("string_width", {S("WWWW")}).real, wide * 1.5);
    CloseDisplay();
    EXPECT_EQ(Call("string_width", {S("WWWW")}).real, 1);
    EXPECT_EQ(Call("string_height", {S("WWWW")}).real, 1);
}

TEST_F(Drawing, ImagesOfObjects) {
    // draw_image: self's subimage (1, blue) and scale at the rounded point.
    world_.self->image_index = 1;
    Call("draw_image", {N(10.4), N(20.6), N(-1)});
    EXPECT_EQ(BoxOf(kBlue), (TRect{10, 21, 42, 53}));
    EXPECT_EQ(At(10, 21), kYellow);
    EXPECT_EQ(At(10, 52), 0); // the key is transparent

    // draw_subimage: the frame given, taken modulo the count, at self's scale.
    BeginFrame(true);
    world_.self->SetScale(2);
    Call("draw_subimage", {N(0), N(0), N(world_.ball), N(2)}); // frame 0, red
    EXPECT_EQ(BoxOf(kRed), (TRect{0, 0, 64, 64}));

    // Object 0: draw_image reports it; draw_subimage draws nothing (not the background).
    BeginFrame(true);
    Call("draw_image", {N(0), N(0), N(0)});
    Call("draw_subimage", {N(0), N(0), N(0), N(0)});
    Call("draw_subimage", {N(0), N(0), N(-2.0 - 100), N(0)});
    EXPECT_EQ(InkBox(), kNothing);
    EXPECT_EQ(Errors(),
              std::vector<std::string>{"Trying to draw the image of a nonexisting object."});
}

TEST_F(Drawing, TiledImagesCoverTheRoomAlignedWithThePoint) {
    // 32 x 32 at (40, 8): columns start at -24 and rows at -24, so the yellow corners of the
    // copies lie at 8, 40, 72, 104 across and 8, 40, 72 down.
    Call("draw_tiled_image", {N(40), N(8), N(world_.ball)});
    for (int x : {8, 40, 72, 104})
        for (int y : {8, 40, 72}) EXPECT_EQ(At(x, y), kYellow) << x << ", " << y;
    EXPECT_EQ(CountOf(kYellow), 12);
    EXPECT_EQ(At(0, 0), kRed); // covered from the corner on
    EXPECT_EQ(At(127, 95), kRed);
}

} // namespace
