// Whole games run headless: saved and loaded by game code across rooms, and a game installed
// read-only, saved with the save key in one run and loaded with the load key in the next, the
// save living in the game's fallback folder.
#include "PersistFixture.h"
#include "platform/Files.h"

namespace {

using WholeGameTest = PersistTest;

TEST_F(WholeGameTest, GameCodeSavesInOneRoomAndLoadsInAnother) {
    const std::string game = InstallGame("savegame_rooms");
    if (game.empty()) GTEST_SKIP() << "the runner or the packed test game is not built";
    // Step 1 goes to room 3, where the mover starts at x = 16 with 2 pixels a step, alarm 1 at
    // 50 and half a frame a step. Step 10 saves (the key's step moves it after the save), step
    // 12 goes back to room 1, step 15 asks for the load, done at the start of step 16; step 18
    // creates a marker.
    nlohmann::json d = RunGame(game, 20, "1 key 71\n10 key 65\n12 key 67\n15 key 66\n18 key 68\n");
    ASSERT_TRUE(d.is_object());
    EXPECT_TRUE(d["dialogs"].empty()) << d["dialogs"];
    EXPECT_EQ(d["room"], 3);
    EXPECT_EQ(d["roomname"], "three");
    EXPECT_EQ(d["cellsize"], 16);
    EXPECT_EQ(d["gamespeed"], 30);
    EXPECT_EQ(d["back_color"], 0x00FF00) << "room 3's own background";
    EXPECT_EQ(d["score"], 5);
    EXPECT_EQ(d["globals"], nlohmann::json({{"level", {3}}})) << "as saved, without later ones";
    ASSERT_EQ(d["instances"].size(), 3u);
    const nlohmann::json& mover = d["instances"][0];
    EXPECT_EQ(mover["id"], 1);
    EXPECT_EQ(mover["x"], 16 + 2 * 8 + 2 * 5) << "8 steps before the save, 5 after the load";
    EXPECT_EQ(mover["alarm"], nlohmann::json({-1, 50 - 9 - 5, -1, -1}));
    EXPECT_EQ(mover["image_position"], 0.5 * (8 + 5));
    EXPECT_EQ(mover["variables"], nlohmann::json({{"hp", {7}}}));
    EXPECT_EQ(d["instances"][1]["id"], 2);
    EXPECT_EQ(d["instances"][1]["object_name"], "marker");
    EXPECT_EQ(d["instances"][2]["id"], 3) << "ids continue from the saved last id";
    EXPECT_TRUE(fs::exists(Data("slot.sav")));
}

TEST_F(WholeGameTest, AReadOnlyGameSavesAndLoadsThroughTheFallbackFolder) {
    const std::string game = InstallGame("savegame");
    if (game.empty()) GTEST_SKIP() << "the runner or the packed test game is not built";
    MakeDataFolderReadOnly();

    // The mover goes 2 pixels a step from x = 32; the save key's step does not move it.
    nlohmann::json first = RunGame(game, 10, "5 key 116\n");
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["instances"][0]["x"], 32 + 2 * 9);
    EXPECT_TRUE(fs::is_empty(DataFolder)) << "nothing is written into the install";
    EXPECT_TRUE(fs::exists(FallbackFolder(DataFolder) + "_savegame.sav"));

    nlohmann::json second = RunGame(game, 3, "2 key 117\n");
    ASSERT_TRUE(second.is_object());
    EXPECT_EQ(second["instances"][0]["x"], 32 + 2 * 4 + 2) << "saved after 4 steps, then 1 more";
    ASSERT_EQ(second["dialogs"].size(), 1u);
    EXPECT_EQ(second["dialogs"][0]["kind"], "question");
}

} // namespace
