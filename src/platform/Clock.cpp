/*
 * Serves the time and the sleeping either from SDL or from a counter moved by hand; one shared
 * flag decides for both.
 */
#include "platform/Clock.h"

#include <SDL.h>

#include <cmath>

namespace {

struct ClockState {
    bool virtual_time = false;
    double virtual_ms = 0;
};
ClockState state;

} // namespace

int64_t ClockTicks() {
    if (state.virtual_time) return int64_t(std::floor(state.virtual_ms));
    return int64_t(SDL_GetTicks64());
}

void ClockSleep(int64_t ms) {
    if (state.virtual_time || ms <= 0) return;
    // SDL_Delay takes 32 bits, so a longer wait is cut to 0x7FFFFFFF ms, about 24.8 days, instead
    // of wrapping.
    SDL_Delay(Uint32(ms > 0x7FFFFFFF ? 0x7FFFFFFF : ms));
}

void ClockAdvance(double ms) {
    if (state.virtual_time && std::isfinite(ms) && ms > 0) state.virtual_ms += ms;
}

void UseRealClock() {
    state.virtual_time = false;
}

void UseVirtualClock() {
    state.virtual_time = true;
    state.virtual_ms = 0;
}

bool VirtualClock() {
    return state.virtual_time;
}

void ResetClock() {
    state = ClockState();
}
