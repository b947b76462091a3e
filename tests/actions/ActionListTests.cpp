// Running action lists: conditions, blocks, else, exit, room requests, applies-to and the
// object named in errors.
#include <utility>

#include "ActionWorld.h"
#include "world/CollisionUnit.h"

namespace {

struct FlowCase {
    const char* name;
    std::vector<RActionSpec> actions;
    Texts labels;
};

using ActionListTest = ActionWorld;

TEST_F(ActionListTest, ConditionsBlocksElseAndExitChooseWhatRuns) {
    const FlowCase cases[] = {
        {"a false condition skips the next action only", {If("0"), Mark("a"), Mark("b")}, {"b"}},
        {"a true condition runs it", {If("1"), Mark("a"), Mark("b")}, {"a", "b"}},
        {"false: the block is skipped and the else runs",
         {If("0"), Begin, Mark("a"), Mark("b"), End, Else, Mark("c"), Mark("d")},
         {"c", "d"}},
        {"true: the block runs and the else is skipped",
         {If("1"), Begin, Mark("a"), Mark("b"), End, Else, Mark("c"), Mark("d")},
         {"a", "b", "d"}},
        {"a false condition skips a second one unasked, with its action, and takes the else",
         {Ask("q1", "0"), Ask("q2", "1"), Mark("a"), Else, Mark("b")},
         {"?q1", "b"}},
        {"a true first condition lets the second take the else (true)",
         {Ask("q1", "1"), Ask("q2", "1"), Mark("a"), Else, Mark("b")},
         {"?q1", "?q2", "a"}},
        {"a true first condition lets the second take the else (false)",
         {Ask("q1", "1"), Ask("q2", "0"), Mark("a"), Else, Mark("b")},
         {"?q1", "?q2", "b"}},
        {"nested blocks are skipped whole",
         {If("0"), Begin, Mark("a"), Begin, Mark("b"), End, Mark("c"), End, Mark("d")},
         {"d"}},
        {"exit inside a block ends the whole list",
         {Begin, Mark("a"), Begin, Exit, Mark("b"), End, Mark("c"), End, Mark("d")},
         {"a"}},
        {"an exit that a condition skips does nothing", {If("0"), Exit, Mark("a")}, {"a"}},
        {"a block without its end runs to the end of the list",
         {Mark("a"), Begin, Mark("b"), Mark("c")},
         {"a", "b", "c"}},
        {"else and block end on their own let the list go on",
         {Else, Mark("a"), End, Mark("b")},
         {"a", "b"}},
        {"kinds without a function are passed over, and skipped like plain actions",
         {{0}, {5000}, {1234}, If("0"), {1234}, Mark("a")},
         {"a"}},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        marks.clear();
        Run(self_, self_, c.actions);
        EXPECT_EQ(Labels(), c.labels);
    }
}

TEST_F(ActionListTest, RoomRequestAbandonsTheRestOfThisAndEveryLaterList) {
    Run(self_, self_, {Mark("a"), {501, {"2"}}, Mark("b")});
    Run(self_, self_, {Mark("c")});
    EXPECT_EQ(Labels(), (Texts{"a"}));
    EXPECT_EQ(RunState.room_request, 2);

    // Room 0 marks everything destroyed but requests nothing: the list goes on.
    RunState.room_request = kNoRoomRequest;
    marks.clear();
    Run(self_, self_, {{501, {"0"}}, Mark("d")});
    EXPECT_EQ(Labels(), (Texts{"d"}));
    EXPECT_TRUE(self_->destroyed);
}

TEST_F(ActionListTest, AppliesToChoosesWhoActsAndWhoIsTheOther) {
    CInstance* other = InstanceList.Add(wall_, 100, 200);
    std::vector<int> balls;
    for (int x : {0, 64, 128}) balls.push_back(InstanceList.Add(ball_, x, 0)->id);
    InstanceList.Get(InstanceList.Count())->MarkDestroyed(); // the third ball

    Run(self_, other, {Mark("self"), Mark("other", kTargetOther), Mark("balls", ball_)});
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_EQ((std::pair{marks[0].self, marks[0].other}), (std::pair{self_->id, other->id}));
    EXPECT_EQ((std::pair{marks[1].self, marks[1].other}), (std::pair{other->id, self_->id}));
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ((std::pair{marks[2 + i].self, marks[2 + i].other}),
                  (std::pair{balls[i], balls[i]}));

    // The other instance moves relative to its own position.
    Run(self_, other, {{104, {"5", "-5"}, kTargetOther, 1}});
    EXPECT_EQ((std::pair{other->x, other->y}), (std::pair{105.0, 195.0}));
    EXPECT_EQ((std::pair{self_->x, self_->y}), (std::pair{10.0, 20.0}));

    // Instances created by the calls are not visited: each of the two balls creates one.
    Run(self_, other, {{311, {"0", "300"}, ball_, 0, ball_}});
    EXPECT_EQ(CountInstances(self_, other, ball_), 4);
}

TEST_F(ActionListTest, ConditionForAllInstancesHoldsWhenEachAnswersTrue) {
    for (int x : {0, 64, 128}) InstanceList.Add(ball_, x, 0);
    // The first ball answers false: no other is asked, the action is skipped.
    Run(self_, self_, {Ask("far", "x > 50", ball_), Mark("a"), Mark("b")});
    EXPECT_EQ(Labels(), (Texts{"?far", "b"}));

    marks.clear();
    Run(self_, self_, {Ask("near", "x < 500", ball_), Mark("a")});
    EXPECT_EQ(Labels(), (Texts{"?near", "?near", "?near", "a"}));
    // The action after the condition runs for the list's own self.
    EXPECT_EQ(marks.back().self, self_->id);

    // No instance of the object: true without asking.
    marks.clear();
    Run(self_, self_, {Ask("none", "0", wall_), Mark("a")});
    EXPECT_EQ(Labels(), (Texts{"a"}));
}

TEST_F(ActionListTest, ErrorsNameTheObjectOfTheLastListStarted) {
    SetEvent(ball_, kEventCreation, {Mark("created")});
    Run(self_, self_, {{811, {"x = "}}, {311, {"0", "0"}, -1, 0, ball_}, {811, {"y = "}}});
    std::vector<std::string> dialogs = DialogTexts();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].substr(0, dialogs[0].find('\r', 7)),
              "ERROR:\rin Step event of object player");
    // The creation event left its event and object behind for the rest of the outer list.
    EXPECT_EQ(dialogs[1].substr(0, dialogs[1].find('\r', 7)),
              "ERROR:\rin Creation event of object ball");
    EXPECT_EQ(RunState.current_object, ball_);
}

TEST_F(ActionListTest, RegisteringOutsideTheTableIsRefused) {
    for (int kind : {0, 2001}) {
        RegisterAction(kind, true, true, nullptr);
        EXPECT_FALSE(ActionSlot(kind).defined);
    }
    EXPECT_EQ(DialogTexts(),
              (std::vector<std::string>(2, "Internal Error: Adding undefined action function.")));
    EXPECT_FALSE(ActionSlot(kMaxActionKind).defined);
    EXPECT_TRUE(ActionSlot(701).is_question && ActionSlot(701).uses_applies_to);
    EXPECT_TRUE(ActionSlot(702).is_question && !ActionSlot(702).uses_applies_to);
}

TEST_F(ActionListTest, RunawayNestingStopsWithOneError) {
    // A creation event that creates another instance of its own object, without end.
    SetEvent(ball_, kEventCreation, {{311, {"0", "0"}, -1, 0, ball_}, Mark("after")});
    Create(self_, self_, ball_, 0, 0);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Events nested too deeply."}));
    EXPECT_EQ(CountInstances(self_, self_, ball_), kMaxEventDepth + 1);
    EXPECT_TRUE(marks.empty()) << "every nested list gave up its rest";

    // Afterwards lists run again.
    Run(self_, self_, {Mark("next")});
    EXPECT_EQ(Labels(), (Texts{"next"}));

    // Blocks nested deeper than the limit in one list.
    ResetDialogs();
    marks.clear();
    std::vector<RActionSpec> deep(kMaxActionDepth + 10, Begin);
    deep.push_back(Mark("deep"));
    Run(self_, self_, deep);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Actions nested too deeply."}));
    EXPECT_TRUE(marks.empty());
}

} // namespace
