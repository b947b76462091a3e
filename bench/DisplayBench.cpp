// Frames of colour-keyed sprites: N sprites of 32 x 32 drawn into an 800 x 600 back buffer, then
// the frame presented (headless: the screen is our own memory, as for tests and headless runs).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/Clock.h"
#include "platform/Window.h"
#include "presentation/Display.h"
#include "startup/SettingsUnit.h"

namespace {

struct Placement {
    int x, y;
};

// A ball on a keyed ground: about a quarter of the pixels are transparent.
TBitmap Ball() {
    TBitmap ball(32, 32, 0x00FF00);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x - 16) * (x - 16) + (y - 16) * (y - 16) < 256) ball.Set(x, y, 0xC08040);
    ball.Set(0, 31, 0x00FF00);
    return ball;
}

void SpriteFrame(benchmark::State& st, bool scaled) {
    ResetDisplay();
    ResetSettings();
    UseHeadlessVideo(true);
    UseVirtualClock();
    if (!OpenDisplay(false, 800, 16, 16, 16, false, false)) {
        st.SkipWithError("no display");
        return;
    }
    ResizeBackBuffer(800, 600);
    TBitmap ball = Ball();
    int sprite = AddBitmapSprite(&ball, true);
    std::mt19937 random(7);
    std::vector<Placement> places(size_t(st.range(0)));
    // Some sprites reach over the edges, as moving instances do.
    for (Placement& p : places) p = {int(random() % 840) - 20, int(random() % 640) - 20};
    for (auto _ : st) {
        BeginFrame(true);
        for (const Placement& p : places) {
            if (scaled)
                DrawSpriteScaled(p.x, p.y, sprite, 1.5, 0);
            else
                DrawSprite(p.x, p.y, sprite, 0);
        }
        Present(0, 0, 0);
    }
    st.counters["fps"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
    ResetDisplay();
}

void BM_SpriteFrame(benchmark::State& st) {
    SpriteFrame(st, false);
}
void BM_ScaledSpriteFrame(benchmark::State& st) {
    SpriteFrame(st, true);
}

} // namespace

BENCHMARK(BM_SpriteFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaledSpriteFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
