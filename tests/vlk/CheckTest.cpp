// vlk check, and damaged game files through the runner's loader: every problem is found and
// reported on a line of its own, and no damage crashes, hangs or exhausts the loader.
#include <gtest/gtest.h>

#include <filesystem>

#include "VlkTool.h"
#include "platform/Dialogs.h"
#include "startup/RunnerUnit.h"
#include "startup/TempFolder.h"

namespace {

// The same picture is packed into a game and read as raw bytes, so a test can find its bytes again
// inside the packed file.
const std::string kBmp = std::string(RV_TEST_DATA) + "/games/features/mover_0.bmp";

class CheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseRecordingDialogs();
        ResetDialogs();
    }
    // LoadGame leaves its result in global game data, which must not reach the next test.
    void TearDown() override { InitGameData(); }

    // Packs the JSON text into folder/name.vlk and returns its bytes.
    std::vector<uint8_t> Packed(const std::string& json, const std::string& name = "game") {
        WriteFileText(folder.Path() + name + ".json", json);
        TToolRun run = RunVlk("pack " + Quote(folder.Path() + name + ".json"));
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(run.status, 0) << run.output;
        return ReadFileBytes(folder.Path() + name + ".vlk");
    }
    TToolRun Check(const std::string& name = "game") {
        return RunVlk("check " + Quote(folder.Path() + name + ".vlk"));
    }

    // The fixture is built anew for each test, so the files of one test are not seen by another.
    TempFolder folder;
};

TEST_F(CheckTest, ListsEveryProblemOfALoadableGame) {
    // Objects are numbered from 1. a and b are each other's parent, d names a ninth object out of
    // five, and é is its own parent. c only leads into the loop of a and b without being part of
    // it, so it must not be reported. The empty view, the view on "c" and the placement of "a" are
    // valid and must stay silent as well.
    Packed(R"({
      "settings": ["start=1", "startfilename=intro.bmp", "end=2", "music=1",
                   "playlist=a.mid, present.wav", "highscorefilename=back.bmp"],
      "objects": [
        {"name": "a", "parent": 2}, {"name": "b", "parent": 1}, {"name": "c", "parent": 1},
        {"name": "d", "parent": 9}, {"name": "é", "parent": 5}
      ],
      "rooms": [{"name": "r", "background_kind": 1, "image_file": "sky.bmp",
                 "views": [{"object": 7}, {}, {"object": "c"}, {"object": -1}],
                 "placements": [[0, 0, "a"], [3, 4, 0], [5, 6, 6]]}],
      "sounds": [{"name": "s1", "file": "s1.wav"}, {"name": "s2"},
                 {"name": "s3", "file": "present.wav"}]
    })",
           "problems");
    // Files named by a game are looked up in the folder called after it with _data added. This one
    // file satisfies both the playlist and sound s3, so neither may be reported for it.
    folder.Write("problems_data/present.wav");
    TToolRun run = Check("problems");
    // A game that loads but has problems still ends with status 1, so a script can tell it from
    // one without any.
    EXPECT_EQ(run.status, 1);
    // The whole output is compared, so the order counts too: objects, rooms, sounds, then
    // settings. The loop of a and b appears once, under its first object.
    const std::vector<std::string> expected = {
        "object 1 \"a\": parent chain returns to it: \"a\" -> \"b\" -> \"a\"",
        "object 4 \"d\": parent 9 is not an object",
        "object 5 \"é\": parent chain returns to it: \"é\" -> \"é\"",
        "room 1 \"r\": picture file \"sky.bmp\" is missing",
        "room 1 \"r\": placement 2 at (3, 4) names no object (0)",
        "room 1 \"r\": placement 3 at (5, 6) names no object (6)",
        "room 1 \"r\": view 1 follows no object (7)",
        "room 1 \"r\": view 4 follows no object (-1)",
        "sound 1 \"s1\": file \"s1.wav\" is missing",
        "sound 2 \"s2\": names no file",
        "setting highscorefilename: file \"back.bmp\" is missing",
        "setting startfilename: file \"intro.bmp\" is missing",
        "setting endfilename: end=2 needs a file",
        "setting playlist: file \"a.mid\" is missing",
    };
    EXPECT_EQ(Lines(run.output), expected);
}

TEST_F(CheckTest, RecordVersionsAndTheCheckValue) {
    // The undamaged bytes; each case changes one int in a fresh copy of them.
    const std::vector<uint8_t> sound = ReadFileBytes(PackedGame("minimal"));
    struct Case {
        const char* name;
        size_t offset; // of the int that is changed
        int32_t value;
        std::vector<std::string> lines;
        TLoadStatus status;
    };
    // The offsets hold for the packed minimal game only and must be worked out again if that game
    // or the format changes. In the first case the stored 5 disagrees with 1 * 1 = 1.
    const Case cases[] = {
        {"check value",
         8,
         5,
         {"Data file is corrupt. (check value 5; check factor 1 times 1 objects gives 1)"},
         TLoadStatus::CheckFailed},
        // The room record gives up after its version; the sound list is read from its name.
        {"room version",
         165,
         330,
         {"Internal error in room version.", "Internal error in sound version."},
         TLoadStatus::Loaded},
        {"format version", 0, 310, {"Data file is corrupted."}, TLoadStatus::BadVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = sound;
        // Keeps the copy below inside the file should the minimal game ever shrink.
        ASSERT_LE(c.offset + 4, bytes.size());
        std::vector<uint8_t> value = Int(c.value);
        // Overwriting in place keeps the length, so everything after the changed int stays where
        // it was.
        std::copy(value.begin(), value.end(), bytes.begin() + long(c.offset));
        folder.Write("game.vlk", bytes);
        TToolRun run = Check();
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(Lines(run.output), c.lines);
        ResetDialogs();
        // The same file also goes through the loader in this process. The wrong room version still
        // counts as Loaded there, although check reports it and ends with 1.
        LoadGame(folder.Path() + "game.vlk");
        EXPECT_EQ(LoadInfo.status, c.status);
    }
}

// Each damage is made in a small sound game: one object with a subimage and an action of four
// arguments in sub-kind 9999, one room.
TEST_F(CheckTest, DamagedFilesStopTheLoaderWithAMessageAndCheckReportsThem) {
    // The raw string is split in two so that the path of the picture can be put into the JSON.
    const std::vector<uint8_t> sound = Packed(R"({
      "objects": [{"name": "block", "image": {"subimages": [")" +
                                              kBmp + R"("]},
                   "events": [{"kind": 12, "sub": 9999, "actions": [
                     {"kind": 5, "arguments": ["a1", "a2", "a3", "a4"]}]}]}],
      "rooms": [{"name": "start", "placements": [[0, 0, "block"]]}]
    })");
    std::vector<uint8_t> bmp = ReadFileBytes(kBmp);
    std::vector<uint8_t> rle = bmp;
    // The compression field starts 16 bytes into the info header, which follows a file header of
    // 14 bytes: 14 + 16 = 30. Setting its low byte is enough, as the values are little-endian.
    rle[30] = 1; // compression: RLE8
    // The ints that stand right before the subimage count. Searching for the count together with
    // them avoids hitting some other int that happens to be 1.
    const std::vector<uint8_t> image_head =
        Cat({Int(300), Int(16), Int(16), Int(0), Int(0), Int(0), Int(0)});
    struct Patch {
        // The two sides may differ in length, so a patch can insert bytes as well as overwrite
        // them.
        std::vector<uint8_t> from, to;
    };
    struct Case {
        const char* name;
        std::vector<Patch> patches;
        size_t keep; // bytes kept from the start; 0: all
        TLoadStatus status;
        // Only this line is looked for, so check may print others beside it.
        std::string line; // a line check prints
    };
    // Most huge counts here are followed by far less data than they claim, so the reader must stop
    // at the data and not reserve room for the count. With two billion subimages the first one
    // loads and the next bytes fail as a bitmap. The last two cases still load: the reader has to
    // step over the skipped action, or the fifth and sixth argument, to stay in step with what
    // follows. Six arguments take two patches, one for the count and one that adds "a5" and "a6"
    // after "a4".
    const Case cases[] = {
        {"file ends early",
         {},
         sound.size() - 10,
         TLoadStatus::Damaged,
         "Data file is damaged: Stream read error (reading the room list)"},
        {"file ends inside a subimage",
         {},
         sound.size() / 2,
         TLoadStatus::Damaged,
         "Data file is damaged: Invalid bitmap (subimage 0): the bitmap ends inside its pixels "
         "(reading the object list)"},
        {"string longer than the rest",
         {{Str("block"), Cat({Int(1000000000), {'b', 'l', 'o', 'c', 'k'}})}},
         0,
         TLoadStatus::Damaged,
         "Data file is damaged: Stream read error (reading the object list)"},
        {"two billion objects",
         {{Cat({Int(1), Int(320), Str("block")}), Cat({Int(2000000000), Int(320), Str("block")})}},
         0,
         TLoadStatus::Damaged,
         "Data file is damaged: Stream read error (reading the object list)"},
        {"two billion subimages",
         {{Cat({image_head, Int(1)}), Cat({image_head, Int(2000000000)})}},
         0,
         TLoadStatus::Damaged,
         "Data file is damaged: Invalid bitmap (subimage 1): no BM signature (reading the object "
         "list)"},
        {"subimage that is no BMP",
         {{Cat({Int(1), {'B', 'M'}}), Cat({Int(1), {'X', 'M'}})}},
         0,
         TLoadStatus::Damaged,
         "Data file is damaged: Invalid bitmap (subimage 0): no BM signature (reading the object "
         "list)"},
        {"RLE subimage",
         {{bmp, rle}},
         0,
         TLoadStatus::Damaged,
         "Data file is damaged: Invalid bitmap (subimage 0): RLE-compressed bitmaps are not "
         "allowed (reading the object list)"},
        {"sub-kind above 10000",
         {{Cat({Int(9999), Int(300)}), Cat({Int(10001), Int(300)})}},
         0,
         TLoadStatus::Loaded,
         "object 1 \"block\": Kind 12 event 10001: sub-kind above 10000; its 1 action was "
         "skipped"},
        {"six arguments",
         {{Cat({Int(4), Str("a1")}), Cat({Int(6), Str("a1")})},
          {Str("a4"), Cat({Str("a4"), Str("a5"), Str("a6")})}},
         0,
         TLoadStatus::Loaded,
         "object 1 \"block\": Kind 12 event 9999, action 1: action of kind 5 has 6 arguments; 4 "
         "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = sound;
        // A pattern that is not found stops the test, as the case would otherwise run on an
        // undamaged file and prove nothing.
        for (const Patch& patch : c.patches) ASSERT_TRUE(Replace(bytes, patch.from, patch.to));
        // Cutting comes after patching; a keep of 0 means the whole file and must not empty it.
        if (c.keep) bytes.resize(c.keep);
        folder.Write("damaged.vlk", bytes);

        // Clears what the previous case recorded, since the loop shares one fixture.
        ResetDialogs();
        LoadGame(folder.Path() + "damaged.vlk");
        EXPECT_EQ(LoadInfo.status, c.status);
        TToolRun run = Check("damaged");
        EXPECT_EQ(run.status, 1);
        std::vector<std::string> lines = Lines(run.output);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << run.output;
        if (c.status == TLoadStatus::Damaged) {
            // The loader's own message and the line from check must be the same text.
            EXPECT_EQ(LoadInfo.message, c.line);
            // What the loader cannot read is not dumped either.
            TToolRun dump = RunVlk("dump " + Quote(folder.Path() + "damaged.vlk") + " -o " +
                                   Quote(folder.Path() + "damaged.json"));
            // Dump has to fail before it creates its output, so that no partial JSON is left to be
            // taken for a whole game.
            EXPECT_EQ(dump.status, 1);
            EXPECT_FALSE(std::filesystem::exists(folder.Path() + "damaged.json"));
        }
    }
}

} // namespace
