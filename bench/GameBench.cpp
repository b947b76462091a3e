// Whole headless games: a room of walls and movers run through the game loop, set-up and
// end sequence included, with only the steps timed.
//
// One instance in ten is a solid wall; the others start in a random direction, set their
// direction and speed again in every Step event (action 131) and bounce off the walls in their
// Collision event (action 106). Instances stand on every other cell of a 16-pixel grid.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "resources/ActionClass.h"
#include "resources/ObjectClass.h"
#include "resources/RoomClass.h"
#include "startup/Headless.h"
#include "startup/RunnerUnit.h"
#include "startup/SettingsUnit.h"
#include "world/GameLoop.h"
#include "world/InstanceClass.h"
#include "world/RunState.h"

namespace {

constexpr int kWall = 1;
constexpr int kMover = 2;
constexpr int kCell = 16;
constexpr int64_t kSteps = 60;

void AddAction(CObject& object, int event, int kind, std::vector<std::string> arguments) {
    CAction& action = object.EventList(event, 0)->Add();
    action.kind = kind;
    for (size_t i = 0; i < arguments.size(); ++i) action.arguments[i] = arguments[i];
    action.argument_count = int(arguments.size());
}

CObject& AddObject(const char* name, bool solid) {
    CObject& object = ObjectList.Add();
    object.name = name;
    object.solid = solid;
    object.bb_right = kCell - 1;
    object.bb_bottom = kCell - 1;
    return object;
}

// The game: walls and movers, one in ten a wall, on every other cell of a room with twice as
// many cells as instances.
void BuildGame(int instances) {
    InitGameData();
    AddObject("wall", true);
    CObject& mover = AddObject("mover", false);
    AddAction(mover, kEventCreation, 131, {"random(360)", "4"});
    AddAction(mover, kEventStep, 131, {"direction", "speed"});
    AddAction(mover, kEventCollision, 106, {});
    CRoom& room = RoomList.Add();
    room.cell_size = kCell;
    room.width = 200;
    room.height = (2 * instances + room.width - 1) / room.width;
    for (int i = 0; i < instances; ++i) {
        int cell = 2 * i + (2 * i / room.width) % 2; // rows alternate, a checkerboard
        room.placements.push_back({cell % room.width, cell / room.width, i % 10 ? kMover : kWall});
    }
}

using Clock = std::chrono::steady_clock;

void BM_HeadlessGame(benchmark::State& state) {
    UseHeadlessPlatform();
    SetFixedSeed(true, 1);
    BuildGame(int(state.range(0)));
    Clock::time_point start;
    double seconds = 0;
    double total_seconds = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        ResetGameLoop();
        GameLoop.driver.step_limit = kSteps;
        GameLoop.driver.before_step = [&start](int64_t step) {
            if (step == 1) start = Clock::now();
        };
        GameLoop.driver.loop_ended = [&start, &seconds] {
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
        };
        RunGame();
        state.SetIterationTime(seconds);
        total_seconds += seconds;
        steps += GameLoop.steps;
    }
    state.counters["steps_per_second"] = total_seconds > 0 ? double(steps) / total_seconds : 0;
    ResetGameLoop();
    InitGameData();
}
BENCHMARK(BM_HeadlessGame)->Arg(5000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
