// GameLoopHooks: the requests that reach the game loop from inside a step.
#pragma once

// Stops the game: running is cleared, the loop ends after the current step and the end
// sequence follows.
void AbortGame();
