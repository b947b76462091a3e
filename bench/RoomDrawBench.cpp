// One frame of a 640 x 480 room on the headless display: 5000 instances of a 16 x 16 sprite
// over a plain, tiled or gradient background, with all depths 0 (no sort) or spread depths
// (the stable depth sort), and the same with two views.
#include <benchmark/benchmark.h>

#include <random>

#include "../tests/images/BmpBuilder.h"

#include "platform/Clock.h"
#include "platform/Window.h"
#include "presentation/Display.h"
#include "presentation/RoomDisplay.h"
#include "presentation/RoomDraw.h"
#include "resources/ObjectClass.h"
#include "resources/RoomClass.h"
#include "startup/RunnerUnit.h"
#include "startup/SettingsUnit.h"
#include "world/InstanceClass.h"
#include "world/RunState.h"

namespace {

constexpr int kBackground = 0, kGradient = 2;

// Builds the whole scene from scratch, since displays, lists and run state are globals shared by
// every case. Headless video and the virtual clock are chosen before OpenDisplay.
void BuildRoom(int count, bool depths, int background, bool views) {
    ResetDisplay();
    ResetSettings();
    ResetRunState();
    ResetRoomDisplay();
    ResetRoomDraw();
    InstanceList.Clear();
    ObjectList.Clear();
    RoomList.Clear();
    UseHeadlessVideo(true);
    UseVirtualClock();
    OpenDisplay(false, 800, 16, 16, 16, false, false);
    // An empty sprite goes in first, which makes the ball's picture the second sprite added.
    AddBitmapSprite(nullptr, false);

    CObject& ball = ObjectList.Add();
    ball.image.width = ball.image.height = 16;
    ball.image.subimages.push_back(MakeBmp(Solid(16, 16, 0xFF2020, 0xFFFFFF)));
    ball.image.count = 1;
    ball.image.UpdateTransparentColor();
    AddImageSprite(&ball.image, true);

    CRoom& room = RoomList.Add();
    room.width = 20;
    room.height = 15;
    room.cell_size = 32;
    room.background_kind = background;
    room.back_color2 = 0x000000;
    if (views) {
        room.views_used = 1;
        // The views split the 20-cell width at column 10, each 10 x 15 cells.
        room.views[0] = RRoomView{1, 0, 0, 10, 15, 0, 0, 0, 0, 0};
        room.views[1] = RRoomView{1, 10, 0, 10, 15, 10, 0, 0, 0, 0};
    }
    // No game loop runs here, so the room's values are copied by hand before SetUpRoomDisplay: 20
    // x 15 cells of 32 pixels make 640 x 480.
    RunState.room = 1;
    RunState.cellsize = 32;
    RunState.room_width = 20;
    RunState.room_height = 15;
    SetUpRoomDisplay();

    std::mt19937 rng(11);
    // The limits are 640 - 16 and 480 - 16, which keep each sprite wholly inside the room.
    std::uniform_real_distribution<double> px(0, 624), py(0, 464);
    std::uniform_int_distribution<int> depth(-50, 50);
    for (int i = 0; i < count; ++i) {
        CInstance* inst = InstanceList.Add(1, px(rng), py(rng));
        // With 101 possible depths, 5000 instances share each about 50 times, so ties are common.
        // The extra draw also shifts the generator, so positions differ from those of the run
        // without depths.
        if (depths) inst->image_depth = depth(rng);
    }
}

void BM_DrawFrame(benchmark::State& state) {
    BuildRoom(int(state.range(0)), state.range(1) != 0, int(state.range(2)), state.range(3) != 0);
    for (auto _ : state) DrawFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ResetDisplay();
    InstanceList.Clear();
    ObjectList.Clear();
    RoomList.Clear();
}
// Neighbouring cases differ in one setting: row two adds depths to row one, and rows three and
// four each change row two, by gradient or by views.
BENCHMARK(BM_DrawFrame)
    ->ArgNames({"instances", "depths", "background", "views"})
    ->Args({5000, 0, kBackground, 0})
    ->Args({5000, 1, kBackground, 0})
    ->Args({5000, 1, kGradient, 0})
    ->Args({5000, 1, kBackground, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace
