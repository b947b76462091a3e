/*
 * Turns a request to stop the game into a cleared flag.
 */
#include "world/GameLoopHooks.h"

#include "world/RunState.h"

void AbortGame() {
    RunState.running = false;
}
