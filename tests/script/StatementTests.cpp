/*
 * Runs short game programs through the tokenizer and the executor and checks what they leave
 * behind: variables, instances, calls counted and error dialogs. Run() executes a text with self_
 * and other_, and the tests then read the result with Var(), Real(), ErrorShown() or from the
 * instance lists. An error ends the run and shows up as dialog text, so a test sees it only by
 * asking for the dialogs. Much of the state is global (GlobalVariables, InstanceList, RunState,
 * CodeDepth, the recorded dialogs), so the table tests reset what their rows touch before each
 * Run().
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ScriptWorld.h"
#include "script/ErrorUnit.h"

namespace {

using StatementTest = ScriptWorld;

TEST_F(StatementTest, ProgramsAndTheirVariables) {
    struct Case {
        const char* code;
        std::map<std::string, double> expected; // instance variables of self
        // Names that must not exist afterwards, which is stricter than being 0: they show that a
        // statement was never reached.
        std::vector<std::string> unset;
    };
    // Without braces only the first statement runs, so "a = 1 b = 2" leaves b missing. A condition
    // of 0.5 is false and 0.51 true, a string is false, and an else belongs to the nearest if.
    // repeat 2.5 runs twice, and a count of 0 or less not at all. The nested while adds 1 + 2 + 3
    // = 6 to s. In "b = a = 1" the second = compares, which gives 1. Writing v[3] makes v[10] and
    // plain v read as 0 and not fail.
    const Case cases[] = {
        {"a = 1 b = 2", {{"a", 1}}, {"b"}},
        {"{ a = 1 b = 2 }", {{"a", 1}, {"b", 2}}, {}},
        {"begin a := 1; ; b = 2 end", {{"a", 1}, {"b", 2}}, {}},
        {"a = 1 }", {{"a", 1}}, {}},
        {"{ a = 1; if a = 1 then b = 2; else b = 3 }", {{"b", 2}}, {}},
        {"{ a = 2; if a = 1 b = 2 else b = 3 }", {{"b", 3}}, {}},
        {"{ b = 0; if 0.5 then b = 1 }", {{"b", 0}}, {}},
        {"{ b = 0; if 0.51 then b = 1 }", {{"b", 1}}, {}},
        {"{ b = 0; if 'yes' then b = 1 else b = 2 }", {{"b", 2}}, {}},
        {"{ b = 0; if 1 if 0 b = 1 else b = 2 }", {{"b", 2}}, {}},
        {"{ n = 0; repeat 3 { n += 1 } }", {{"n", 3}}, {}},
        {"{ n = 0; repeat 0 n += 1; repeat -2 n += 1; m = 1 }", {{"n", 0}, {"m", 1}}, {}},
        {"{ n = 0; repeat 2.5 n += 1 }", {{"n", 2}}, {}},
        {"{ n = 0; repeat 3 repeat 4 n += 1 }", {{"n", 12}}, {}},
        {"{ i = 0; while i < 5 do i += 1; after = i }", {{"i", 5}, {"after", 5}}, {}},
        {"{ i = 0; while 'yes' i += 1 }", {{"i", 0}}, {}},
        {"{ i = 0; s = 0; while i < 3 { i += 1; j = 0; while j < i { j += 1; s += 1 } } }",
         {{"s", 6}},
         {}},
        {"{ exit; a = 1 }", {}, {"a"}},
        {"{ a = 1; repeat 5 { a += 1; if a = 3 exit } b = 1 }", {{"a", 3}}, {"b"}},
        {"{ a = 2; a += 3; a -= 1; a *= 6; a /= 8 }", {{"a", 3}}, {}},
        {"{ a = 1; b = a = 1; c = a = 2 }", {{"b", 1}, {"c", 0}}, {}},
        {"{ v[3] = 5; p = v[10]; u = v }", {{"p", 0}, {"u", 0}}, {}},
        {"{ self.a = 4; global.a = 7; b = global.a + a }", {{"b", 11}}, {}},
        {"{ a = 1; b = nosuch; c = 1 }", {{"a", 1}}, {"b", "c"}},
        {"{ if 0 { q = 1 } else { r = 1 } }", {{"r", 1}}, {"q"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Both lists must be empty before a row: a b left over from the row above would break the
        // next check that b is unset.
        self_->variables->Clear();
        GlobalVariables.Clear();
        ResetDialogs();
        Run(c.code);
        for (const auto& [name, value] : c.expected) EXPECT_EQ(Real(name), value) << name;
        RValue v;
        for (const std::string& name : c.unset) EXPECT_FALSE(Var(name, v)) << name;
    }
}

TEST_F(StatementTest, ArrayElementsAndStrings) {
    // Writing element 3 of a new variable makes elements 0 to 3, hence the count of 4.
    Run("{ v[3] = 5; s = 'ab'; s += 'cd' }");
    const CVariable* v = self_->variables->Find("v");
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->Count(), 4);
    EXPECT_EQ(v->GetValue(3).real, 5);
    RValue s;
    ASSERT_TRUE(Var("s", s));
    EXPECT_EQ(s.str, "abcd");
    EXPECT_TRUE(s.IsString());
}

TEST_F(StatementTest, ErrorsAreReportedWithLineAndPosition) {
    struct Case {
        const char* code;
        const char* shown;
    };
    // A position is that of the token the run had reached, often the one after the faulty value:
    // in "{ x = 1; x += 'a' }" it is the brace at 19. Positions past the text are cut to its
    // length, so "nosuch += 1" gives 11 although its last token ends at 12. "#" starts a new line
    // and counting starts again after it. The rows with "if 0" and "while 0" show that code passed
    // over is checked too.
    const Case cases[] = {
        {"{ a = 1", "in code at line 1 pos 7: Unexpected end of code."},
        {"", ""},
        {"pi = 3", "in code at line 1 pos 3: Unexpected symbol: "},
        {"for", "in code at line 1 pos 3: Unexpected symbol: "},
        {"{ a = 1 #  until }", "in code at line 2 pos 8: Unexpected symbol: "},
        {"self = 3", "in code at line 1 pos 6: Cannot assign to an object."},
        {"ball = 3", "in code at line 1 pos 6: Cannot assign to an object."},
        {"{ x = 1; x += 'a' }", "in code at line 1 pos 19: Wrong type of arguments."},
        {"{ s = 'a'; s -= 'b' }", "in code at line 1 pos 21: Wrong type of arguments."},
        {"{ a = 1; a /= 0 }", "in code at line 1 pos 17: Division by 0."},
        {"{ a = 1; a < 2 }", "in code at line 1 pos 16: Unexpected symbol."},
        {"nosuch += 1", "in code at line 1 pos 11: Cannot get value from variable nosuch."},
        {"lastroom = 2", "in code at line 1 pos 12: Cannot assign a value to variable lastroom."},
        {"sound.shot = 1", "in code at line 1 pos 14: Cannot assign a value to variable shot."},
        {"instance[42].x = 1", "in code at line 1 pos 18: Cannot assign a value to variable x."},
        {"if 0 then a = (1 + 2", "in code at line 1 pos 20: ) expected."},
        {"while 0 do nosuch(1)", "in code at line 1 pos 20: Function nosuch does not exist."},
        {"{ a = 1 #b = 2#c = }", "in code at line 3 pos 5: Unexpected symbol"},
        {"{ b = 1 < 2 < 3 }", "in code at line 1 pos 13: Unexpected symbol: "},
        {"a", "in code at line 1 pos 0: Unexpected symbol"},
        {"a = ", "in code at line 1 pos 4: Unexpected symbol"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Clear() drops the named variables only. The built-in x is a field of the instance, so
        // its value lasts from row to row until the check after the loop.
        self_->variables->Clear();
        self_->variables->Set("a", RValue(0.0));
        ResetDialogs();
        Run(c.code);
        EXPECT_EQ(ErrorShown(), c.shown);
    }
    EXPECT_EQ(self_->x, 1); // x += 'a' left x as it was
}

TEST_F(StatementTest, ErrorDialogText) {
    // The second line of the dialog is built from these two values, the event's text and the
    // object's name.
    RunState.current_event = "Creation event";
    RunState.current_object = ball_;
    Run("nosuch = ");
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"ERROR:\rin Creation event of object "
                                                  "ball\rin code at line 1 pos 9: Unexpected "
                                                  "symbol"});
    // No answer was queued, so the dialog counts as ignored and the game goes on.
    EXPECT_EQ(RecordedDialogs().back().answer, "ignore");
    EXPECT_TRUE(RunState.running);

    EXPECT_EQ(GameErrorText("Unexisting room number: 9", true),
              "FATAL ERROR:\rin Creation event of object ball\rUnexisting room number: 9");
    // There is no object 99: its name comes out empty, but the space before it and the line itself
    // stay.
    RunState.current_object = 99;
    EXPECT_EQ(GameErrorText("m", false), "ERROR:\rin Creation event of object \rm");
}

TEST_F(StatementTest, AbortEndsTheGameAndFatalErrorsOfferOnlyAbort) {
    // The answer has to be queued before the run, because the dialog is answered while Run() is
    // still at work.
    QueueDialogAnswer(DialogAnswer::Abort);
    Run("a = )");
    EXPECT_FALSE(RunState.running);
    EXPECT_EQ(RecordedDialogs().back().answer, "abort");

    // The game has to run again first, since an error shows no dialog while it is stopped.
    RunState.running = true;
    // No answer is queued here, yet the game ends: a fatal error leaves no way to ignore it.
    ShowGameError("Unexisting room number: 7", true);
    EXPECT_FALSE(RunState.running);
    EXPECT_EQ(RecordedDialogs().back().text.rfind("FATAL ERROR:\rin ", 0), 0u);
}

TEST_F(StatementTest, NoDialogWhileNotRunningOrInExclusiveMode) {
    RunState.running = false;
    Run("a = )");
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_FALSE(RunState.running);

    RunState.running = true;
    // In exclusive mode an error can't be shown, so it ends the game without asking; running goes
    // from true to false with no dialog recorded.
    Settings.exclusive = true;
    Run("a = )");
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_FALSE(RunState.running);
}

TEST_F(StatementTest, ANestedRunReportsOnlyItsOwnError) {
    // The position 11 counts within the inner text, not the outer one. The error ends only the
    // inner run, so the outer program goes on to a = 1, and ErrorShown() would fail if the outer
    // run reported the error a second time.
    Run("{ run_code('nosuch += 1'); a = 1 }");
    EXPECT_EQ(ErrorShown(), "in code at line 1 pos 11: Cannot get value from variable nosuch.");
    EXPECT_EQ(Real("a"), 1);
}

TEST_F(StatementTest, ForallVisitsTheObjectsInstancesAsSelf) {
    CInstance* ball1 = InstanceList.Add(ball_, 1, 0);
    CInstance* ball2 = InstanceList.Add(ball_, 2, 0);
    CInstance* gone = InstanceList.Add(ball_, 3, 0);
    // A destroyed instance stays in the list until RemoveDestroyed(), so the loop itself has to
    // skip it: two calls for three balls.
    gone->destroyed = true;
    Run("{ forall ball do { hp = x * 10; seen = other.x; count_call() } mine = 1 }");
    EXPECT_EQ(TestFunctionCalls, 2);
    RValue v;
    ASSERT_TRUE(ball1->variables->Get("hp", v));
    EXPECT_EQ(v.real, 10);
    ASSERT_TRUE(ball2->variables->Get("seen", v));
    EXPECT_EQ(v.real, 100); // other stays the event's other
    EXPECT_FALSE(gone->variables->Get("hp", v));
    EXPECT_EQ(Real("mine"), 1); // self is back
    EXPECT_FALSE(Var("hp", v));
}

TEST_F(StatementTest, InstanceLoops) {
    // Makes three instances in all, with self, other and this ball, which is the count the rows
    // start from.
    InstanceList.Add(ball_, 1, 0);
    struct Case {
        const char* code;
        int calls;
        int instances_after;
    };
    // In the first row the one ball spawns a second, which makes 4 instances. If the loop also
    // visited new ones, each would spawn another and the count would pass 4. spawn_ball() doesn't
    // count as a call, hence the 0.
    const Case cases[] = {
        {"forall ball spawn_ball()", 0, 4},        // new instances are not visited
        {"forall 3 do count_call()", 1, 3},        // by object number
        {"forall 9 count_call()", 0, 3},           // no such object
        {"forallinstances count_call()", 3, 3},    //
        {"forallinstances do count_call()", 3, 3}, //
        {"with 2 count_call()", 1, 3},             // by id
        {"with 1.5 count_call()", 1, 3},           // 1.5 rounds to 2
        {"with 77 count_call()", 0, 3},            // no such id: no error
        {"if 0 forallinstances count_call()", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Takes away what the row before spawned. The list counts from 1, so Get(Count()) is the
        // last instance and the first three keep their places.
        while (InstanceList.Count() > 3) {
            InstanceList.Get(InstanceList.Count())->destroyed = true;
            InstanceList.RemoveDestroyed();
        }
        TestFunctionCalls = 0;
        ResetDialogs();
        Run(c.code);
        EXPECT_EQ(ErrorShown(), "");
        EXPECT_EQ(TestFunctionCalls, c.calls);
        EXPECT_EQ(InstanceList.Count(), c.instances_after);
    }
}

TEST_F(StatementTest, WithChangesTheOtherInstance) {
    // Id 2 is other_ and id 1 is self_, so tag shows who was self inside the block and after shows
    // that self came back.
    Run("{ with 2 { x = 5; tag = id } after = id }");
    EXPECT_EQ(other_->x, 5);
    RValue v;
    ASSERT_TRUE(other_->variables->Get("tag", v));
    EXPECT_EQ(v.real, 2);
    EXPECT_EQ(Real("after"), 1);
}

TEST_F(StatementTest, ObjectPrefixWritesEveryInstance) {
    // An object without instances makes the assignment do nothing, unlike instance[42].x, which is
    // an error.
    Run("ball.speed = 2"); // no ball: no error
    EXPECT_EQ(ErrorShown(), "");
    CInstance* ball1 = InstanceList.Add(ball_, 0, 0);
    CInstance* ball2 = InstanceList.Add(ball_, 0, 0);
    Run("{ ball.speed = 2; ball.tag[2] = 'x' }");
    EXPECT_EQ(ball1->speed, 2);
    EXPECT_EQ(ball2->speed, 2);
    RValue v;
    // Looks at the second ball, as the first would be written even if the assignment stopped after
    // one instance.
    ASSERT_TRUE(ball2->variables->GetAt("tag", v, 2));
    EXPECT_EQ(v.str, "x");
    EXPECT_EQ(ErrorShown(), "");
}

// One token list runs for many instances and across changes of their variables: a variable
// found once must not be looked for in the wrong list, or in a list that has changed since.
TEST_F(StatementTest, OneTokenListServesEveryInstanceAndVariablesThatChange) {
    CInstance* ball1 = InstanceList.Add(ball_, 0, 0);
    CInstance* ball2 = InstanceList.Add(ball_, 0, 0);
    ball1->variables->Set("hp", RValue(3.0));
    ball2->variables->Set("lives", RValue(1.0)); // hp sits in another place here
    ball2->variables->Set("hp", RValue(5.0));
    GlobalVariables.Set("total", RValue(0.0));
    GlobalVariables.Set("spare", RValue(0.0));
    const std::string code = "{ hp += 1; global.total += hp }";
    // The text is tokenized once and the same list goes to each ExecuteCode() below, so whatever
    // the tokens remember from one run is still there in the next.
    CTokenList tokens;
    tokens.Tokenize(code);
    // Gives -1 for a missing variable; no value in this test is -1, so the two can't be mixed up.
    auto value = [](const CVariableList& list, const char* name) {
        RValue v;
        return list.Get(name, v) ? v.real : -1;
    };

    // ball1 goes from 3 to 4 and total becomes 4; ball2 goes from 5 to 6 and total becomes 10.
    ExecuteCode(ball1, self_, tokens, code);
    ExecuteCode(ball2, self_, tokens, code);
    EXPECT_EQ(value(*ball1->variables, "hp"), 4);
    EXPECT_EQ(value(*ball2->variables, "hp"), 6);
    EXPECT_EQ(value(*ball2->variables, "lives"), 1);
    EXPECT_EQ(value(GlobalVariables, "total"), 10);

    // The same places, now holding other variables.
    ball2->variables->Clear();
    // hp now comes before lives, and below spare comes before total, the reverse of the first
    // runs. A remembered place would change lives or spare; the right ones give 10 + 1 = 11 and
    // 100 + 11 = 111.
    ball2->variables->Set("hp", RValue(10.0));
    ball2->variables->Set("lives", RValue(1.0));
    GlobalVariables.Clear();
    GlobalVariables.Set("spare", RValue(0.0));
    GlobalVariables.Set("total", RValue(100.0));
    ExecuteCode(ball2, self_, tokens, code);
    EXPECT_EQ(value(*ball2->variables, "hp"), 11);
    EXPECT_EQ(value(*ball2->variables, "lives"), 1);
    EXPECT_EQ(value(GlobalVariables, "total"), 111);
    EXPECT_EQ(value(GlobalVariables, "spare"), 0);
    EXPECT_EQ(ErrorShown(), "");

    // With the list empty there is no place left to reuse: hp += 1 must fail, and must not create
    // hp.
    ball2->variables->Clear();
    ExecuteCode(ball2, self_, tokens, code);
    EXPECT_EQ(ErrorShown(), "in code at line 1 pos 10: Cannot get value from variable hp.");
    EXPECT_EQ(value(*ball2->variables, "hp"), -1);
}

// Code passed over is checked as it stands each time: once skipped without an error it is
// still checked where the nesting is deeper or the function table has changed, and code that
// was skipped runs, errors and all, once its turn comes.
TEST_F(StatementTest, SkippedCodeFindsItsErrorsEveryTime) {
    const std::string nested = "if 0 then a = ((((((((((1))))))))))";
    CTokenList tokens;
    tokens.Tokenize(nested);
    ExecuteCode(self_, other_, tokens, nested);
    EXPECT_EQ(ErrorShown(), "");
    // Leaves five levels for ten nested parentheses. The fourth one, at position 18, no longer
    // fits, though the same tokens passed a moment ago.
    CodeDepth = kMaxCodeDepth - 5;
    ExecuteCode(self_, other_, tokens, nested);
    // CodeDepth is global, so it has to go back to 0 or the runs that follow would start almost at
    // the limit.
    CodeDepth = 0;
    EXPECT_EQ(ErrorShown(), "in code at line 1 pos 18: Code nested too deeply.");
    ResetDialogs();
    ExecuteCode(self_, other_, tokens, nested);
    EXPECT_EQ(ErrorShown(), "");

    const std::string call = "if 0 then nothing()";
    tokens.Tokenize(call);
    ExecuteCode(self_, other_, tokens, call);
    EXPECT_EQ(ErrorShown(), "");
    // The tokens are kept while the function table changes under them: nothing() now wants one
    // argument, so the call that passed before must be refused.
    ClearFunctions();
    RegisterFunction(
        "nothing", [](CInstance*, CInstance*, RValue&, const RValue*, int) {}, 1);
    ExecuteCode(self_, other_, tokens, call);
    EXPECT_EQ(ErrorShown(),
              "in code at line 1 pos 19: Wrong number of arguments for function nothing.");
    RegisterTestFunctions();

    ResetDialogs();
    // The else part is skipped for k = 1 and k = 2, where c grows to 2, and runs for k = 3, where
    // adding a string to a number fails. c keeps its 2.
    Run("{ c = 0; k = 0; repeat 3 { k += 1; if k < 3 then c += 1 else c = c + 'x' } }");
    EXPECT_EQ(ErrorShown(), "in code at line 1 pos 74: Wrong type of arguments.");
    EXPECT_EQ(Real("c"), 2);
    EXPECT_EQ(Real("k"), 3);
}

} // namespace
