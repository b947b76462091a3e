// Every game set-up starts from the drawing state of a new game, whatever the last one left.
#include <gtest/gtest.h>

#include "presentation/Display.h"
#include "startup/Headless.h"
#include "startup/RunnerUnit.h"
#include "world/GameLoop.h"

namespace {

TEST(GameSetUp, ResetsTheDrawingState) {
    UseHeadlessPlatform();
    ASSERT_TRUE(LoadGame(std::string(RV_BIN_DIR) + "/../games/drawing_state.vlk"));
    DrawingState.brush = TBrush{0x0000FF, bsHollow};
    DrawingState.pen = TPen{0x00FF00, 4};
    ResetGameLoop();
    GameLoop.driver.step_limit = 1;
    int32_t outline = -1, inside = -1;
    GameLoop.driver.loop_ended = [&] {
        outline = BackBufferColor(0, 0);
        inside = BackBufferColor(5, 5);
    };
    ASSERT_TRUE(RunGame());
    EXPECT_EQ(outline, 0x000000);         // black pen of width 1
    EXPECT_EQ(BackBufferColor(1, 1), -1); // the display is closed again
    EXPECT_EQ(inside, 0xFFFFFF);          // white solid brush
    ResetGameLoop();
    InitGameData();
    ResetDisplay();
}

} // namespace
