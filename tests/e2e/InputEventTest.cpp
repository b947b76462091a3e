// Keyboard, joystick and mouse events from an input script, on the game loop_input: k's events
// add letters to global.t, its Step event a bar after the input events of each step.
#include "HeadlessRun.h"

namespace {

const char* const kScript = R"(; one step a group
1 key 37
3 key_down 37
5 key_up 37
6 key 5
6 key 200
7 key 66
7 key 67
8 joystick 0 32767 0
9 joystick 32767 0 0
10 joystick 32767 32767 1
11 joystick 32767 32767 0
12 mouse_move 10 10
12 mouse_down 1
12 mouse_down 2
14 mouse_up 1
15 mouse_up 2
15 mouse_move 100 100
15 chars héllo wörld
16 mouse_move 5 5
16 key 39
17 key_down 37
17 mouse_down 3
19 key_up 37
19 mouse_up 3
)";

TEST(InputEvents, KeysJoystickAndMouseFireTheirEvents) {
    THeadlessResult r = RunGame("loop_input", {"--steps", "19"}, kScript);
    ASSERT_EQ(r.exit_status, 0) << r.error_output;
    const std::vector<std::string> expected = {
        "Ly.",   // 1: pressed and released before the step still fires once; then any key
        "n.",    // 2: no key
        "Ly.",   // 3: held down ...
        "Ly.",   // 4: ... fires every step while continuous_keyboard is on
        "n.",    // 5: released
        "n.",    // 6: codes below 8 and above 127 fire no keyboard event
        "CEqy.", // 7: late, created by key 66's event, gets key 67's (the count is re-read)
        "nJ.",   // 8: joystick left: keypad 4 (100)
        "nU.",   // 9: joystick up: keypad 8 (104)
        "nB.",   // 10: button 1 in the centre: 65
        "n.",    // 11: centre, no button: nothing
        "nM",    // 12: left and right held: only left, instead of no button
        "nM",    // 13: held, continuous_mouse on
        "nR",    // 14: right still held
        "n",     // 15: the mouse is not over k
        "Ty.",   // 16: key 39 turns both continuous flags off
        "LyW",   // 17: pressed: fires once ...
        "n.",    // 18: ... and not while held
        "n.",    // 19
    };
    std::string trace;
    for (const std::string& step : expected) trace += step + "|";
    EXPECT_EQ(Global(r.dump, "t"), trace);
    EXPECT_EQ(Global(r.dump, "s"), "héllo wörld");
    EXPECT_EQ(Global(r.dump, "c"), "d");
    EXPECT_EQ(Global(r.dump, "mx"), 5);
    EXPECT_EQ(Global(r.dump, "my"), 5);
}

} // namespace
