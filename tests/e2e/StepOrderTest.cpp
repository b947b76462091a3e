// The order of a step's phases, the iteration rule, alarms, nested creation with its ids, and
// the virtual clock, on the game loop_order (every event there adds a letter to global.t).
#include "HeadlessRun.h"

namespace {

std::vector<int> Ids(const nlohmann::json& dump) {
    std::vector<int> ids;
    for (const nlohmann::json& i : dump.at("instances")) ids.push_back(i.at("id"));
    return ids;
}

TEST(StepOrder, PhasesRunInOrderAndTheIterationRuleHolds) {
    THeadlessResult one = RunGame("loop_order", {"--steps", "1"});
    ASSERT_EQ(one.exit_status, 0) << one.error_output;
    // Room start: ctl's Creation creates outer, whose Creation creates inner in the middle of
    // its own list; then the first frame. Step 1: alarm, no-key, then the Step events: the
    // child created by spawner gets no Step event yet, the victim destroyed by killer is
    // skipped at its turn; then the frame.
    EXPECT_EQ(Global(one.dump, "t"), "O(I)D"
                                     "AKSPnxkD");
    EXPECT_EQ(Ids(one.dump), (std::vector<int>{1, 2, 3, 5, 6, 7}));
    // The alarm that fired ends at 0; the alarm set to 0 was only counted down.
    EXPECT_EQ(InstancesOf(one.dump, "ctl").at(0).at("alarm"),
              nlohmann::json::parse("[0, -1, -1, -1]"));
    // The new child moved in the motion phase of the step that created it.
    nlohmann::json child = InstancesOf(one.dump, "child").at(0);
    EXPECT_EQ(child.at("x"), 8);
    EXPECT_EQ(child.at("xprevious"), 0);

    THeadlessResult two = RunGame("loop_order", {"--steps", "2"});
    ASSERT_EQ(two.exit_status, 0) << two.error_output;
    EXPECT_EQ(Global(two.dump, "t"), "O(I)D"
                                     "AKSPnxkD"
                                     "KSPnkcD");
    EXPECT_EQ(Ids(two.dump), (std::vector<int>{1, 2, 3, 5, 6, 7, 8}));
    EXPECT_EQ(InstancesOf(two.dump, "ctl").at(0).at("alarm"),
              nlohmann::json::parse("[-1, -1, -1, -1]"));
    EXPECT_EQ(two.dump.at("steps"), 2);
    EXPECT_EQ(two.dump.at("running"), false);
    EXPECT_EQ(two.dump.at("room_request"), 0);
}

// loop_motion: edge moves right and riser up, 8 pixels a step, both drawn at scale 2; the
// Other tests take their unscaled offsets (the scaled box would reach out steps earlier).
TEST(StepOrder, OtherEventsGravityAndInactiveInstances) {
    THeadlessResult r = RunGame("loop_motion", {"--steps", "8"});
    ASSERT_EQ(r.exit_status, 0) << r.error_output;
    // Steps 1-4 nothing; edge's right offset passes the room's right side in step 5 (x 488)
    // and its left one in step 8 (x 512); riser's top offset passes the top in step 6 (y -16)
    // and its bottom one in step 7 (y -24). Outside is tested before boundary, every step.
    EXPECT_EQ(Global(r.dump, "t"), "|||||B|Bb|Bob|OBob");
    // Gravity is added before the move: 0.5 + 1 + ... + 4 pixels in eight steps.
    nlohmann::json faller = InstancesOf(r.dump, "faller").at(0);
    EXPECT_EQ(faller.at("y"), 128 + 18);
    EXPECT_EQ(faller.at("speed"), 4);
    // The inactive sleeper got no alarm, step or Other event and did not move, but animated.
    nlohmann::json sleeper = InstancesOf(r.dump, "sleeper").at(0);
    EXPECT_EQ(sleeper.at("x"), -32);
    EXPECT_EQ(sleeper.at("alarm").at(0), 1);
    EXPECT_EQ(sleeper.at("image_position"), 8);
    // The error of room 1's Creation event came before the game ran: not shown. The same error
    // in step 2 is.
    ASSERT_EQ(r.dump.at("dialogs").size(), 1u);
    EXPECT_EQ(r.dump.at("dialogs")[0].at("text"),
              "ERROR:\rin Alarm event of object ctl\rTrying to play non-existing sound: step two");
}

// At 30 steps a second the tick counter reads floor((step - 1) * 1000 / 30) in step events,
// without rounding errors adding up, and fps counts the steps of the previous whole second.
TEST(StepOrder, VirtualTimeAndFps) {
    struct Case {
        int steps;
        int time;
        int fps;
    } cases[] = {{12, 366, 0}, {13, 400, 0}, {30, 966, 0}, {31, 1000, 30}, {40, 1300, 30}};
    for (const Case& c : cases) {
        THeadlessResult r = RunGame("loop_order", {"--steps", std::to_string(c.steps)});
        ASSERT_EQ(r.exit_status, 0) << r.error_output;
        EXPECT_EQ(Global(r.dump, "time"), c.time) << c.steps << " steps";
        EXPECT_EQ(Global(r.dump, "fps"), c.fps) << c.steps << " steps";
        EXPECT_EQ(r.dump.at("fps"), c.fps) << c.steps << " steps";
    }
}

} // namespace
