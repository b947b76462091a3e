/*
 * Tests how game code's variable names reach their values: the tables of built-in names, the
 * prefixes, and ReadVariable and WriteVariable, which combine the two. FindBuiltin turns a name
 * into a number, from 1 for global entries and from 10001 for instance entries, or -1, and the
 * fixture passes this number on together with a prefix code. Depending on both, a value lands in
 * the run state, the room display, an instance or a variable table. All of these are globals, so
 * the fixture clears them before and after each test and builds the same small world of objects
 * and instances.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "presentation/RoomDisplay.h"
#include "resources/ObjectClass.h"
#include "resources/RoomClass.h"
#include "script/TokenClass.h"
#include "script/VariableClass.h"
#include "script/VariableUnit.h"
#include "sound/SoundClass.h"
#include "startup/RunnerUnit.h"
#include "startup/SettingsUnit.h"
#include "world/InstanceClass.h"
#include "world/RunState.h"

namespace {

RValue Real(double d) {
    return RValue(d);
}
RValue Text(const std::string& s) {
    return RValue(s);
}

// The two tables as the language defines them, in registration order.
const std::vector<std::string> kGlobalNames = {"room",
                                               "lastroom",
                                               "roomwidth",
                                               "roomheight",
                                               "cellsize",
                                               "mousex",
                                               "mousey",
                                               "mousebutton",
                                               "lastkeypressed",
                                               "keypressed",
                                               "lastcharpressed",
                                               "inputstring",
                                               "gamespeed",
                                               "back_color",
                                               "back_color1",
                                               "back_color2",
                                               "back_x",
                                               "back_y",
                                               "back_hspeed",
                                               "back_vspeed",
                                               "view_restrict",
                                               "view_used",
                                               "view_visible",
                                               "view_x",
                                               "view_y",
                                               "view_l",
                                               "view_t",
                                               "view_w",
                                               "view_h",
                                               "view_border",
                                               "view_hborder",
                                               "view_vborder",
                                               "view_object",
                                               "score",
                                               "showscore",
                                               "helpkey",
                                               "quitkey",
                                               "screenkey",
                                               "loadkey",
                                               "savekey",
                                               "gamename",
                                               "roomname",
                                               "directdraw",
                                               "directsound",
                                               "fullscreenmode",
                                               "fps",
                                               "current_time",
                                               "current_year",
                                               "current_month",
                                               "current_day",
                                               "current_weekday",
                                               "current_hour",
                                               "current_minute",
                                               "current_second",
                                               "continuous_keyboard",
                                               "continuous_mouse",
                                               "transition",
                                               "transition_time",
                                               "transition_steps"};
// Tested both ways: a global name missing from this set is expected to be writable, so a new
// read-only entry has to be added here too.
const std::set<std::string> kGlobalReadOnly = {
    "lastroom",     "roomwidth",      "roomheight",    "cellsize",    "view_restrict",
    "view_used",    "gamename",       "directdraw",    "directsound", "fps",
    "current_time", "current_year",   "current_month", "current_day", "current_weekday",
    "current_hour", "current_minute", "current_second"};
// The position in this list fixes the number: "x" is 10001 and "id", the 36th, is 10036.
const std::vector<std::string> kInstanceNames = {"x",
                                                 "y",
                                                 "xprevious",
                                                 "yprevious",
                                                 "hdir",
                                                 "vdir",
                                                 "hspeed",
                                                 "vspeed",
                                                 "direction",
                                                 "speed",
                                                 "friction",
                                                 "gravity",
                                                 "gravitydir",
                                                 "alarm",
                                                 "alarm0",
                                                 "alarm1",
                                                 "alarm2",
                                                 "alarm3",
                                                 "active",
                                                 "solid",
                                                 "visible",
                                                 "bb_l",
                                                 "bb_r",
                                                 "bb_t",
                                                 "bb_b",
                                                 "image_index",
                                                 "image_speed",
                                                 "image_depth",
                                                 "image_scale",
                                                 "image_width",
                                                 "image_height",
                                                 "w",
                                                 "h",
                                                 "image_number",
                                                 "object",
                                                 "id"};
const std::set<std::string> kInstanceReadOnly = {"image_width",  "image_height", "w", "h",
                                                 "image_number", "object",       "id"};

class BuiltinTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleans first as well, since tests outside this fixture may have left something in the
        // globals.
        Clean();
        ball_ = AddObject("ball");
        wall_ = AddObject("wall");
        empty_ = AddObject("ghost");
        CImage& image = ObjectList.Get(ball_)->image;
        // The image tests rely on these sizes: image_width reads 32 times image_scale, and
        // image_number reads count.
        image.width = 32;
        image.height = 16;
        image.count = 3;
        // The order of creation matters: it gives the ids 1, 2 and 3, and it makes a_ the ball
        // that an object prefix reads first. The object "ghost" gets no instance on purpose.
        a_ = InstanceList.Add(ball_, 10, 20);
        b_ = InstanceList.Add(wall_, 0, 0);
        c_ = InstanceList.Add(ball_, 50, 60);
    }
    void TearDown() override { Clean(); }

    // Restores the globals these tests share. A test that changes something not listed here has to
    // put it back itself, as ReadOnlyGlobalsReportTheRunner does with GameName and the clock.
    static void Clean() {
        InstanceList.Clear();
        ObjectList.Clear();
        RoomList.Clear();
        SoundList.Clear();
        ResetSettings();
        ResetRunState();
        ResetRoomDisplay();
        ResetBuiltins();
        GlobalVariables.Clear();
        // Removes the handler set by FullScreenModeHoldsTheModeReached, which would otherwise make
        // later switches fail.
        SetFullScreenHandler(nullptr);
        UseRecordingDialogs();
        ResetDialogs();
    }
    static int AddObject(const std::string& name) {
        ObjectList.Add().name = name;
        // Objects are numbered from 1, so the count after adding is the number of the new object.
        return ObjectList.Count();
    }

    // name[index] as game code without a prefix reads and writes it, with self = a_.
    RValue Read(const std::string& name, int index = 0) {
        // An unreadable name fails the test here, but the caller still gets an RValue and carries
        // on. Use ReadAt where a failing read is the expected result.
        RValue v;
        EXPECT_TRUE(ReadVariable(a_, nullptr, 0, index, name, FindBuiltin(name), 0, v)) << name;
        return v;
    }
    // Hands back the result without checking it, so that tests can also expect a refusal. There is
    // no other instance in this call.
    bool Write(const std::string& name, const RValue& v, int index = 0) {
        return WriteVariable(a_, nullptr, 0, v, index, name, FindBuiltin(name), 0);
    }
    // prefix.name[index], with self = a_ and other = b_.
    bool ReadAt(int prefix_code, const std::string& name, RValue& v, int id = 0, int index = 0) {
        // FindBuiltin gives -1 for names that are not built in, and the lookup then goes to
        // created variables.
        return ReadVariable(a_, b_, prefix_code, index, name, FindBuiltin(name), id, v);
    }
    // Mind the order: id comes before index here, so index 3 without an id is written as 0, 3.
    // WriteVariable itself takes the value first, then the index, and the id last.
    bool WriteAt(int prefix_code, const std::string& name, const RValue& v, int id = 0,
                 int index = 0) {
        return WriteVariable(a_, b_, prefix_code, v, index, name, FindBuiltin(name), id);
    }

    int ball_ = 0, wall_ = 0, empty_ = 0;
    // Valid until Clean empties InstanceList. MarkDestroyed does not free an instance; some tests
    // still look at a_ after marking it.
    CInstance* a_ = nullptr; // ball, id 1
    CInstance* b_ = nullptr; // wall, id 2
    CInstance* c_ = nullptr; // ball, id 3
};

TEST_F(BuiltinTest, TablesHoldTheStandardEntriesInOrder) {
    // These are ASSERTs because the loops below use the same fixed counts.
    ASSERT_EQ(GlobalBuiltinCount(), 59);
    ASSERT_EQ(InstanceBuiltinCount(), 36);
    for (int i = 1; i <= 59; ++i) {
        // Entry numbers start at 1 and the vector at 0, hence the - 1.
        const std::string& name = kGlobalNames[size_t(i) - 1];
        EXPECT_EQ(BuiltinName(i), name) << i;
        EXPECT_EQ(BuiltinWritable(i), !kGlobalReadOnly.count(name)) << name;
        EXPECT_EQ(FindBuiltin(name), i);
    }
    for (int i = 1; i <= 36; ++i) {
        const std::string& name = kInstanceNames[size_t(i) - 1];
        EXPECT_EQ(BuiltinName(10000 + i), name) << i;
        EXPECT_EQ(BuiltinWritable(10000 + i), !kInstanceReadOnly.count(name)) << name;
        EXPECT_EQ(FindBuiltin(name), 10000 + i);
    }
    EXPECT_EQ(FindBuiltin("Score"), -1) << "names are case-sensitive";
    EXPECT_EQ(FindBuiltin("nothing"), -1);
    // These numbers lie just outside the two ranges, 1 to 59 and 10001 to 10036. An unknown number
    // gives an empty name.
    for (int number : {0, 60, 10000, 10037, -1}) EXPECT_EQ(BuiltinName(number), "") << number;
}

TEST_F(BuiltinTest, FullTablesRefuseNewEntriesWithTheirMessage) {
    // Fills the table up to its limit of 200. The first added name is g59 and gets number 60, so
    // g199 gets 200, and likewise i199 gets 10200. The null getters and setters do no harm because
    // these entries are only looked up by name.
    for (int i = GlobalBuiltinCount(); i < 200; ++i)
        RegisterGlobalBuiltin("g" + std::to_string(i), nullptr, nullptr, false);
    RegisterGlobalBuiltin("one_too_many", nullptr, nullptr, false);
    for (int i = InstanceBuiltinCount(); i < 200; ++i)
        RegisterInstanceBuiltin("i" + std::to_string(i), nullptr, nullptr, false);
    RegisterInstanceBuiltin("one_more_local", nullptr, nullptr, false);

    EXPECT_EQ(GlobalBuiltinCount(), 200);
    EXPECT_EQ(InstanceBuiltinCount(), 200);
    EXPECT_EQ(FindBuiltin("g199"), 200);
    EXPECT_EQ(FindBuiltin("i199"), 10200);
    // A refused entry leaves no trace except its dialog: the count stays at 200 and the name is
    // not found.
    EXPECT_EQ(FindBuiltin("one_too_many"), -1);
    EXPECT_EQ(FindBuiltin("one_more_local"), -1);
    ASSERT_EQ(RecordedDialogs().size(), 2u);
    EXPECT_EQ(RecordedDialogs()[0].text, "Too many global variables.");
    EXPECT_EQ(RecordedDialogs()[1].text, "Too many local variables.");

    // Resetting drops all added entries, so the standard numbering is back for later tests.
    ResetBuiltins();
    EXPECT_EQ(GlobalBuiltinCount(), 59);
    EXPECT_EQ(FindBuiltin("g100"), -1);
}

TEST_F(BuiltinTest, FindBuiltinSearchesTheGlobalTableFirst) {
    RegisterInstanceBuiltin("both", nullptr, nullptr, false);
    RegisterGlobalBuiltin("both", nullptr, nullptr, false);
    RegisterGlobalBuiltin("both", nullptr, nullptr, false);
    // The instance entry was registered first, as 10037, and still loses. Of two equal global
    // names the one with the lower number wins.
    EXPECT_EQ(FindBuiltin("both"), 60) << "the first global entry, though registered later";
}

TEST_F(BuiltinTest, FindPrefixTestsTheFiveWordsThenObjectsInOrder) {
    AddObject("ball"); // a second ball: the first one wins
    AddObject("self"); // never found as an object
    // The result is either one of the prefix constants or an object number. The five words are
    // tested before the objects, which is why the object named "self" cannot be reached by its
    // name.
    EXPECT_EQ(FindPrefix("self"), prefix::Self);
    EXPECT_EQ(FindPrefix("other"), prefix::Other);
    EXPECT_EQ(FindPrefix("sound"), prefix::Sound);
    EXPECT_EQ(FindPrefix("global"), prefix::Global);
    EXPECT_EQ(FindPrefix("instance"), prefix::Instance);
    EXPECT_EQ(FindPrefix("ball"), ball_);
    EXPECT_EQ(FindPrefix("wall"), wall_);
    EXPECT_EQ(FindPrefix("Ball"), prefix::NotFound);
    // A built-in variable name is no prefix, and object names have to match in case.
    EXPECT_EQ(FindPrefix("score"), prefix::NotFound);
    EXPECT_EQ(FindPrefix(""), prefix::NotFound);
}

// Each setter takes the field it needs, the number or the text, and ignores which kind the value
// was given as. The unused field is 0 or empty, so text written to a number entry stores 0 and a
// number written to roomname stores "".
TEST_F(BuiltinTest, SettersConvertWithoutLookingAtTheKind) {
    struct Case {
        const char* name;
        int index;
        RValue written;
        RValue read;
    };
    // Halves go to the even neighbour: 2.5 gives 2, but 3.5 gives 4 and 255.5 gives 256. Flags are
    // rounded the same way first, so 0.5 becomes 0 and stays off, 0.51 becomes 1 and is on, and -3
    // is off.
    const Case cases[] = {
        {"score", 0, Real(2.5), Real(2)}, // rounded, halves to even
        {"score", 0, Real(3.5), Real(4)},
        {"score", 0, Real(-2.5), Real(-2)},
        {"score", 0, Text("12"), Real(0)},           // the real field of a string
        {"score", 0, Real(1e300), Real(2147483647)}, // beyond 32 bits: the end of the range
        {"mousebutton", 0, Real(1.4), Real(1)},
        {"back_color", 0, Real(255.5), Real(256)},
        {"transition", 0, Real(5.5), Real(6)},
        {"roomname", 0, Real(5), Text("")}, // str: the text field of a real
        {"lastcharpressed", 0, Text("q"), Text("q")},
        {"inputstring", 0, Text("typed"), Text("typed")},
        {"mousex", 0, Real(2.5), Real(2.5)}, // as is
        {"gamespeed", 0, Real(12.75), Real(12.75)},
        {"back_x", 0, Real(-0.25), Real(-0.25)},
        {"showscore", 0, Real(0.5), Real(0)}, // truth: rounded, then > 0.5
        {"showscore", 0, Real(0.51), Real(1)},
        {"showscore", 0, Real(7), Real(1)},
        {"showscore", 0, Text("1"), Real(0)},
        {"continuous_mouse", 0, Real(-3), Real(0)},
        {"view_visible", 3, Real(0.6), Real(1)},
        {"view_l", 2, Real(10.5), Real(10)},
        {"view_hborder", 4, Real(7.25), Real(7.25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Write(c.name, c.written, c.index));
        RValue v = Read(c.name, c.index);
        // Comparing kind, number and text together also catches an entry that reads back as the
        // wrong kind.
        EXPECT_EQ(v.kind, c.read.kind);
        EXPECT_EQ(v.real, c.read.real);
        EXPECT_EQ(v.str, c.read.str);
    }
}

TEST_F(BuiltinTest, AliasesShareOneValue) {
    ASSERT_TRUE(Write("back_color1", Real(77)));
    EXPECT_EQ(Read("back_color").real, 77);
    ASSERT_TRUE(Write("view_border", Real(12), 2));
    EXPECT_EQ(Read("view_hborder", 2).real, 12);
    // Index 2 in game code is the second view, element 1 of the array.
    EXPECT_EQ(RoomDisplay.views[1].hborder, 12);
    // Set directly, because both names that read this flag are read-only.
    RoomDisplay.view_used = true;
    EXPECT_EQ(Read("view_restrict").real, 1);
    EXPECT_EQ(Read("view_used").real, 1);
}

// Index 0 stands for a name written without an index, so falling back to view 1 makes plain view_x
// mean the first view. An index out of range is no error: 5 and -3 write view 1 as well.
TEST_F(BuiltinTest, ViewArraysTakeOneToFourAndEveryOtherIndexMeansOne) {
    struct Case {
        int index;
        int view;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {4, 4}, {5, 1}, {7, 1}, {-3, 1}};
    for (const Case& c : cases) {
        // Clears the 40 of the previous case, so that just the view written now can differ from 0.
        ResetRoomDisplay();
        ASSERT_TRUE(Write("view_x", Real(40), c.index));
        // Looks at all four views, to show that the write touched no other one.
        for (int v = 1; v <= 4; ++v)
            EXPECT_EQ(RoomDisplay.views[size_t(v) - 1].x, v == c.view ? 40 : 0)
                << "index " << c.index << " view " << v;
    }
    RoomDisplay.views[0].y = 9;
    EXPECT_EQ(Read("view_y").real, 9) << "view_y is view_y[1]";
}

TEST_F(BuiltinTest, ReadOnlyEntriesRefuseWritesAndChangeNothing) {
    // Two rooms make lastroom read 2 below.
    RoomList.Add();
    RoomList.Add();
    for (const char* name : {"lastroom", "fps", "directdraw", "gamename", "current_time"})
        EXPECT_FALSE(Write(name, Real(2))) << name;
    EXPECT_EQ(Read("lastroom").real, 2);
    for (const char* name : {"image_width", "w", "image_number", "object", "id"})
        EXPECT_FALSE(Write(name, Real(5))) << name;
    EXPECT_EQ(a_->id, 1);
    EXPECT_EQ(a_->object, ball_);
    // Calls the table directly with the first number behind each range. It has to be refused and
    // must not index past the end.
    EXPECT_FALSE(SetBuiltin(a_, 60, 0, Real(1)));
    EXPECT_FALSE(SetBuiltin(a_, 10037, 0, Real(1)));
    RValue v;
    EXPECT_FALSE(GetBuiltin(a_, 0, 0, v));
    EXPECT_FALSE(GetBuiltin(nullptr, 10001, 0, v)) << "an instance entry needs an instance";
}

TEST_F(BuiltinTest, ReadOnlyGlobalsReportTheRunner) {
    // Room sizes are kept in cells: 40 cells of 16 give a roomwidth of 640, and 30 give a
    // roomheight of 480.
    RunState.cellsize = 16;
    RunState.room_width = 40;
    RunState.room_height = 30;
    RunState.fps = 29;
    RunState.sound_support = 1;
    GameName = "Demo";
    EXPECT_EQ(Read("roomwidth").real, 640);
    EXPECT_EQ(Read("roomheight").real, 480);
    EXPECT_EQ(Read("cellsize").real, 16);
    EXPECT_EQ(Read("fps").real, 29);
    EXPECT_EQ(Read("directdraw").real, 1);
    EXPECT_EQ(Read("directsound").real, 1);
    RValue name = Read("gamename");
    EXPECT_TRUE(name.IsString());
    EXPECT_EQ(name.str, "Demo");
    // Clean does not reset the game name, so it is cleared here.
    GameName.clear();

    UseVirtualClock();
    ClockAdvance(1234.75);
    // The fraction is cut off, not rounded: 1234.75 reads as 1234.
    EXPECT_EQ(Read("current_time").real, 1234);
    ResetClock();

    EXPECT_GE(Read("current_year").real, 2024);
    // The date and time depend on when the test runs, so only their ranges can be checked.
    // Weekdays count from 1 to 7, and 60 allows for a leap second.
    struct Range {
        const char* name;
        double low, high;
    } ranges[] = {{"current_month", 1, 12}, {"current_day", 1, 31},    {"current_weekday", 1, 7},
                  {"current_hour", 0, 23},  {"current_minute", 0, 59}, {"current_second", 0, 60}};
    for (const Range& r : ranges) {
        double v = Read(r.name).real;
        EXPECT_GE(v, r.low) << r.name;
        EXPECT_LE(v, r.high) << r.name;
    }
}

TEST_F(BuiltinTest, InstanceEntriesGoThroughTheSetters) {
    // 31 is an offset from the position and not a coordinate, so after x = 100 the right edge is
    // at 100 + 31 = 131.
    a_->SetBoxRight(31);
    ASSERT_TRUE(Write("x", Real(100)));
    EXPECT_EQ(a_->x, 100);
    EXPECT_EQ(a_->y, 20);
    EXPECT_EQ(a_->box_left, 100);
    EXPECT_EQ(a_->box_right, 131) << "the box follows the position";
    ASSERT_TRUE(Write("y", Real(5)));
    EXPECT_EQ(a_->x, 100);
    EXPECT_EQ(a_->box_top, 5);

    // The horizontal movement is hdir times hspeed. With hdir 0 it is 0, and once hdir is 1 the
    // speed becomes 4, pointing in direction 0.
    ASSERT_TRUE(Write("hspeed", Real(4)));
    EXPECT_EQ(Read("speed").real, 0) << "hdir is still 0";
    ASSERT_TRUE(Write("hdir", Real(1)));
    EXPECT_EQ(Read("speed").real, 4);
    EXPECT_EQ(Read("direction").real, 0);

    // Writing direction and speed recomputes the parts. 90 degrees points up while y grows
    // downwards, so speed 3 becomes vspeed -3 with vdir 1. The horizontal part is compared with a
    // tolerance, because the cosine of 90 degrees is not exactly 0 in doubles.
    ASSERT_TRUE(Write("direction", Real(90)));
    ASSERT_TRUE(Write("speed", Real(3)));
    EXPECT_NEAR(Read("hspeed").real, 0, 1e-12);
    EXPECT_DOUBLE_EQ(Read("vspeed").real, -3);
    EXPECT_EQ(Read("vdir").real, 1);

    // Flags of an instance follow the same rounding as the global ones: 0.7 is on and 0.4 is off.
    ASSERT_TRUE(Write("solid", Real(0.7)));
    EXPECT_TRUE(a_->solid);
    ASSERT_TRUE(Write("active", Real(0.4)));
    EXPECT_FALSE(a_->active);
    ASSERT_TRUE(Write("visible", Real(0)));
    EXPECT_FALSE(a_->visible);
    ASSERT_TRUE(Write("image_index", Real(2.5)));
    EXPECT_EQ(a_->image_index, 2);
    // The box is recomputed at once: y is 5 and the offset -4, so the top edge is at 1.
    ASSERT_TRUE(Write("bb_t", Real(-4)));
    EXPECT_EQ(a_->bb_t, -4);
    EXPECT_EQ(a_->box_top, 1);

    // The scale multiplies the sizes given to the ball in SetUp: 32 x 16 becomes 64 x 32. The
    // names w and h read the same values.
    ASSERT_TRUE(Write("image_scale", Real(2)));
    EXPECT_EQ(Read("image_width").real, 64);
    EXPECT_EQ(Read("w").real, 64);
    EXPECT_EQ(Read("image_height").real, 32);
    EXPECT_EQ(Read("h").real, 32);
    EXPECT_EQ(Read("image_number").real, 3);
    EXPECT_EQ(Read("object").real, ball_);
    EXPECT_EQ(Read("id").real, 1);
}

TEST_F(BuiltinTest, AlarmArrayTakesZeroToThreeAndEveryOtherIndexMeansZero) {
    // Index 9 is outside 0 to 3 and falls back to alarm 0, where the view arrays fall back to
    // their first view.
    ASSERT_TRUE(Write("alarm", Real(20), 9));
    EXPECT_EQ(a_->alarm[0], 20);
    // Alarms hold whole numbers, so 2.5 is stored as 2. The names alarm0 to alarm3 reach the same
    // four elements as alarm with an index.
    ASSERT_TRUE(Write("alarm", Real(2.5), 2));
    EXPECT_EQ(a_->alarm[2], 2);
    EXPECT_EQ(Read("alarm2").real, 2);
    ASSERT_TRUE(Write("alarm3", Real(7)));
    EXPECT_EQ(Read("alarm", 3).real, 7);
    EXPECT_EQ(Read("alarm", -1).real, 20) << "reads alarm 0";
    // An alarm that was never set reads -1, not 0.
    EXPECT_EQ(Read("alarm1").real, -1);
}

TEST_F(BuiltinTest, PlainNamesAreSelfsVariablesAndGlobalBuiltinsTheRunners) {
    RValue v;
    EXPECT_FALSE(ReadAt(0, "b", v)) << "never assigned";
    // Writing index 3 creates a variable with four elements, 0 to 3. The ones not written hold 0,
    // which the plain read of "a" then returns.
    ASSERT_TRUE(WriteAt(0, "a", Real(5), 0, 3));
    ASSERT_TRUE(ReadAt(0, "a", v, 0, 3));
    EXPECT_EQ(v.real, 5);
    ASSERT_TRUE(ReadAt(0, "a", v));
    EXPECT_EQ(v.real, 0);
    EXPECT_EQ(a_->variables->Find("a")->Count(), 4);

    // Indexes -1 and 32000 are ignored without an error, and the array does not grow.
    EXPECT_TRUE(WriteAt(0, "a", Real(1), 0, -1)) << "a dropped index counts as success";
    EXPECT_TRUE(WriteAt(0, "a", Real(1), 0, 32000));
    EXPECT_EQ(a_->variables->Find("a")->Count(), 4);

    // Without a prefix a global built-in wins over a variable of the instance, so no variable
    // named score is created.
    ASSERT_TRUE(WriteAt(0, "score", Real(3)));
    EXPECT_EQ(RunState.score, 3);
    EXPECT_EQ(a_->variables->Find("score"), nullptr);
    // The number -1 marks a name that is not built in. Such a name needs an instance to hold the
    // variable, so the write fails without one.
    EXPECT_FALSE(WriteVariable(nullptr, nullptr, 0, Real(1), 0, "a", -1, 0)) << "no self";
    EXPECT_FALSE(ReadVariable(nullptr, nullptr, 0, 0, "x", 10001, 0, v));
}

TEST_F(BuiltinTest, SelfAndOtherUseTheInstancesOwnVariables) {
    RunState.score = 9;
    // Behind self only instance entries count as built in. The number of the global score is
    // passed along but not used, and the value goes into a's own variables.
    ASSERT_TRUE(WriteAt(prefix::Self, "score", Real(3)));
    EXPECT_EQ(RunState.score, 9) << "self.score is a created variable";
    RValue v;
    ASSERT_TRUE(a_->variables->Get("score", v));
    EXPECT_EQ(v.real, 3);

    ASSERT_TRUE(WriteAt(prefix::Other, "x", Real(44)));
    EXPECT_EQ(b_->x, 44);
    ASSERT_TRUE(ReadAt(prefix::Other, "x", v));
    EXPECT_EQ(v.real, 44);
    // With no other instance in play both directions report failure.
    EXPECT_FALSE(ReadVariable(a_, nullptr, prefix::Other, 0, "x", 10001, 0, v));
    EXPECT_FALSE(WriteVariable(a_, nullptr, prefix::Other, Real(1), 0, "x", 10001, 0));
}

TEST_F(BuiltinTest, GlobalPrefixIgnoresBuiltinNumbers) {
    // Neither write reaches a built-in, whether an instance entry such as x or a global one such
    // as score. Both become entries in GlobalVariables.
    ASSERT_TRUE(WriteAt(prefix::Global, "x", Real(1)));
    ASSERT_TRUE(WriteAt(prefix::Global, "score", Real(50)));
    EXPECT_EQ(Read("x").real, 10) << "x is still self's coordinate";
    EXPECT_EQ(RunState.score, 0) << "global.score is not the built-in score";
    RValue v;
    ASSERT_TRUE(ReadAt(prefix::Global, "score", v));
    EXPECT_EQ(v.real, 50);
    EXPECT_FALSE(ReadAt(prefix::Global, "missing", v));
    // Still 2 after the failed read: looking for a missing variable does not create it.
    EXPECT_EQ(GlobalVariables.Count(), 2);
}

TEST_F(BuiltinTest, SoundPrefixReadsTheNumberOfTheFirstSoundOfThatName) {
    SoundList.Add()->name = "boom";
    SoundList.Add()->name = "shot";
    SoundList.Add()->name = "shot";
    RValue v;
    // The value is the sound's number, counted from 1, so the first "shot" gives 2. The index 5 is
    // ignored.
    ASSERT_TRUE(ReadAt(prefix::Sound, "shot", v, 0, 5));
    EXPECT_EQ(v.real, 2);
    EXPECT_FALSE(ReadAt(prefix::Sound, "Shot", v));
    // A sound name is a constant for game code and cannot be assigned.
    EXPECT_FALSE(WriteAt(prefix::Sound, "shot", Real(1)));
}

TEST_F(BuiltinTest, InstancePrefixFindsTheLiveInstanceWithThatId) {
    RValue v;
    // The id 3 selects c_, whatever self and other are.
    ASSERT_TRUE(ReadAt(prefix::Instance, "x", v, 3));
    EXPECT_EQ(v.real, 50);
    // Names that are not built in work too: the variable is created in the instance found, here
    // b_.
    ASSERT_TRUE(WriteAt(prefix::Instance, "hp", Real(7), 2));
    EXPECT_TRUE(b_->variables->Get("hp", v));
    // A marked instance is treated at once like an id that never existed, for reading as well as
    // writing.
    c_->MarkDestroyed();
    EXPECT_FALSE(ReadAt(prefix::Instance, "x", v, 3));
    EXPECT_FALSE(WriteAt(prefix::Instance, "x", Real(1), 3));
    EXPECT_FALSE(ReadAt(prefix::Instance, "x", v, 99));
}

TEST_F(BuiltinTest, ObjectPrefixWritesEveryLiveInstanceAndReadsTheFirst) {
    // A positive prefix code is an object number. The write reaches both balls and leaves the wall
    // alone.
    ASSERT_TRUE(WriteAt(ball_, "speed", Real(2)));
    EXPECT_EQ(a_->speed, 2);
    EXPECT_EQ(c_->speed, 2);
    EXPECT_EQ(b_->speed, 0);
    RValue v;
    a_->SetPosition(1, 1);
    ASSERT_TRUE(ReadAt(ball_, "x", v));
    EXPECT_EQ(v.real, 1) << "the first ball in creation order";
    // With the first ball marked as destroyed, the read moves on to the next live one, c_ at x 50.
    a_->MarkDestroyed();
    ASSERT_TRUE(ReadAt(ball_, "x", v));
    EXPECT_EQ(v.real, 50);
    ASSERT_TRUE(WriteAt(ball_, "tag", Text("t")));
    EXPECT_EQ(a_->variables->Find("tag"), nullptr) << "destroyed instances are not written";
    EXPECT_NE(c_->variables->Find("tag"), nullptr);

    // Reading and writing differ when no instance matches: a write has nothing to do and succeeds,
    // while a read has no value to give and fails. An unknown prefix behaves the same way.
    EXPECT_TRUE(WriteAt(empty_, "speed", Real(2))) << "no instance: success, nothing changed";
    EXPECT_FALSE(ReadAt(empty_, "speed", v));
    EXPECT_TRUE(WriteAt(prefix::NotFound, "speed", Real(2)));
    EXPECT_FALSE(ReadAt(prefix::NotFound, "speed", v));
    // The id is read-only, so each single write is refused and the refusal comes through as the
    // result.
    EXPECT_FALSE(WriteAt(ball_, "id", Real(2))) << "the last write's result";
}

TEST_F(BuiltinTest, WritingRoomGoesToThatRoomOrEndsTheGameWithAFatalError) {
    RoomList.Add();
    RoomList.Add();
    RunState.running = true;
    // The event and the object are set only because the text of the fatal error names them.
    RunState.current_event = "Step event";
    RunState.current_object = ball_;

    // 1.5 is rounded to 2, the last of the two rooms. The switch is left as a request, but the
    // instances are marked as destroyed at once.
    ASSERT_TRUE(Write("room", Real(1.5)));
    EXPECT_EQ(RunState.room_request, 2);
    for (CInstance* i : {a_, b_, c_}) EXPECT_TRUE(i->destroyed);
    EXPECT_TRUE(RecordedDialogs().empty());

    // -1 is taken as a request although no room has that number, and it raises no error.
    ASSERT_TRUE(Write("room", Real(-1)));
    EXPECT_EQ(RunState.room_request, -1);
    EXPECT_TRUE(RecordedDialogs().empty());

    // The write itself still reports success. The missing room shows in the dialog and in the
    // stopped run, and the earlier request of -1 stays in place.
    ASSERT_TRUE(Write("room", Real(3)));
    EXPECT_EQ(RunState.room_request, -1);
    ASSERT_EQ(RecordedDialogs().size(), 1u);
    EXPECT_EQ(RecordedDialogs()[0].text,
              "FATAL ERROR:\rin Step event of object ball\rUnexisting room number: 3");
    EXPECT_FALSE(RunState.running) << "a fatal error offers abort only";
}

TEST_F(BuiltinTest, FullScreenModeHoldsTheModeReached) {
    ASSERT_TRUE(Write("fullscreenmode", Real(1)));
    EXPECT_TRUE(RunState.fullscreenmode);
    // This handler refuses any change of mode. The entry stores the mode the handler reports and
    // not the value written, so writing 1 succeeds but reads back as 0, even though the mode was
    // on before.
    SetFullScreenHandler([](bool) { return false; });
    ASSERT_TRUE(Write("fullscreenmode", Real(1)));
    EXPECT_EQ(Read("fullscreenmode").real, 0);
}

} // namespace
