// The example games, run headless with a short input script: their state dumps and, for the
// drawing example, the pixels of the last frame.
#include <optional>

#include "e2e/HeadlessRun.h"
#include "platform/Bitmap.h"
#include "platform/PictureLoader.h"
#include "platform/Surface.h"

namespace {

using nlohmann::json;

// Runs examples/<name>/ as the build packed it.
THeadlessResult RunExample(const std::string& name, const std::vector<std::string>& args,
                           const std::string& script = "") {
    // The runner helper finds games beside the packed test games; the examples lie next door.
    return RunGame("../examples/" + name, args, script);
}

json Only(const json& dump, const std::string& object) {
    std::vector<json> found = InstancesOf(dump, object);
    EXPECT_EQ(found.size(), 1u) << object;
    return found.empty() ? json() : found[0];
}

int MaxId(const json& dump) {
    int id = 0;
    for (const json& i : dump.at("instances")) id = std::max(id, i.at("id").get<int>());
    return id;
}

// --- bounce: actions only --------------------------------------------------------------------

TEST(BounceExample, ArrowKeysSteerTheCatcherAndTheAlarmBringsBalls) {
    THeadlessResult r =
        RunExample("bounce", {"--steps", "160", "--seed", "1"}, "1 key_down 39\n11 key_up 39\n");
    ASSERT_EQ(r.exit_status, 0) << r.error_output;
    const json& d = r.dump;
    EXPECT_TRUE(d.at("dialogs").empty()) << d.at("dialogs");
    // Ten steps to the right at 4 pixels, then stopped by the no-key event.
    json catcher = Only(d, "catcher");
    EXPECT_EQ(catcher.at("x"), 9 * 32 + 40);
    EXPECT_EQ(catcher.at("y"), 12 * 32);
    EXPECT_EQ(catcher.at("speed"), 0);
    // The alarm fired at step 150, made a ball and was set again.
    EXPECT_EQ(Only(d, "spawner").at("alarm").at(0), 140);
    std::vector<json> balls = InstancesOf(d, "ball");
    ASSERT_FALSE(balls.empty());
    EXPECT_EQ(balls.back().at("id"), MaxId(d));
    EXPECT_GT(balls.back().at("id").get<int>(), Only(d, "spawner").at("id").get<int>());
    // Bouncing keeps every ball inside the walls, and every bounce scored.
    for (const json& ball : balls) {
        const json& box = ball.at("box");
        EXPECT_GE(box.at(0), 32);
        EXPECT_GE(box.at(1), 32);
        EXPECT_LE(box.at(2), 19 * 32 - 1);
        EXPECT_LE(box.at(3), 14 * 32 - 1);
        EXPECT_EQ(std::abs(ball.at("hspeed").get<double>()), 4);
    }
    EXPECT_GT(d.at("score"), 0);
}

TEST(BounceExample, SixtyPointsLeadToTheArena) {
    THeadlessResult r = RunExample("bounce", {"--steps", "900", "--seed", "1"});
    ASSERT_EQ(r.exit_status, 0) << r.error_output;
    const json& d = r.dump;
    EXPECT_EQ(d.at("room"), 2);
    EXPECT_EQ(d.at("roomname"), "arena");
    EXPECT_EQ(d.at("gamespeed"), 40);
    EXPECT_GE(d.at("score"), 60); // the score goes with the player
    EXPECT_LT(d.at("score"), 250);
    EXPECT_TRUE(d.at("dialogs").empty()) << d.at("dialogs");
}

// --- caves: game code ------------------------------------------------------------------------

TEST(CavesExample, TheHeroRunsJumpsLandsAndTheViewFollows) {
    THeadlessResult r = RunExample("caves", {"--steps", "200"},
                                   "1 key_down 39\n1 key_down 38\n150 key_up 39\n150 key_up 38\n");
    ASSERT_EQ(r.exit_status, 0) << r.error_output;
    const json& d = r.dump;
    ASSERT_TRUE(d.at("dialogs").empty()) << d.at("dialogs"); // no error in the game's code

    // The cave was built from the array of ground rows, rock to the top at both ends.
    json ground = Only(d, "controller").at("variables").at("ground");
    ASSERT_EQ(ground.size(), 60u);
    EXPECT_EQ(ground.at(0), 0);
    EXPECT_EQ(ground.at(59), 0);

    // The hero got far to the right and has landed exactly on a rock (move_contact).
    json hero = Only(d, "hero");
    EXPECT_GT(hero.at("x").get<double>(), 500);
    const json& box = hero.at("box");
    bool standing = false;
    for (const json& rock : InstancesOf(d, "rock")) {
        const json& under = rock.at("box");
        standing |= under.at(1) == box.at(3).get<int>() + 1 && under.at(0) <= box.at(2) &&
                    under.at(2) >= box.at(0);
        // ... and never stands inside one.
        EXPECT_FALSE(under.at(0) <= box.at(2) && under.at(2) >= box.at(0) &&
                     under.at(1) <= box.at(3) && under.at(3) >= box.at(1))
            << "hero inside rock " << rock.at("id");
    }
    EXPECT_TRUE(standing) << box;
    EXPECT_EQ(hero.at("vspeed"), 0);

    // The view keeps the hero its border away from its right edge.
    const json& view = d.at("views").at(0);
    double hero_right = std::nearbyint(hero.at("x").get<double>()) + 32;
    EXPECT_EQ(view.at("x").get<double>(), hero_right + 224 - 640);

    // Gems taken were counted; forall gave every gem left the same frame.
    int taken = Global(d, "gems").get<int>();
    EXPECT_GE(taken, 2);
    EXPECT_EQ(d.at("score"), 10 * taken);
    std::vector<json> gems = InstancesOf(d, "gem");
    EXPECT_EQ(int(gems.size()), Global(d, "total").get<int>() - taken);
    for (const json& gem : gems) EXPECT_EQ(gem.at("image_index"), gems.front().at("image_index"));
    // The door is still shut (with opens it only after the last gem).
    EXPECT_EQ(Only(d, "door").at("id"), Global(d, "exit_door"));
    EXPECT_EQ(Only(d, "door").at("image_index"), 0);
}

TEST(CavesExample, EveryGemOpensTheDoorAndTheOpenDoorEndsTheGame) {
    // Right all the way, jumping up each step of the ground.
    std::string script = "1 key_down 39\n";
    for (int step : {77, 109, 133, 165, 353, 385, 417, 449})
        script +=
            std::to_string(step) + " key_down 38\n" + std::to_string(step + 2) + " key_up 38\n";
    THeadlessResult r = RunExample("caves", {"--steps", "700"}, script);
    ASSERT_EQ(r.exit_status, 0) << r.error_output;
    const json& d = r.dump;
    EXPECT_LT(d.at("steps"), 700); // the game ended itself
    EXPECT_EQ(d.at("room_request"), -1);
    EXPECT_EQ(Global(d, "gems"), 14);
    EXPECT_EQ(Global(d, "total"), 14);
    EXPECT_EQ(d.at("score"), 14 * 10 + 50);
    ASSERT_EQ(d.at("dialogs").size(), 1u) << d.at("dialogs");
    EXPECT_EQ(d.at("dialogs")[0].at("kind"), "message");
    EXPECT_EQ(d.at("dialogs")[0].at("text"), "You found the way out!\rScore: 190");
}

// --- canvas: drawing functions ---------------------------------------------------------------

class CanvasExample : public ::testing::Test {
protected:
    // Runs the example for steps with the script; the last frame in frame_.
    json Run(int steps, const std::string& script = "") {
        std::string shot = OutputFile("canvas.png");
        THeadlessResult r =
            RunExample("canvas", {"--steps", std::to_string(steps), "--screenshot", shot}, script);
        EXPECT_EQ(r.exit_status, 0) << r.error_output;
        EXPECT_TRUE(r.dump.at("dialogs").empty()) << r.dump.at("dialogs");
        std::optional<TBitmap> frame = LoadPictureFile(shot);
        EXPECT_TRUE(frame.has_value()) << shot;
        if (frame) frame_ = *frame;
        return r.dump;
    }
    int32_t At(int x, int y) const { return PixelToColor(frame_.At(x, y) & 0xFFFFFF); }
    // Whether the pixel is within tolerance of the colour on each channel (text is drawn with
    // smoothed edges).
    bool Near(int x, int y, int32_t color, int tolerance) const {
        int32_t c = At(x, y);
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(((c >> shift) & 0xFF) - ((color >> shift) & 0xFF)) > tolerance)
                return false;
        return true;
    }
    // The box (left, top, right + 1, bottom + 1) of the pixels near one colour in a region.
    TRect BoxOf(int32_t color, TRect region, int tolerance = 50) const {
        TRect box{region.right, region.bottom, region.left, region.top};
        for (int y = region.top; y < region.bottom; ++y)
            for (int x = region.left; x < region.right; ++x)
                if (Near(x, y, color, tolerance)) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    }
    TBitmap frame_;
};

int32_t MakeColor(int r, int g, int b) {
    return r + g * 256 + b * 65536;
}

TEST_F(CanvasExample, SpaceSendsTheFrontCardToTheBack) {
    json before = Run(30);
    EXPECT_EQ(Only(before, "card_c").at("image_depth"), -1);
    EXPECT_EQ(At(520, 200), MakeColor(60, 90, 200)); // card C in front of card B
    json after = Run(31, "31 key 32\n");
    EXPECT_EQ(Only(after, "card_a").at("image_depth"), 0);
    EXPECT_EQ(Only(after, "card_b").at("image_depth"), -1);
    EXPECT_EQ(Only(after, "card_c").at("image_depth"), 1);
    EXPECT_EQ(At(520, 200), MakeColor(60, 150, 70)); // now card B
    EXPECT_EQ(At(560, 250), MakeColor(60, 90, 200)); // card C still shows beside it
}

TEST_F(CanvasExample, BrushStylesFillTheirSwatches) {
    Run(30);
    // Swatch i covers x 32 + 72 i .. + 63 and y 352 .. 399, outline included.
    for (int style = 0; style < 8; ++style) {
        SCOPED_TRACE(testing::Message() << "style " << style);
        int32_t brush = MakeColor(255, 200 - style * 20, 40 + style * 25);
        int left = 32 + 72 * style + 1, top = 353, right = left + 62, bottom = 399;
        int filled = 0, rows_full = 0, rows_empty = 0, columns_full = 0, columns_empty = 0;
        int rising = 0, falling = 0; // brush pixels whose up-right or down-right neighbour is too
        for (int y = top; y < bottom; ++y) {
            int n = 0;
            for (int x = left; x < right; ++x) {
                if (At(x, y) != brush) continue;
                ++n;
                rising += y > top && x + 1 < right && At(x + 1, y - 1) == brush;
                falling += y + 1 < bottom && x + 1 < right && At(x + 1, y + 1) == brush;
            }
            filled += n;
            rows_full += n == right - left;
            rows_empty += n == 0;
        }
        for (int x = left; x < right; ++x) {
            int n = 0;
            for (int y = top; y < bottom; ++y) n += At(x, y) == brush;
            columns_full += n == bottom - top;
            columns_empty += n == 0;
        }
        int area = (right - left) * (bottom - top);
        switch (style) {
        case 0:
            EXPECT_EQ(filled, 0);
            break; // hollow
        case 1:
            EXPECT_EQ(filled, area);
            break; // solid
        case 6:
            EXPECT_EQ(rows_full + rows_empty, bottom - top);
            break; // horizontal
        case 7:
            EXPECT_EQ(columns_full + columns_empty, right - left);
            break; // vertical
        case 2:    // lines rising to the right
            EXPECT_EQ(rows_full + columns_full, 0);
            EXPECT_GT(rising, filled / 2);
            EXPECT_EQ(falling, 0);
            break;
        case 3: // lines falling to the right
            EXPECT_EQ(rows_full + columns_full, 0);
            EXPECT_GT(falling, filled / 2);
            EXPECT_EQ(rising, 0);
            break;
        case 4: // horizontal and vertical lines
            EXPECT_GT(rows_full, 0);
            EXPECT_GT(columns_full, 0);
            break;
        case 5: // both diagonals
            EXPECT_EQ(rows_full + columns_full, 0);
            EXPECT_GT(rising, 0);
            EXPECT_GT(falling, 0);
            break;
        }
        if (style >= 2) {
            EXPECT_GT(filled, 0);
            EXPECT_LT(filled, area / 2);
        }
    }
}

TEST_F(CanvasExample, TextIsAlignedAndTurnedAsTheCodeAsks) {
    Run(30);
    // Right-aligned at x = 608: "step 30" ends there.
    TRect status = BoxOf(0xFFFFFF, TRect{480, 446, 640, 470});
    EXPECT_NEAR(status.right, 608, 2);
    EXPECT_LT(status.left, 580);
    // Centred and turned a quarter at (32, 192): a tall column with its middle at y = 192.
    TRect banner = BoxOf(MakeColor(255, 220, 120), TRect{0, 40, 100, 340});
    EXPECT_GT(banner.Height(), 3 * banner.Width());
    EXPECT_NEAR((banner.top + banner.bottom) / 2.0, 192, 3);
    EXPECT_GE(banner.left, 32);
    // The title is centred on x = 320, on its button (whose white bevel lies outside this).
    TRect title = BoxOf(0xFFFFFF, TRect{266, 12, 374, 42});
    EXPECT_GT(title.Width(), 40);
    EXPECT_NEAR((title.left + title.right) / 2.0, 320, 2);
}

TEST_F(CanvasExample, TheBackdropIsTiledEveryThirtyTwoPixels) {
    Run(30);
    // Where nothing else is drawn the backdrop repeats across and down.
    for (int x = 420; x < 480; x += 7)
        for (int y = 272; y < 300; y += 5) {
            EXPECT_EQ(At(x, y), At(x + 32, y)) << x << ", " << y;
            EXPECT_EQ(At(x, y), At(x, y + 32)) << x << ", " << y;
        }
    // At step 30 the tiling is shifted by (30, 15): a tile's 4 x 4 centre dot lies at
    // 14 + 30 = 44 (mod 32) across and 14 + 15 = 29 down.
    EXPECT_EQ(At(44 + 32 * 13, 29 + 32 * 9), MakeColor(0x35, 0x50, 0x7A));
}

} // namespace
