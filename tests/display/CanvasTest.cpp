// Shapes and text on the back buffer: the box rule, pens, brushes and hatches, text placement.
#include <numbers>

#include "DisplayFixture.h"

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kGray = 0x808080;
constexpr TRect kNothing{100, 80, 0, 0}; // InkBox of a black 100 x 80 buffer

} // namespace

TEST_F(DisplayTest, TheDrawingStateStartsWhiteSolidBlackPenTimes10) {
    DrawingState.brush = TBrush{kRed, bsCross};
    DrawingState.font.size = 30;
    DrawingState.angle = 1;
    ResetDisplay();
    EXPECT_EQ(DrawingState.brush.color, kWhite);
    EXPECT_EQ(DrawingState.brush.style, bsSolid);
    EXPECT_EQ(DrawingState.pen.color, 0);
    EXPECT_EQ(DrawingState.pen.width, 1);
    EXPECT_EQ(DrawingState.font.name, "Times New Roman");
    EXPECT_EQ(DrawingState.font.size, 10);
    EXPECT_EQ(DrawingState.font.color, 0);
    EXPECT_FALSE(DrawingState.font.bold || DrawingState.font.italic);
    EXPECT_EQ(DrawingState.align, kAlignLeft);
    EXPECT_EQ(DrawingState.angle, 0);
}

TEST_F(DisplayTest, ClosedFiguresCoverTheirBoxButItsRightAndBottomEdges) {
    Open();
    DrawingState.brush = TBrush{kWhite, bsSolid};
    DrawingState.pen = TPen{kRed, 1};
    using Draw = void (*)(int, int, int, int);
    struct Case {
        const char* name;
        Draw draw;
    };
    const Case figures[] = {
        {"rectangle", DrawRectangle},
        {"ellipse", DrawEllipse},
        {"roundrect", [](int a, int b, int c, int d) { DrawRoundRect(a, b, c, d, 10, 10); }},
        {"button", [](int a, int b, int c, int d) { DrawButton(a, b, c, d, false); }},
        {"pressed button", [](int a, int b, int c, int d) { DrawButton(a, b, c, d, true); }},
        {"fill",
         [](int a, int b, int c, int d) {
             FillRect(TRect{a, b, c, d}, kBlue);
         }},
    };
    for (const Case& f : figures) {
        BeginFrame(true);
        f.draw(10, 10, 40, 30);
        EXPECT_EQ(InkBox(), (TRect{10, 10, 40, 30})) << f.name;
        BeginFrame(true);
        f.draw(40, 30, 10, 10); // corners in the other order
        EXPECT_EQ(InkBox(), (TRect{10, 10, 40, 30})) << f.name << " reversed";
        BeginFrame(true);
        f.draw(10, 10, 10, 30); // no width: nothing
        EXPECT_EQ(InkBox(), kNothing) << f.name << " empty";
    }
    // The rectangle: pen outline, brush inside.
    BeginFrame(true);
    DrawRectangle(10, 10, 20, 20);
    EXPECT_EQ(At(10, 10), kRed);
    EXPECT_EQ(At(19, 19), kRed);
    EXPECT_EQ(At(11, 11), kWhite);
    EXPECT_EQ(CountOf(kRed), 36);
    // A wide pen stays inside the box.
    BeginFrame(true);
    DrawingState.pen.width = 3;
    DrawRectangle(10, 10, 20, 20);
    EXPECT_EQ(InkBox(), (TRect{10, 10, 20, 20}));
    EXPECT_EQ(BoxOf(kWhite), (TRect{13, 13, 17, 17}));
    DrawingState.pen.width = 0; // counts as 1
    BeginFrame(true);
    DrawEllipse(10, 10, 30, 30);
    EXPECT_EQ(At(20, 10), kRed);
    EXPECT_EQ(At(20, 11), kWhite);
    EXPECT_EQ(At(10, 10), 0); // the corner is outside the ellipse
}

TEST_F(DisplayTest, ButtonsHaveADoubleBevel) {
    Open();
    DrawingState.brush = TBrush{kBlue, bsSolid};
    DrawButton(10, 10, 30, 30, false);
    // Two rings: white at the top and left, gray at the bottom and right.
    EXPECT_EQ(At(10, 20), kWhite);
    EXPECT_EQ(At(11, 20), kWhite);
    EXPECT_EQ(At(20, 10), kWhite);
    EXPECT_EQ(At(29, 20), kGray);
    EXPECT_EQ(At(28, 20), kGray);
    EXPECT_EQ(At(20, 29), kGray);
    EXPECT_EQ(At(12, 20), kBlue);
    EXPECT_EQ(At(27, 27), kBlue);
    DrawButton(40, 10, 60, 30, true);
    EXPECT_EQ(At(40, 20), kGray);
    EXPECT_EQ(At(59, 20), kWhite);
}

TEST_F(DisplayTest, LinesLeaveOutTheirEndPoint) {
    Open();
    DrawingState.pen = TPen{kWhite, 1};
    struct Case {
        int x1, y1, x2, y2;
        TRect box;
        int count;
    };
    const Case cases[] = {
        {10, 10, 20, 10, {10, 10, 20, 11}, 10},         // right
        {20, 10, 10, 10, {11, 10, 21, 11}, 10},         // left
        {10, 10, 10, 30, {10, 10, 11, 30}, 20},         // down
        {10, 10, 20, 20, {10, 10, 20, 20}, 10},         // diagonal
        {10, 10, 10, 10, kNothing, 0},                  // a point: nothing
        {-1000000, 5, 1000000, 5, {0, 5, 100, 6}, 100}, // far ends, only the visible part
    };
    for (const Case& c : cases) {
        BeginFrame(true);
        DrawLine(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(InkBox(), c.box) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_EQ(CountOf(kWhite), c.count);
    }
    // Wide lines are drawn with round ends through the pixel centres.
    BeginFrame(true);
    DrawingState.pen.width = 5;
    DrawLine(20, 40, 60, 40);
    TRect wide = InkBox();
    EXPECT_EQ(wide.top, 38);
    EXPECT_EQ(wide.bottom, 43);
    EXPECT_LE(wide.left, 19);
    EXPECT_GE(wide.right, 61);
}

TEST_F(DisplayTest, PolygonsAreFilledAndOutlined) {
    Open();
    DrawingState.brush = TBrush{kBlue, bsSolid};
    DrawingState.pen = TPen{kRed, 1};
    DrawPolygon({{10, 10}, {50, 10}, {10, 50}});
    EXPECT_EQ(InkBox(), (TRect{10, 10, 51, 51}));
    EXPECT_EQ(At(10, 10), kRed);
    EXPECT_EQ(At(30, 30), kRed); // on the hypotenuse
    EXPECT_EQ(At(15, 15), kBlue);
    EXPECT_EQ(At(40, 40), 0);
}

TEST_F(DisplayTest, BrushStylesFillHatchedOrNotAtAll) {
    Open();
    DrawingState.pen = TPen{kRed, 1};
    // Pixel (x, y) inside a 32 x 32 box at the origin (so hatches line up with it): whether the
    // brush paints it, per style.
    struct Case {
        int style;
        bool (*paints)(int x, int y);
    };
    const Case cases[] = {
        {bsHollow, [](int, int) { return false; }},
        {bsSolid, [](int, int) { return true; }},
        {bsBDiagonal, [](int x, int y) { return (x + y) % 8 == 7; }},
        {bsFDiagonal, [](int x, int y) { return x % 8 == y % 8; }},
        {bsCross, [](int x, int y) { return x % 8 == 0 || y % 8 == 0; }},
        {bsDiagCross, [](int x, int y) { return (x + y) % 8 == 7 || x % 8 == y % 8; }},
        {bsHorizontal, [](int, int y) { return y % 8 == 0; }},
        {bsVertical, [](int x, int) { return x % 8 == 0; }},
    };
    for (const Case& c : cases) {
        BeginFrame(true);
        DrawingState.brush = TBrush{kWhite, c.style};
        DrawRectangle(0, 0, 32, 32);
        int wrong = 0;
        for (int y = 1; y < 31; ++y)
            for (int x = 1; x < 31; ++x) wrong += (At(x, y) == kWhite) != c.paints(x, y);
        EXPECT_EQ(wrong, 0) << "style " << c.style;
        EXPECT_EQ(At(0, 5), kRed) << "style " << c.style; // always outlined
    }
    // An unknown style is not drawn as a fill.
    BeginFrame(true);
    DrawingState.brush = TBrush{kWhite, 9};
    DrawRectangle(0, 0, 32, 32);
    EXPECT_EQ(CountOf(kWhite), 0);
}

TEST_F(DisplayTest, ShapesFollowTheSelectedView) {
    Open();
    DrawingState.pen = TPen{kRed, 1};
    SetView(1, 20, 20, 40, 40, 100, 100); // offset (80, 80), port (20, 20)..(60, 60)
    SelectView(1);
    FillView(kBlue);
    EXPECT_EQ(BoxOf(kBlue), (TRect{20, 20, 60, 60}));
    DrawLine(0, 110, 1000, 110);
    EXPECT_EQ(BoxOf(kRed), (TRect{20, 30, 60, 31}));
    FillRect(TRect{90, 90, 105, 105}, kWhite);
    EXPECT_EQ(BoxOf(kWhite), (TRect{20, 20, 25, 25}));
    TBitmap bitmap(10, 10, 0x00FF00);
    DrawBitmap(95, 95, bitmap);
    EXPECT_EQ(BoxOf(0x00FF00), (TRect{20, 20, 25, 25}));
}

TEST_F(DisplayTest, TextIsPlacedByAlignmentAndAngle) {
    Open(300, 300);
    DrawingState.font.color = kWhite;
    DrawingState.font.size = 20;
    int w = TextWidth("Velkora");
    int h = TextHeight("Velkora");
    EXPECT_GT(w, 40);
    EXPECT_GT(h, 20);
    EXPECT_LT(h, 40);

    struct Case {
        int align;
        double angle;
        // Where the ink must lie relative to (150, 150): left/right/top/bottom bounds.
        bool (*fits)(const TRect& ink, int w, int h);
    };
    const Case cases[] = {
        {kAlignLeft, 0,
         [](const TRect& r, int w, int h) {
             return r.left >= 150 && r.left <= 153 && r.right <= 150 + w && r.top >= 150 &&
                    r.bottom <= 150 + h;
         }},
        {kAlignRight, 0,
         [](const TRect& r, int w, int) {
             return r.right <= 150 && r.right >= 150 - 3 && r.left >= 150 - w;
         }},
        {kAlignCenter, 0,
         [](const TRect& r, int w, int) {
             return r.left >= 150 - w / 2 && r.right <= 150 + w / 2 + 1 &&
                    std::abs((r.left + r.right) / 2 - 150) <= 3;
         }},
        // A quarter turn: the text runs upwards from the start point, the ink left of it
        // lying right of x = 150 (the cell's top is at x = 150).
        {kAlignLeft, std::numbers::pi / 2,
         [](const TRect& r, int w, int h) {
             return r.left >= 150 && r.right <= 150 + h && r.bottom <= 150 && r.top >= 150 - w &&
                    r.bottom - r.top > r.right - r.left;
         }},
        // Centred and turned: its middle at the height of the start point.
        {kAlignCenter, std::numbers::pi / 2,
         [](const TRect& r, int, int) { return std::abs((r.top + r.bottom) / 2 - 150) <= 3; }},
    };
    for (const Case& c : cases) {
        BeginFrame(true);
        DrawingState.align = c.align;
        DrawingState.angle = c.angle;
        DrawText(150, 150, "Velkora");
        TRect ink = InkBox();
        EXPECT_TRUE(c.fits(ink, w, h)) << "align " << c.align << " angle " << c.angle << " ink "
                                       << ink << " w " << w << " h " << h;
    }
}

TEST_F(DisplayTest, TextConvertsFromWindows1252AndHasATransparentGround) {
    Open(200, 60);
    DrawingState.font.color = kWhite;
    DrawingState.font.size = 16;
    FillRect(TRect{0, 0, 200, 60}, kBlue);
    DrawText(5, 5,
             "\xA1"
             "Espa\xF1"
             "a!");
    EXPECT_GT(CountOf(kBlue), 200 * 60 / 2); // the ground stays
    EXPECT_GT(CountOf(kWhite), 10);
    // The byte 0xF1 is one letter n with tilde, as wide as an n (no box for a bad byte).
    EXPECT_EQ(TextWidth("\xF1"), TextWidth("n"));
    // Bold is wider than regular.
    int regular = TextWidth("Bold text");
    DrawingState.font.bold = true;
    EXPECT_GT(TextWidth("Bold text"), regular);
    // Without a display there is no canvas: the measures are 1 and nothing is drawn.
    CloseDisplay();
    EXPECT_EQ(TextWidth("abc"), 1);
    EXPECT_EQ(TextHeight("abc"), 1);
    DrawText(0, 0, "abc");
}
