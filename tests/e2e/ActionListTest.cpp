// Action lists as the loop runs them, on loop_actions: each of a1..a5 runs one list in its
// Step event; m has three instances (ids 6, 7, 8 at x = 96, 128, 160).
#include "HeadlessRun.h"

namespace {

TEST(ActionLists, BlocksElseExitAndAppliesTo) {
    THeadlessResult r = RunGame("loop_actions", {"--steps", "1"});
    ASSERT_EQ(r.exit_status, 0) << r.error_output;
    EXPECT_EQ(Global(r.dump, "t"),
              std::string("C") // a1: false condition skips the block, else runs
                  + "AB"       // a2: true condition runs the block, else skipped
                  + "x"        // a3: exit inside a block ends the whole list
                  + "Q"        // a4: a skipped condition takes its action along; the else is Q1's
                  + "678"      // a5: applies to every m, each as its own self
                  + "T");      // ... a condition over no instances holds; one false m fails it
    EXPECT_TRUE(r.dump.at("dialogs").empty());
}

} // namespace
