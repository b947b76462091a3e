// Saved games: round trips in the same room and across rooms, refused files that leave the
// running game as it was, saves that cannot be written, and a read-only data folder.
#include "PersistFixture.h"
#include "platform/Files.h"
#include "presentation/RoomDisplay.h"
#include "presentation/RoomDraw.h"
#include "resources/ObjectClass.h"
#include "resources/RoomClass.h"
#include "script/VariableUnit.h"
#include "startup/StreamClass.h"
#include "world/CollisionUnit.h"
#include "world/GameLoop.h"
#include "world/InstanceClass.h"
#include "world/SaveGameUnit.h"

namespace {

// Tests for writing and reading saved games, run on a small game built in memory: two objects and
// three rooms, with room 1 already started. A test changes the global state, writes a save,
// changes the state again and loads. Snapshot turns the state that a load may change into one
// text, so whole games can be compared with one EXPECT_EQ. The offset helpers read a real save to
// find where an item lies, and SetInt then overwrites it there to make a damaged file.
class SavedGameTest : public PersistTest {
protected:
    // The object, room and instance lists are globals, so they are emptied before the small game
    // is built. StartRoom comes last because it works from the definitions filled in above it.
    void SetUp() override {
        PersistTest::SetUp();
        ObjectList.Clear();
        RoomList.Clear();
        InstanceList.Clear();
        GlobalVariables.Clear();
        ResetRoomDisplay();
        ResetRoomDraw();
        // Numbers follow the order of adding, from 1: ball is object 1 and wall is object 2. The
        // reference is used only before the next Add.
        CObject& ball = ObjectList.Add();
        ball.name = "ball";
        ball.bb_right = 15;
        ball.bb_bottom = 15;
        ObjectList.Add().name = "wall";

        CRoom& first = RoomList.Add();
        first.name = "first";
        first.back_color = 0x111111;
        first.background_kind = 1; // a picture that is not there: scrolling without tiles
        first.image_mode = 2;
        first.back_hspeed = 3;
        // Two placements, so room 1 starts with instances 1 and 2 and the next new id is 3.
        first.placements = {{1, 1, 1}, {4, 2, 1}};
        CRoom& second = RoomList.Add();
        second.name = "second";
        CRoom& third = RoomList.Add();
        third.name = "third";
        third.back_color = 0x333333;
        third.background_kind = 2;
        third.cell_size = 16;
        third.speed = 40;
        third.views_used = 1;
        // With cells of 16 the first view's width of 10 cells becomes 160 pixels, and the second
        // view's 6 cells become 96. The load test overwrites the 96 to tell a saved view from the
        // room's own.
        third.views[0] = {1, 0, 0, 10, 8, 0, 0, 2, 2, 1};
        third.views[1] = {1, 10, 0, 6, 8, 4, 0, 0, 0, 0};
        third.placements = {{2, 2, 2}};
        RunState.savekey = 116;
        RunState.loadkey = 117;
        StartRoom(1);
    }

    // Instances go before the objects they refer to by number, and the base class is torn down
    // last, in the reverse of SetUp.
    void TearDown() override {
        InstanceList.Clear();
        GlobalVariables.Clear();
        ObjectList.Clear();
        RoomList.Clear();
        ResetRoomDisplay();
        ResetRoomDraw();
        PersistTest::TearDown();
    }

    // SetUp leaves room 1 running, so the current room has to be ended before another one starts.
    static void ChangeRoom(int n) {
        EndRoom();
        StartRoom(n);
    }

    // Everything a load could change, as one comparable text.
    static std::string Snapshot() {
        // Instances and globals are compared by their stream bytes, which covers what they save
        // without naming the fields here. The bytes may include zeros; a std::string built from
        // iterators keeps them.
        CStream stream;
        InstanceList.SaveToStream(stream);
        GlobalVariables.SaveToStream(stream);
        std::string s(stream.Bytes().begin(), stream.Bytes().end());
        const RRunState& r = RunState;
        // The bars keep neighbouring numbers apart, so 1 and 23 do not read like 12 and 3.
        // std::to_string prints reals with six decimals, so a smaller difference would not show.
        // Of the views, only the x of the first and the w of the second are compared.
        s += "|" + std::to_string(r.score) + "|" + std::to_string(r.room) + "|" + r.roomname + "|" +
             std::to_string(r.cellsize) + "|" + std::to_string(r.gamespeed) + "|" +
             std::to_string(r.quitkey) + "|" + std::to_string(RoomDisplay.back_color) + "|" +
             std::to_string(RoomDisplay.back_x) + "|" + std::to_string(DisplayView(1).x) + "|" +
             std::to_string(DisplayView(2).w);
        return s;
    }

    // Uses EXPECT because a function that returns a value cannot contain ASSERT. After a failure
    // the caller still gets a vector back and runs on with it.
    std::vector<uint8_t> SavedBytes(const std::string& name) {
        EXPECT_TRUE(WriteSavedGame(Data(name)));
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(ReadWholeFile(Data(name), bytes));
        return bytes;
    }

    // Passes through a string built from iterators, so zero bytes in the file survive.
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        Write(Data(name), std::string(bytes.begin(), bytes.end()));
    }

    // Where the global variables begin in a saved game: after its version and the instances.
    static size_t GlobalsOffset(const std::vector<uint8_t>& bytes) {
        // The instances vary in length with their variables, so the offset is not a constant. The
        // version is read, then the instances go into a throwaway list, and the position reached
        // is where the globals start.
        CStream stream(bytes);
        stream.ReadInt();
        CInstanceList instances;
        EXPECT_TRUE(instances.LoadFromStream(stream));
        return stream.Position();
    }

    // Where the room number lies: after the globals, score and showscore.
    static size_t RoomNumberOffset(const std::vector<uint8_t>& bytes) {
        CStream stream(bytes);
        // Skips what GlobalsOffset has measured; the globals are then read the same way, into a
        // local list, to find their end.
        stream.Seek(GlobalsOffset(bytes));
        CVariableList globals;
        globals.LoadFromStream(stream);
        // Steps over score and showscore. The bool also takes four bytes, so the room number lies
        // 8 bytes after the end of the globals.
        stream.ReadInt();
        stream.ReadBool();
        return stream.Position();
    }

    // Writes v with its lowest byte first: 300, or 0x12C, becomes 2C 01 00 00. The cast to
    // unsigned makes -1 come out as four FF bytes. The vector is not enlarged, so at + 3 must lie
    // inside it.
    static void SetInt(std::vector<uint8_t>& bytes, size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
    }
};

// Gives the saved items distinctive values, saves, spoils them and loads. Comparing snapshots
// covers the whole state; the checks after it cover what the snapshot leaves out, such as the
// collision index.
TEST_F(SavedGameTest, ALoadInTheSameRoomRestoresEveryInstanceAndContinuesTheIds) {
    CInstance* ball = InstanceList.Get(1);
    ball->SetPosition(40, 50);
    ball->SetDirection(30);
    ball->SetSpeed(4);
    ball->friction = 0.5;
    ball->SetAlarm(2, 7);
    ball->image_position = 2.25;
    ball->image_speed = 0.5;
    ball->variables->Set("hp", RValue(5.0));
    // An element at index 2 makes sure that array variables are saved, not only plain ones.
    ball->variables->SetAt("names", RValue(std::string("x")), 2);
    GlobalVariables.Set("level", RValue(3.0));
    RunState.score = 42;
    RunState.quitkey = 0;
    DisplayView(1).x = 10;
    // Taken before the write, so a write that altered the running game would also fail the
    // comparison after the load.
    const std::string saved = Snapshot();
    ASSERT_TRUE(WriteSavedGame(Data("one.sav")));

    // From here on the saved items get other values, so an item that the load skips keeps the
    // wrong one and shows.
    ball->SetPosition(0, 0);
    ball->SetAlarm(2, -1);
    ball->variables->Clear();
    // These two take ids 3 and 4. The load has to remove them and also set the last id back to 2,
    // or the Add near the end would not return 3.
    InstanceList.Add(1, 300, 300);
    InstanceList.Add(1, 300, 300);
    GlobalVariables.Clear();
    RunState.score = 0;
    RunState.quitkey = 27;
    DisplayView(1).x = 0;

    ASSERT_TRUE(ReadSavedGame(Data("one.sav")));
    EXPECT_EQ(Snapshot(), saved);
    EXPECT_EQ(InstanceList.Count(), 2);
    EXPECT_EQ(InstanceList.Get(1)->x, 40);
    EXPECT_EQ(InstanceList.Get(1)->GetAlarm(2), 7);
    // The ball was saved at 40, 50 and its box reaches 15 further, so the point 45, 55 lies inside
    // it. Before the load it stood at 0, 0, so an index that was not rebuilt would miss it.
    EXPECT_EQ(QueryPoint(45, 55, kFamilyBoth, false), std::vector<CInstance*>{InstanceList.Get(1)})
        << "the collision index holds the loaded instances";
    // This point lay inside the two extra instances at 300, 300; a hit would mean the index still
    // holds them.
    EXPECT_TRUE(QueryPoint(305, 305, kFamilyBoth, false).empty());
    EXPECT_EQ(InstanceList.Add(1, 0, 0)->id, 3) << "ids continue from the saved last id";
    EXPECT_TRUE(RecordedDialogs().empty());
}

// Loads a save of room 3 while room 1 runs. The room's set-up comes from its definition, while
// views, score and instances come from the file.
TEST_F(SavedGameTest, ALoadInAnotherRoomContinuesThereWithItsBackgroundAndTheSavedViews) {
    ChangeRoom(3);
    DisplayView(2).w = 64;
    RoomDisplay.back_color = 0x00FF00; // changed by game code: the room's own comes back
    InstanceList.Get(1)->SetPosition(100, 20);
    RunState.score = 9;
    ASSERT_TRUE(WriteSavedGame(Data("three.sav")));

    // Leaves room 3, so that the load has to bring the room back by itself.
    ChangeRoom(1);
    ASSERT_TRUE(ReadSavedGame(Data("three.sav")));
    EXPECT_EQ(RunState.room, 3);
    EXPECT_EQ(RunState.roomname, "third");
    EXPECT_EQ(RunState.cellsize, 16);
    EXPECT_EQ(RunState.gamespeed, 40);
    EXPECT_EQ(RunState.score, 9);
    // The definition's colour, not the 0x00FF00 on display when the game was saved. The file does
    // hold the changed colour, but a load does not put it back.
    EXPECT_EQ(RoomDisplay.back_color, 0x333333);
    EXPECT_EQ(RoomDisplay.background_kind, 2);
    EXPECT_TRUE(RoomDisplay.view_used);
    // 10 cells of 16 pixels.
    EXPECT_EQ(DisplayView(1).w, 160);
    EXPECT_EQ(DisplayView(2).w, 64) << "the saved views replace the room's";
    // Room 1 had two instances; the single one left is the saved wall of room 3, at its moved
    // position.
    ASSERT_EQ(InstanceList.Count(), 1);
    EXPECT_EQ(InstanceList.Get(1)->object, 2);
    EXPECT_EQ(InstanceList.Get(1)->x, 100);
    // The load leaves no room change pending.
    EXPECT_EQ(RunState.room_request, kNoRoomRequest);
}

// The file read item by item in the order of its table, with a distinct value in every item,
// so that two items written in each other's place show.
TEST_F(SavedGameTest, TheFileHoldsItsItemsInTheirOrder) {
    // Room 3 has a gradient background and uses views, so those items are not zero in the file
    // either.
    ChangeRoom(3);
    RRunState& r = RunState;
    r.score = 1001;
    r.showscore = true;
    // A half is exact in binary, as are the quarters below, so the reals read back can be compared
    // with EXPECT_EQ.
    r.gamespeed = 40.5;
    RoomDisplay.back_color = 1002;
    RoomDisplay.back_color2 = 1003;
    RoomDisplay.image_mode = 3;
    RoomDisplay.back_hspeed = 1.25;
    RoomDisplay.back_vspeed = 2.25;
    RoomDisplay.back_x = 3.25;
    RoomDisplay.back_y = 4.25;
    RoomDisplay.picture_width = 1004;
    RoomDisplay.picture_height = 1005;
    r.helpkey = 1006;
    r.quitkey = 1007;
    r.screenkey = 1008;
    r.loadkey = 1009;
    r.savekey = 1010;
    // Scaling by i makes the four views differ as well as the fields within one. View 2, for
    // example, is hidden and has 21, 41, 60, 80, 100, 120, 141, 161 and 2.
    for (int i = 1; i <= 4; ++i)
        DisplayView(i) = {i % 2 == 1, 10.5 * i, 20.5 * i, 30 * i,   40 * i,
                          50 * i,     60 * i,   70.5 * i, 80.5 * i, i};
    GlobalVariables.Set("g", RValue(std::string("global")));
    std::vector<uint8_t> bytes = SavedBytes("order.sav");

    CStream in(bytes);
    EXPECT_EQ(in.ReadInt(), 320);
    // Peeks instead of reading, because LoadFromStream expects to read that version itself. The
    // same holds for the variable list below.
    EXPECT_EQ(in.PeekInt(), 320) << "the instance list's own version";
    CInstanceList instances;
    ASSERT_TRUE(instances.LoadFromStream(in));
    EXPECT_EQ(instances.Count(), 1);
    EXPECT_EQ(in.PeekInt(), 300) << "the variable list's version";
    CVariableList globals;
    globals.LoadFromStream(in);
    RValue g;
    EXPECT_TRUE(globals.Get("g", g));
    EXPECT_EQ(g.str, "global");
    EXPECT_EQ(in.ReadInt(), 1001);
    EXPECT_EQ(in.ReadInt(), 1) << "showscore, a bool written as 1";
    EXPECT_EQ(in.ReadInt(), 3);
    EXPECT_EQ(in.ReadString(), "third");
    EXPECT_EQ(in.ReadInt(), 16) << "cellsize";
    EXPECT_EQ(in.ReadInt(), RoomList.Get(3)->width) << "width in cells";
    EXPECT_EQ(in.ReadInt(), RoomList.Get(3)->height);
    EXPECT_EQ(in.ReadReal(), 40.5);
    EXPECT_EQ(in.ReadInt(), 1002);
    EXPECT_EQ(in.ReadInt(), 1003);
    EXPECT_EQ(in.ReadInt(), 2) << "background kind";
    EXPECT_EQ(in.ReadInt(), 3) << "picture mode";
    EXPECT_EQ(in.ReadReal(), 1.25);
    EXPECT_EQ(in.ReadReal(), 2.25);
    EXPECT_EQ(in.ReadReal(), 3.25);
    EXPECT_EQ(in.ReadReal(), 4.25);
    EXPECT_EQ(in.ReadInt(), 1004);
    EXPECT_EQ(in.ReadInt(), 1005);
    // The keys were given 1006 to 1010 in file order: help, quit, screen, load, save.
    for (int key = 1006; key <= 1010; ++key) EXPECT_EQ(in.ReadInt(), key) << "runner keys";
    EXPECT_EQ(in.ReadInt(), 1) << "views used";
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE("view " + std::to_string(i));
        EXPECT_EQ(in.ReadInt(), i % 2);
        EXPECT_EQ(in.ReadReal(), 10.5 * i);
        EXPECT_EQ(in.ReadReal(), 20.5 * i);
        // Four ints lie between two pairs of reals; a width of 60 in view 2 is 30 * 2.
        for (int v : {30, 40, 50, 60}) EXPECT_EQ(in.ReadInt(), v * i);
        EXPECT_EQ(in.ReadReal(), 70.5 * i);
        EXPECT_EQ(in.ReadReal(), 80.5 * i);
        EXPECT_EQ(in.ReadInt(), i);
    }
    // Checked after the last read, so a file that ended too early is noticed here.
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.Remaining(), 0u) << "nothing after the fourth view";
}

// Two scrolls at speed 3 put back_x at 6 when the game is saved, and a third makes it 9. The load
// gives 0, neither the saved nor the running offset, although the file holds the offset. The speed
// stays 3.
TEST_F(SavedGameTest, BackgroundScrollingRestartsFromZeroAfterALoad) {
    ASSERT_EQ(RoomDisplay.back_hspeed, 3);
    ScrollBackground();
    ScrollBackground();
    ASSERT_TRUE(WriteSavedGame(Data("scroll.sav")));
    ScrollBackground();
    ASSERT_TRUE(ReadSavedGame(Data("scroll.sav")));
    EXPECT_EQ(RoomDisplay.back_x, 0);
    EXPECT_EQ(RoomDisplay.back_hspeed, 3);
}

// A file that does not exist gives false without a message, unlike one that exists and is refused.
TEST_F(SavedGameTest, AMissingFileDoesNothing) {
    const std::string before = Snapshot();
    EXPECT_FALSE(ReadSavedGame(Data("none.sav")));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(RecordedDialogs().empty());
}

// Damages one good save in many ways and loads each result into a different running game. Every
// refusal must return false and leave the snapshot unchanged, so nothing may be applied before the
// whole file has proved readable.
TEST_F(SavedGameTest, RefusedFilesLeaveTheRunningGameAsItWas) {
    GlobalVariables.Set("g", RValue(1.0));
    // Saved in room 1 with g at 1, while the running game below is in room 3 with g at 2.
    std::vector<uint8_t> good = SavedBytes("good.sav");
    const size_t count_at = 8; // after the file's and the instance list's versions
    // The first instance's object: after the list's head (version, count, last id) and the
    // instance's id, image_position, image_index, image_speed, image_scale, image_depth,
    // precise_mode, 17 reals, 4 box ints and 3 flags.
    const size_t object_at = 16 + 4 + 8 + 4 + 8 * 3 + 4 + 8 * 17 + 4 * 4 + 4 * 3;
    // The items before it have fixed sizes, so constants do: object_at comes to 224, and the
    // object with four alarms adds 20, giving 244. This holds for the first instance only, since
    // its variables vary in length.
    const size_t variables_at = object_at + 4 + 4 * 4; // after the object and the alarms
    // These two lie behind items of varying length and are found by reading the good file.
    const size_t globals_at = GlobalsOffset(good);
    const size_t room_at = RoomNumberOffset(good);

    // damage is a std::function because some of the lambdas capture the offsets above. The last
    // case cuts into the fourth view's final number, so the damage lies at the very end, after
    // everything else could have been read.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message;
    } cases[] = {
        {"another version", [](auto& b) { SetInt(b, 0, 300); },
         "Cannot load game saved with other version."},
        {"an instance list of another version", [](auto& b) { SetInt(b, 4, 300); },
         "Internal error in instance version."},
        {"an instance's variables of another version",
         [&](auto& b) { SetInt(b, variables_at, 299); }, "Internal error in variable version."},
        {"global variables of another version", [&](auto& b) { SetInt(b, globals_at, 299); },
         "Internal error in variable version."},
        {"an absurd instance count", [&](auto& b) { SetInt(b, count_at, 0x7FFFFFFF); },
         "Cannot load the saved game: the file is damaged."},
        {"a negative instance count", [&](auto& b) { SetInt(b, count_at, -1); },
         "Cannot load the saved game: the file is damaged."},
        {"an object the game lacks", [&](auto& b) { SetInt(b, object_at, 9); },
         "Cannot load the saved game: the file is damaged."},
        {"a room the game lacks", [&](auto& b) { SetInt(b, room_at, 9); },
         "Cannot load the saved game: the file is damaged."},
        {"only the version", [](auto& b) { b.resize(4); },
         "Cannot load the saved game: the file is damaged."},
        {"two bytes", [](auto& b) { b.resize(2); },
         "Cannot load the saved game: the file is damaged."},
        {"the first half", [](auto& b) { b.resize(b.size() / 2); },
         "Cannot load the saved game: the file is damaged."},
        {"all but the last byte", [](auto& b) { b.pop_back(); },
         "Cannot load the saved game: the file is damaged."},
    };
    // A different running game, which a refused load must leave alone.
    ChangeRoom(3);
    GlobalVariables.Set("g", RValue(2.0));
    RunState.score = 5;
    const std::string running = Snapshot();
    for (bool exclusive : {false, true}) {
        Settings.exclusive = exclusive;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (exclusive ? " (exclusive)" : ""));
            // A fresh copy per case, so that one case's damage does not carry over into the next.
            std::vector<uint8_t> bytes = good;
            c.damage(bytes);
            WriteBytes("bad.sav", bytes);
            // Drops the messages of the previous case; Messages below then holds this load's
            // alone.
            ResetDialogs();
            EXPECT_FALSE(ReadSavedGame(Data("bad.sav")));
            // One message box, the refusal's own; exclusive mode shows nothing at all.
            std::vector<std::string> expected;
            if (!exclusive) expected.push_back(c.message);
            EXPECT_EQ(Messages(), expected);
            EXPECT_EQ(Snapshot(), running);
        }
    }
}

// Covers three reasons for a failed write: a blocked temporary file, a folder that does not exist,
// and a game over the size limit. In the cases that aim at keep.sav, its old contents must
// survive.
TEST_F(SavedGameTest, ASaveThatCannotBeWrittenFailsAndKeepsTheOldFile) {
    ASSERT_TRUE(WriteSavedGame(Data("keep.sav")));
    const std::string old = Read(Data("keep.sav"));
    InstanceList.Get(1)->SetPosition(1, 2);
    // A folder takes the name of the temporary file that the save is first written to, so that
    // file cannot be created. The folder inside keeps it from being empty, so a plain remove does
    // not clear it away either.
    fs::create_directories(Data("keep.sav.tmp" + std::to_string(::getpid())) + "/blocker");
    EXPECT_FALSE(WriteSavedGame(Data("keep.sav")));
    EXPECT_EQ(Read(Data("keep.sav")), old);
    EXPECT_FALSE(WriteSavedGame(Data("no/such/folder.sav")));
    std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    // rfind with position 0 tests for a prefix; the text after the colon is not compared.
    EXPECT_EQ(messages[0].rfind("Cannot save the game: ", 0), 0u) << messages[0];
    EXPECT_TRUE(RunState.running) << "the game goes on";

    // A game too large for the reader keeps the save that it can still load.
    ::rmdir((Data("keep.sav.tmp" + std::to_string(::getpid())) + "/blocker").c_str());
    ::rmdir(Data("keep.sav.tmp" + std::to_string(::getpid())).c_str());
    // The string alone is as long as the limit, so with the rest of the save around it the file
    // would exceed it. The blocking folder is gone by now, which leaves size as the only reason to
    // refuse.
    GlobalVariables.Set("big", RValue(std::string(size_t(kMaxSavedGameBytes), 'x')));
    ResetDialogs();
    EXPECT_FALSE(WriteSavedGame(Data("keep.sav")));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Cannot save the game: it is larger than 64 MiB."});
    EXPECT_EQ(Read(Data("keep.sav")), old);
}

// The caller keeps using the data folder's name for both writing and reading; the switch to the
// fallback folder happens inside those calls.
TEST_F(SavedGameTest, AReadOnlyDataFolderKeepsItsSavesInAFallbackFolderOfItsOwn) {
    InstanceList.Get(1)->SetPosition(70, 80);
    MakeDataFolderReadOnly();
    ASSERT_TRUE(WriteSavedGame(Data("_savegame.sav")));
    EXPECT_FALSE(fs::exists(Data("_savegame.sav")));
    const std::string fallback = FallbackFolder(DataFolder);
    // The folder is named after the data folder, followed by a dash and a part that tells games
    // apart.
    EXPECT_EQ(fallback.rfind((Root() / "home" / "runvessa").string() + "/Game_data-", 0), 0u)
        << fallback;
    // The fallback path ends in a slash, so the file name can be appended directly.
    EXPECT_TRUE(fs::exists(fallback + "_savegame.sav"));

    fs::create_directories(Root() / "other" / "Game_data");
    // The same last folder name under another parent must give a different fallback.
    EXPECT_NE(FallbackFolder((Root() / "other" / "Game_data").string() + "/"), fallback)
        << "two games of the same name never share a folder";

    // Moves the ball away, so that 70 can only come from the file.
    InstanceList.Get(1)->SetPosition(0, 0);
    ASSERT_TRUE(ReadSavedGame(Data("_savegame.sav")));
    EXPECT_EQ(InstanceList.Get(1)->x, 70);
}

} // namespace
