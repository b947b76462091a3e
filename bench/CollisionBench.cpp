// The collision index against a brute-force scan, on worlds of 5000 and 10000 instances of
// which one tenth are solid walls; and the cost of moving every instance (the index updates).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "resources/ImageClass.h"
#include "resources/ObjectClass.h"
#include "startup/RunnerUnit.h"
#include "startup/SettingsUnit.h"
#include "world/CollisionUnit.h"
#include "world/InstanceClass.h"

namespace {

// A room with about one instance per 48 x 48 pixels: 16 x 16 movers, 32 x 32 walls, and with
// wide_floor one 2000-pixel-wide floor (many width classes, most of them empty).
void BuildWorld(int count, bool wide_floor = false) {
    InstanceList.Clear();
    ObjectList.Clear();
    ResetMasks();
    ResetSettings();
    CObject& mover = ObjectList.Add();
    mover.bb_right = mover.bb_bottom = 15;
    CObject& wall = ObjectList.Add();
    wall.bb_right = wall.bb_bottom = 31;
    wall.solid = true;
    CObject& floor = ObjectList.Add();
    floor.bb_right = 1999;
    floor.bb_bottom = 15;
    floor.solid = true;

    std::mt19937 rng(7);
    double side = std::sqrt(double(count)) * 48;
    std::uniform_real_distribution<double> place(0, side);
    std::uniform_real_distribution<double> turn(0, 360);
    for (int n = 0; n < count; ++n) {
        CInstance* i = InstanceList.Add(n % 10 == 0 ? 2 : 1, place(rng), place(rng));
        if (n % 10 != 0) {
            i->SetDirection(turn(rng));
            i->SetSpeed(2);
        }
    }
    if (wide_floor) InstanceList.Add(3, 0, side / 2);
}

// Every instance asks for the solid instances it collides with, as the collision pass does.
void BM_QueryInstance(benchmark::State& state) {
    BuildWorld(int(state.range(0)), state.range(1) != 0);
    size_t hits = 0;
    for (auto _ : state) {
        for (int n = 1; n <= InstanceList.Count(); ++n)
            hits += QueryInstance(InstanceList.Get(n), kFamilySolid, false).size();
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(int64_t(state.iterations()) * InstanceList.Count());
}
BENCHMARK(BM_QueryInstance)->Args({5000, 0})->Args({10000, 0})->Args({10000, 1});

// The same answers by testing every pair.
void BM_QueryBruteForce(benchmark::State& state) {
    BuildWorld(int(state.range(0)));
    size_t hits = 0;
    for (auto _ : state) {
        for (int n = 1; n <= InstanceList.Count(); ++n) {
            const CInstance* i = InstanceList.Get(n);
            for (int m = 1; m <= InstanceList.Count(); ++m) {
                const CInstance* b = InstanceList.Get(m);
                if (b->solid && Overlap(i, b)) ++hits;
            }
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(int64_t(state.iterations()) * InstanceList.Count());
}
BENCHMARK(BM_QueryBruteForce)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One motion phase: friction and gravity, then the move with its box and index update.
void BM_MotionStep(benchmark::State& state) {
    BuildWorld(int(state.range(0)));
    int steps = 0;
    for (auto _ : state) {
        // Turn around every 50 steps so that the world stays in place.
        bool turn = ++steps % 50 == 0;
        for (int n = 1; n <= InstanceList.Count(); ++n) {
            CInstance* i = InstanceList.Get(n);
            if (turn) i->SetDirection(i->direction + 180);
            i->ApplyFrictionAndGravity();
            i->MotionStep();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * InstanceList.Count());
}
BENCHMARK(BM_MotionStep)->Arg(5000)->Arg(10000);

// A position test as bouncing and random placement use it.
void BM_IsFree(benchmark::State& state) {
    BuildWorld(int(state.range(0)));
    size_t free = 0;
    for (auto _ : state) {
        for (int n = 1; n <= InstanceList.Count(); ++n) {
            CInstance* i = InstanceList.Get(n);
            free += IsFree(i, i->x + 3, i->y);
        }
    }
    benchmark::DoNotOptimize(free);
    state.SetItemsProcessed(int64_t(state.iterations()) * InstanceList.Count());
}
BENCHMARK(BM_IsFree)->Arg(10000);

} // namespace
