/*
 * Builds game files in memory, loads them and checks the globals they fill, the result in LoadInfo
 * and the dialogs shown. GameBytes() fills the globals, writes them with SaveGameToStream() and
 * clears them again, so whatever a test finds after loading came from the bytes. A file starts
 * with three 4-byte numbers, the version, the check factor and the check value, followed by the
 * settings, objects, rooms and sounds; some tests change single bytes by counting from either end.
 * The later tests cover StartUp(), which chooses the file before loading it, and the lookup of
 * paths.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "resources/ObjectClass.h"
#include "resources/RoomClass.h"
#include "sound/SoundClass.h"
#include "startup/RunnerUnit.h"
#include "startup/SettingsUnit.h"
#include "startup/StreamClass.h"

namespace {

const char* const kNewer =
    "This game was created with a more recent version of Velkora. Please download the new "
    "version from the web site.";

// The defaults describe a file that loads, so GameBytes({}) is the good case and a test changes
// only the field it is about. With 3 objects and the factor 7 the right check value is 21.
struct GameSpec {
    int32_t version = 320;
    int objects = 3;
    int32_t check_factor = 7;
    int32_t check_skew = 0; // added to the right check value
    std::vector<std::string> settings = {"startfilename=intro.bmp"};
    std::vector<std::string> sounds = {"shot.wav"};
};

// The bytes of a game file built through the globals and the writer; the globals are reset
// afterwards.
std::vector<uint8_t> GameBytes(const GameSpec& spec) {
    // Starts from empty lists; otherwise objects, rooms or sounds from an earlier load would be
    // written into the new file.
    InitGameData();
    Settings.lines = spec.settings;
    for (int i = 0; i < spec.objects; ++i) ObjectList.Add().name = "object" + std::to_string(i);
    RoomList.Add();
    for (const std::string& file : spec.sounds) {
        CSound* sound = SoundList.Add();
        sound->name = file;
        sound->stored_file_name = file;
    }
    CStream out;
    // The check value depends on the number of objects, so it is worked out from the same spec
    // that filled the list. A skew other than 0 makes it wrong on purpose.
    SaveGameToStream(out, spec.version, spec.check_factor,
                     ExpectedCheckValue(spec.check_factor, spec.objects) + spec.check_skew);
    InitGameData();
    return out.Bytes();
}

std::vector<std::string> DialogTexts() {
    std::vector<std::string> texts;
    for (const DialogRecord& d : RecordedDialogs()) texts.push_back(d.text);
    return texts;
}

class LoadGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDialogs();
        InitGameData();
        // Sets both the folder where game.vlk is looked for without arguments, bin/, and the name
        // runner, which a game called game takes over. The file itself is never made.
        SetProgramPath(folder.Path() + "bin/runner");
    }
    // The lists and the program path are global and would otherwise reach the next test.
    void TearDown() override {
        InitGameData();
        SetProgramPath("");
    }

    TempFolder folder;
};

TEST_F(LoadGameTest, LoadsTheWholeFileIntoTheGlobals) {
    std::string path = folder.Write("G/Demo.vlk", GameBytes({}));
    // Only the file's presence counts here: it makes exists true for the sound, which is looked up
    // in the data folder by its stored name.
    folder.Write("G/Demo_data/shot.wav");
    ASSERT_TRUE(LoadGame(path));
    EXPECT_EQ(GameName, "Demo");
    EXPECT_EQ(DataFolder, folder.Path() + "G/Demo_data/");
    // The file holds just intro.bmp; loading puts the data folder in front.
    EXPECT_EQ(Settings.startfilename, DataFolder + "intro.bmp");
    EXPECT_EQ(ObjectList.Count(), 3);
    EXPECT_EQ(RoomList.Count(), 1);
    ASSERT_EQ(SoundList.Count(), 1);
    EXPECT_TRUE(SoundList.Get(1)->exists);
    EXPECT_EQ(LoadInfo.status, TLoadStatus::Loaded);
    EXPECT_EQ(LoadInfo.version, 320);
    EXPECT_EQ(LoadInfo.check_factor, 7);
    EXPECT_EQ(LoadInfo.check_value, 21);
    EXPECT_TRUE(RecordedDialogs().empty());
}

TEST_F(LoadGameTest, NameAndDataFolderComeFromThePath) {
    const std::vector<uint8_t> bytes = GameBytes({});
    struct Case {
        const char* path;
        const char* name;
        const char* data_folder;
    };
    // The name runs from the last slash of either kind to the last dot, so "My Game.v1.vlk" keeps
    // its ".v1". The data folder keeps the path as written and gets "_data/" with a forward slash,
    // even after backslashes.
    const Case cases[] = {
        {"C:\\G\\Demo.vlk", "Demo", "C:\\G\\Demo_data/"},
        {"Demo.vlk", "Demo", "Demo_data/"},
        {"/x/My Game.v1.vlk", "My Game.v1", "/x/My Game.v1_data/"},
        {"/x/game.vlk", "game", "/x/game_data/"}, // the program's name comes at start-up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The bytes are passed in directly, so the path only supplies the names and nothing has to
        // exist there.
        EXPECT_TRUE(LoadGameFromBytes(bytes, c.path));
        EXPECT_EQ(GameName, c.name);
        EXPECT_EQ(DataFolder, c.data_folder);
    }
}

TEST_F(LoadGameTest, FormatVersions) {
    struct Case {
        int32_t version;
        bool loads;
        const char* message;
    };
    // Only 300 and 320 load. Anything else up to 320 counts as corrupted, even 310 between the
    // two, and anything above 320 as newer.
    const Case cases[] = {
        {300, true, nullptr},
        {320, true, nullptr},
        {310, false, "Data file is corrupted."},
        {0, false, "Data file is corrupted."},
        {-320, false, "Data file is corrupted."},
        {321, false, kNewer},
        {INT32_MAX, false, kNewer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        GameSpec spec;
        spec.version = c.version;
        ResetDialogs();
        EXPECT_EQ(LoadGameFromBytes(GameBytes(spec), "/g/Demo.vlk"), c.loads);
        // The version is kept even when it is refused, so a caller can tell what the file asked
        // for.
        EXPECT_EQ(LoadInfo.version, c.version);
        if (c.loads) {
            EXPECT_TRUE(RecordedDialogs().empty());
            // Rows that load have a null message, which must not reach the std::string built
            // below.
            continue;
        }
        EXPECT_EQ(DialogTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(LoadInfo.message, c.message);
        EXPECT_EQ(ObjectList.Count(), 0); // nothing after the version was read
        EXPECT_EQ(Settings.lines.size(), 0u);
    }
}

TEST_F(LoadGameTest, CheckValueOffByOneFailsAfterEverythingWasRead) {
    for (int32_t skew : {1, -1}) {
        SCOPED_TRACE(skew);
        GameSpec spec;
        spec.check_skew = skew;
        ResetDialogs();
        EXPECT_FALSE(LoadGameFromBytes(GameBytes(spec), "/g/Demo.vlk"));
        EXPECT_EQ(LoadInfo.status, TLoadStatus::CheckFailed);
        EXPECT_EQ(DialogTexts(), std::vector<std::string>{"Data file is corrupt."});
        // The check comes last, so the lists stay filled although loading failed: a false result
        // doesn't mean empty globals. The text also differs by two letters from the one for a bad
        // version.
        EXPECT_EQ(ObjectList.Count(), 3);
        EXPECT_EQ(RoomList.Count(), 1);
        EXPECT_EQ(SoundList.Count(), 1);
    }
}

TEST_F(LoadGameTest, CheckValueIsAWrappingProduct) {
    // Only the low 32 bits count: 0x7FFFFFFF * 3 is 0x17FFFFFFD, which leaves 0x7FFFFFFD. Overflow
    // of signed ints is undefined in C++, so the product must not be worked out as a plain int32_t
    // multiplication.
    EXPECT_EQ(ExpectedCheckValue(0x7FFFFFFF, 3), 0x7FFFFFFD);
    EXPECT_EQ(ExpectedCheckValue(-2, 3), -6);
    EXPECT_EQ(ExpectedCheckValue(INT32_MIN, 2), 0);
    GameSpec spec;
    spec.objects = 4;
    spec.check_factor = 0x40000000; // times 4 wraps to 0
    EXPECT_TRUE(LoadGameFromBytes(GameBytes(spec), "/g/Demo.vlk"));
    EXPECT_EQ(LoadInfo.check_value, 0);
}

TEST_F(LoadGameTest, EveryTruncationStopsWithTheDamageMessage) {
    const std::vector<uint8_t> whole = GameBytes({});
    // Cuts the file at each length from 0 to one byte short, so each field of the format is once
    // the one that breaks off.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        ResetDialogs();
        std::vector<uint8_t> part(whole.begin(), whole.begin() + long(cut));
        EXPECT_FALSE(LoadGameFromBytes(part, "/g/Demo.vlk"));
        EXPECT_EQ(LoadInfo.status, TLoadStatus::Damaged);
        ASSERT_FALSE(RecordedDialogs().empty());
        // Looks at the last dialog only and compares just its start, because the rest of the text
        // depends on where the cut fell.
        EXPECT_EQ(RecordedDialogs().back().text.rfind("Data file is damaged: ", 0), 0u)
            << RecordedDialogs().back().text;
        EXPECT_EQ(LoadInfo.message, RecordedDialogs().back().text);
    }
    std::vector<uint8_t> longer = whole;
    longer.insert(longer.end(), {1, 2, 3});
    EXPECT_TRUE(LoadGameFromBytes(longer, "/g/Demo.vlk")); // trailing bytes are ignored
}

TEST_F(LoadGameTest, HugeCountStopsAtTheEndOfTheFile) {
    GameSpec spec;
    // With no objects and no sounds the file is short and ends in the count of the sound list.
    spec.objects = 0;
    spec.sounds = {};
    std::vector<uint8_t> bytes = GameBytes(spec);
    // The sound list is last: its count is the final int of the file.
    bytes[bytes.size() - 4] = 0x00;
    // Ints are stored lowest byte first, so 00 94 35 77 reads as 0x77359400. The count promises
    // far more sounds than the file holds, and loading must end at the first missing byte.
    bytes[bytes.size() - 3] = 0x94;
    bytes[bytes.size() - 2] = 0x35;
    bytes[bytes.size() - 1] = 0x77; // 2000000000
    EXPECT_FALSE(LoadGameFromBytes(bytes, "/g/Demo.vlk"));
    EXPECT_EQ(LoadInfo.status, TLoadStatus::Damaged);
    EXPECT_EQ(LoadInfo.message, "Data file is damaged: Stream read error (reading the sound list)");
}

TEST_F(LoadGameTest, RecordVersionMessageThenLoadingGoesOn) {
    GameSpec spec;
    spec.sounds = {};
    std::vector<uint8_t> bytes = GameBytes(spec);
    // An empty list is two ints, version and count, so its version starts 8 bytes before the end.
    // 300 is 0x12C, and changing its low byte from 0x2C to 0x2D makes 301. Nothing follows this
    // list, so refusing it puts no other reader out of step.
    bytes[bytes.size() - 8] = 0x2D; // the empty sound list ends the file: version 300 -> 301
    EXPECT_TRUE(LoadGameFromBytes(bytes, "/g/Demo.vlk"));
    EXPECT_EQ(DialogTexts(), std::vector<std::string>{"Internal error in sound version."});
    EXPECT_EQ(SoundList.Count(), 0);
}

TEST_F(LoadGameTest, RefusedObjectListVersionReadsTheRoomListFromTheNextInt) {
    const GameSpec spec;
    std::vector<uint8_t> bytes = GameBytes(spec);
    CStream settings;
    // The settings vary in length, so they are written once more on their own to measure them; the
    // object list starts right after them and the 12 bytes of the header.
    SaveSettingsLines(settings, spec.settings);
    bytes[12 + settings.Size()] = 0x2D; // the object list's version 300 -> 301
    // The room list's version is then the object count (3), the sound list's the first
    // object's version (320); no object was read, so the check value fails.
    EXPECT_FALSE(LoadGameFromBytes(bytes, "/g/Demo.vlk"));
    EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Internal error in objects version.",
                                                       "Internal error in roomlist version.",
                                                       "Internal error in sound version.",
                                                       "Data file is corrupt."}));
    // With no objects the expected value is 7 * 0 = 0, while the file says 21.
    EXPECT_EQ(LoadInfo.status, TLoadStatus::CheckFailed);
    EXPECT_EQ(ObjectList.Count(), 0);
}

TEST_F(LoadGameTest, MissingGameFile) {
    EXPECT_FALSE(LoadGame(folder.Path() + "none.vlk"));
    EXPECT_EQ(LoadInfo.status, TLoadStatus::Missing);
    EXPECT_EQ(DialogTexts(), std::vector<std::string>{"Game file does not exist."});
}

TEST_F(LoadGameTest, GameFileFromArguments) {
    // Arguments are joined with single spaces, so a path with a blank that arrives in pieces
    // becomes one path again.
    EXPECT_EQ(GameFileFromArguments({"a", "b", "c"}), "a b c");
    EXPECT_EQ(GameFileFromArguments({"/g/My", "Game.vlk"}), "/g/My Game.vlk");
    // Nothing lies in bin/ yet, so the result is empty; once game.vlk is written there, the same
    // call gives its path.
    EXPECT_EQ(GameFileFromArguments({}), "");
    std::string beside = folder.Write("bin/game.vlk", GameBytes({}));
    EXPECT_EQ(GameFileFromArguments({}), beside);
}

TEST_F(LoadGameTest, StartUpGivesAGameCalledGameTheProgramsName) {
    std::string path = folder.Write("G/game.vlk", GameBytes({}));
    ASSERT_TRUE(StartUp({path}));
    EXPECT_EQ(GameName, "runner");
    // Only the name is replaced. The data folder still comes from the file, so it is game_data and
    // not runner_data.
    EXPECT_EQ(DataFolder, folder.Path() + "G/game_data/");

    std::string other = folder.Write("G/Game.vlk", GameBytes({}));
    ASSERT_TRUE(StartUp({other}));
    EXPECT_EQ(GameName, "Game"); // the rule compares with regard to case
}

TEST_F(LoadGameTest, StartUpFindsGameVlkBesideTheProgram) {
    folder.Write("bin/game.vlk", GameBytes({}));
    bool asked = false;
    // The second argument asks for a file. It must not be called while game.vlk beside the program
    // will do, which asked records.
    ASSERT_TRUE(StartUp({}, [&] {
        asked = true;
        return std::string();
    }));
    EXPECT_FALSE(asked);
    EXPECT_EQ(GameName, "runner");
    EXPECT_EQ(DataFolder, folder.Path() + "bin/game_data/");
}

TEST_F(LoadGameTest, StartUpStopsWithoutAGameFile) {
    struct Case {
        std::vector<std::string> args;
        std::string picked;
        std::string message;
    };
    // The first row has arguments, which are joined and used. The others have none, so the picker
    // decides; an empty answer from it gives a message with no name after the colon.
    const Case cases[] = {
        {{"My", "Game.vlk"}, "", "Cannot find gamefile: My Game.vlk"},
        {{}, "", "Cannot find gamefile: "},
        {{}, "/nowhere/x.vlk", "Cannot find gamefile: /nowhere/x.vlk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ResetDialogs();
        EXPECT_FALSE(StartUp(c.args, [&] { return c.picked; }));
        // Just one dialog is expected, the one from StartUp(): the missing file must be noticed
        // before LoadGame() could add its own message.
        EXPECT_EQ(DialogTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(LoadInfo.message, c.message);
    }
}

TEST_F(LoadGameTest, StartUpTakesThePickedFile) {
    std::string path = folder.Write("Games/Demo.vlk", GameBytes({}));
    ASSERT_TRUE(StartUp({}, [&] { return path; }));
    EXPECT_EQ(GameName, "Demo");
}

TEST_F(LoadGameTest, StartUpStopsOnAFileThatCannotRun) {
    GameSpec spec;
    spec.version = 321;
    std::string path = folder.Write("G/Demo.vlk", GameBytes(spec));
    EXPECT_FALSE(StartUp({path}));
    // StartUp() only says false; the reason stays in LoadInfo as the loader left it.
    EXPECT_EQ(LoadInfo.status, TLoadStatus::NewerVersion);
}

TEST_F(LoadGameTest, ResolvePathTakesBackslashesAndOtherLetterCase) {
    std::string file = folder.Write("Demo_data/Sounds/Boom.wav");
    // Each part of the path is matched on its own against what is on disk, and the result has the
    // spelling found there.
    EXPECT_EQ(ResolvePath(folder.Path() + "demo_DATA\\sounds\\BOOM.WAV"), file);
    EXPECT_TRUE(FileExists(folder.Path() + "Demo_data\\Sounds\\Boom.wav"));
    EXPECT_TRUE(FileExists(folder.Path() + "DEMO_DATA/SOUNDS/boom.wav"));
    // A name without a match keeps its own spelling, with slashes, for new files.
    EXPECT_EQ(ResolvePath(folder.Path() + "Demo_data\\New\\Save.sav"),
              folder.Path() + "Demo_data/New/Save.sav");
    // Two names that differ only in case: no single match, nothing is guessed.
    folder.Write("Twins/a.txt");
    // Needs a file system that tells a.txt from A.txt; elsewhere this would write the same file
    // again and the next check would find a single match.
    folder.Write("Twins/A.txt");
    EXPECT_FALSE(FileExists(folder.Path() + "Twins/a.TXT"));
    EXPECT_TRUE(FileExists(folder.Path() + "twins/A.txt")); // exact below a folder match
}

} // namespace
