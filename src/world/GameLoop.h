// GameLoop: running a loaded game, from its set-up through the steps to its end sequence.
//
// RunGame sets the game up once (actions tokenized, masks, display and sprites, runner keys,
// the global variables, the random generator), enters room 1 and repeats the loop:
//
//   1-2. wait until 1000 / gamespeed ms have passed since the last step (no catch-up)
//   3.   count the step for fps
//   4.   let the message queue run (input handlers; a driver's scripted input)
//   5.   Step()
//   6.   carry out a room request: -1 ends the game, n > 0 goes to room n
//   7.   let the message queue run again
//
// Step() delivers the events in a fixed order: runner keys, a pending load, the mouse sample,
// alarms, keyboard, joystick, mouse, step, motion, other, the collision passes, meeting, the
// removal of destroyed instances, then (unless a room request is pending) the frame, background
// scrolling, animation and the clearing of the pressed bits.
//
// Every phase that visits the instances takes the list's count when it begins and visits
// positions 1 to that count: instances created meanwhile wait for the next phase, instances
// destroyed meanwhile are skipped at their turn. The keyboard phase takes the count anew for
// each key.
//
// The steps of the set-up and end sequence that belong to the sound output, the music, the
// screens and the information window (opening and closing the output, music, start and end
// screens, the loading window, the game information) are call points in TGameServices: an
// empty entry does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CActionList;
class CInstance;

// The runner keys' questions (Windows-1252, trailing blanks included).
extern const char* const kQuitQuestion;
extern const char* const kSaveQuestion;
extern const char* const kLoadQuestion;
extern const char* const kDisplayMissingMessage;
// The saved game of the save and load keys, in the data folder.
extern const char* const kRunnerSaveFile;

// The parts of the set-up and end sequence that other modules carry out.
struct TGameServices {
    std::function<void()> open_sound_output;
    std::function<void()> close_sound_output;
    std::function<void()> start_music; // the play list in the order of "musicorder"
    std::function<void()> stop_music;
    std::function<void()> show_start_screen; // per "start", "startfilename", ...
    std::function<void()> show_end_screen;   // per "end", "endfilename", ...
    std::function<void()> hide_loading_window;
    std::function<void()> show_game_information;
};

// What drives the loop from outside: a headless run's scripted input and its end.
struct TLoopDriver {
    // Called while the message queue runs before step `step` (1-based), pass 4.
    std::function<void(int64_t step)> before_step;
    // Called once when the step loop has ended, before the end sequence.
    std::function<void()> loop_ended;
    // After this many steps the loop ends as if the game had been ended; 0: no limit.
    int64_t step_limit = 0;
};

// Virtual time of the steps at one speed: the clock stands at base + count * 1000 / speed.
struct TStepClock {
    double base = 0;   // the time when the speed last changed
    int64_t count = 0; // steps at this speed since then
    double speed = 0;
    double fed = 0; // the time the clock was moved to
};

// The loop's own state.
struct RGameLoop {
    int64_t steps = 0;      // steps run since room 1 started
    int64_t previous = 0;   // tick count when the last step was released
    int64_t fps_second = 0; // tick count when the current fps count began
    int fps_count = 0;      // steps started since then
    TStepClock step_clock;
    std::string setup_error; // the message that stopped the set-up; empty otherwise
    // The collision partners of a pass by list position, kept to spare the allocation.
    std::vector<CInstance*> partners;
    TGameServices services;
    TLoopDriver driver;
};

extern RGameLoop GameLoop;

// The loop's state, services and driver back to empty (tests, a new program).
void ResetGameLoop();

// Sets the game up (unless it runs already), runs the loop until the game ends and performs
// the end sequence. False when the set-up failed: the game did not run.
bool RunGame();
// Clears running: the loop stops after the current step and the end sequence follows.
void AbortGame();
// One step of the running game.
void Step();
// Enters room n: run state, input cleared, the room's display, its instances and their
// Creation events, the first frame.
void StartRoom(int n);
// Leaves the room: every instance freed (no Destroy events), ids restart, the room's picture
// released.
void EndRoom();
// The runner keys (game information, quit, full screen, save, load) against lastkeypressed;
// true when one was consumed.
bool HandleRunnerKeys();

// The step period for a game speed: 1000 / gamespeed ms. A speed that is not a positive
// number paces the game at one step a second, and no period is longer than a minute.
double StepPeriod(double gamespeed);
// The keypad code that joystick axes (0..65535) and buttons give: 97..105 for the eight
// directions (none in the centre), 65..68 for the highest pressed button of 1..4; 0 for none.
int JoystickKeyCode(int x, int y, int buttons);
// The list that an instance runs when it collides with other: its Meeting event for other's
// object (or the nearest ancestor of that object that has one), else its Collision event.
const CActionList& CollisionList(const CInstance* self, const CInstance* other);
