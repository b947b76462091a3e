// Clock: the one source of time of the runner.
//
// Real: the millisecond tick counter since the program started, and sleeping that waits.
// Virtual (headless runs): the tick counter starts at 0 and moves only when the loop advances
// it; sleeping returns at once, so a headless run never waits.
#pragma once

#include <cstdint>

int64_t ClockTicks();
// Real: waits ms milliseconds (nothing for ms <= 0). Virtual: returns at once.
void ClockSleep(int64_t ms);
// Virtual: moves the time forward by ms (fractions accumulate). Real: nothing.
void ClockAdvance(double ms);

void UseRealClock();
void UseVirtualClock(); // ticks back to 0
bool VirtualClock();

// For tests: the real clock, as at program start.
void ResetClock();
