// A whole game installed read-only: saved with the save key in one run, loaded with the load
// key in the next, the save living in the game's fallback folder.
#include <nlohmann/json.hpp>

#include "PersistFixture.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace {

class ReadOnlyGameTest : public PersistTest {
protected:
    // Runs the test game headless for steps steps with the input script; its state dump.
    nlohmann::json Run(int steps, const std::string& input) {
        Write((Root() / "input.txt").string(), input);
        const std::string dump = (Root() / "dump.json").string();
        std::vector<std::string> args = {"--headless",
                                         "--steps",
                                         std::to_string(steps),
                                         "--input",
                                         (Root() / "input.txt").string(),
                                         "--dump-state",
                                         dump,
                                         game_};
        TProcessId id = StartProcess(RV_BIN_DIR "/runvessa", args, "", false);
        EXPECT_NE(id, 0);
        EXPECT_EQ(WaitForProcess(id, nullptr), 0);
        return nlohmann::json::parse(Read(dump), nullptr, false);
    }

    std::string game_;
};

TEST_F(ReadOnlyGameTest, SavesAndLoadsThroughTheFallbackFolder) {
    const fs::path packed = fs::path(RV_BIN_DIR) / ".." / "games" / "savegame.vlk";
    if (!fs::exists(packed) || !fs::exists(RV_BIN_DIR "/runvessa"))
        GTEST_SKIP() << "the runner or the packed test game is not built";
    game_ = (Root() / "savegame.vlk").string();
    fs::copy_file(packed, game_);
    DataFolder = (Root() / "savegame_data").string() + "/";
    fs::create_directories(DataFolder);
    MakeDataFolderReadOnly();

    // The mover goes 2 pixels a step from x = 32; the save key's step does not move it.
    nlohmann::json first = Run(10, "5 key 116\n");
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["instances"][0]["x"], 32 + 2 * 9);
    EXPECT_TRUE(fs::is_empty(DataFolder)) << "nothing is written into the install";
    EXPECT_TRUE(fs::exists(FallbackFolder(DataFolder) + "_savegame.sav"));

    nlohmann::json second = Run(3, "2 key 117\n");
    ASSERT_TRUE(second.is_object());
    EXPECT_EQ(second["instances"][0]["x"], 32 + 2 * 4 + 2) << "saved after 4 steps, then 1 more";
    ASSERT_EQ(second["dialogs"].size(), 1u);
    EXPECT_EQ(second["dialogs"][0]["kind"], "question");
}

} // namespace
