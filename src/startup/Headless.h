// Headless: driving a run from outside, and the program's run after its command line.
//
// A headless run has no window on a screen, no sound device and no joystick device; its time
// is virtual (the loop never sleeps, and the tick counter the game sees starts at 0 and moves
// by exactly one step period a step); every dialog is answered at once from the input script's
// answers or by its default, and recorded. An input script (headless or not) is delivered
// before the steps it names through the window's own handlers. When the step loop ends, the
// state dump and the screenshot are written, before the end sequence.
//
// Exit status of the program: 0 when a game was loaded and ran, 1 when none could be run (the
// message goes to standard error as one line), 2 for usage errors (the caller's part).
#pragma once

#include <string>
#include <vector>

#include "startup/CommandLine.h"
#include "startup/InputScript.h"

constexpr int kExitRan = 0;
constexpr int kExitNoGame = 1;
constexpr int kExitUsage = 2;

// The platform without screen and devices: SDL's dummy video, no joystick device, recorded
// dialogs, virtual time as the game's tick counter.
void UseHeadlessPlatform();

// Delivers one scripted event through the window's handlers; answers go to the dialog queue.
void DeliverScriptEvent(const TScriptEvent& event);

// Installs the loop driver of a run: the script's events before their steps (stably ordered
// by step), the step limit, and the dump and screenshot files written when the loop ends.
void DriveRun(const TCommandLine& options, std::vector<TScriptEvent> script);

// The program after its command line was read: start-up, the game, the outputs. The exit
// status.
int RunProgram(const TCommandLine& options, std::vector<TScriptEvent> script);

// A message as one line of standard error (line breaks become blanks, UTF-8).
std::string ErrorLine(const std::string& message);
