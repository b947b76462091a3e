// vlk pack: what it makes of the JSON form, and how it refuses JSON it cannot pack.
#include <gtest/gtest.h>

#include <filesystem>

#include "VlkTool.h"
#include "platform/Dialogs.h"
#include "resources/ObjectClass.h"
#include "resources/RoomClass.h"
#include "sound/SoundClass.h"
#include "startup/RunnerUnit.h"
#include "startup/TempFolder.h"

namespace {

// Each test writes JSON into a temporary folder, runs the built vlk on it as a separate process
// and judges the exit status and the printed text. The accepting test then loads the packed file
// with LoadGame and reads the global lists, so packer and loader are checked against each other.
// The refusing test expects status 1, a message that names the place in the JSON, and no game
// file. Status 2 stands for a wrong command line.
const std::string kBmp = std::string(RV_TEST_DATA) + "/games/features/mover_0.bmp";

class PackTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseRecordingDialogs();
        ResetDialogs();
    }
    // LoadGame fills global lists, which outlive the fixture, so the reset belongs here and not in
    // the single tests.
    void TearDown() override { InitGameData(); }

    // Packs the JSON text as folder/game.json into folder/game.vlk.
    TToolRun Pack(const std::string& json) {
        // Overwrites the previous game.json, so one test can call this repeatedly. The exit status
        // is left for the caller to check, since a refusal is often the wanted result.
        WriteFileText(folder.Path() + "game.json", json);
        return RunVlk("pack " + Quote(folder.Path() + "game.json") + " -o " + Quote(Game()));
    }
    std::string Game() const { return folder.Path() + "game.vlk"; }

    // GoogleTest builds a new fixture for each test, so tests share no folder; the cases inside
    // one test do.
    TempFolder folder;
};

// The child stands before its parent "base", so names must resolve to objects listed later.
// Numbers count from 1 in list order: child is 1, base is 2.
TEST_F(PackTest, NamesColoursAndDefaultsBecomeTheRecordsValues) {
    TToolRun run = Pack(R"({
      "objects": [
        {"name": "child", "parent": "base", "events": [
          {"kind": "meeting", "sub": "base", "actions": [
            {"kind": 106, "applies_to": "other", "relative": true, "object": "base"}]}]},
        {"name": "base", "image": {"subimages": [")" +
                        kBmp + R"("]}}
      ],
      "rooms": [{"name": "r", "back_color": "#FF8000", "views": [{}, {"object": "child"}],
                 "placements": [[1, 2, "base"]]}],
      "sounds": [{"name": "s", "file": "s.wav"}]
    })");
    // Fatal on failure, because without a packed file the load and every check after it would mean
    // nothing.
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(LoadGame(Game()));

    const CObject& child = *ObjectList.Get(1);
    EXPECT_EQ(child.parent, 2);
    // The meeting event's sub-kind is itself an object reference: "base" is stored as 2.
    ASSERT_EQ(child.GetEvent(kEventMeeting, 2).Count(), 1);
    const CAction& action = *child.GetEvent(kEventMeeting, 2).Get(1);
    EXPECT_EQ(action.applies_to, -2);
    EXPECT_EQ(action.relative, 1);
    EXPECT_EQ(action.object_index, 2);
    const CImage& image = ObjectList.Get(2)->image;
    EXPECT_EQ(image.count, 1);
    EXPECT_EQ(image.width, 16); // the first subimage's size
    EXPECT_EQ(image.height, 16);
    const CRoom& room = *RoomList.Get(1);
    // #FF8000 has red FF, green 80 and blue 00; with red lowest that gives 0x0080FF.
    EXPECT_EQ(room.back_color, 0x0080FF); // red in the low byte
    // The views array counts from 0, unlike the lists. The first view was given as {}, so its
    // visibility is a default.
    EXPECT_EQ(room.views[0].view_visible, 1);
    EXPECT_EQ(room.views[1].view_object, 1);
    EXPECT_EQ(room.PlacementObject(1), 2);
    EXPECT_EQ(room.cell_size, 32);
    // The JSON gives neither "exists" nor "buffers", and no s.wav was written to the folder, so
    // both values are defaults.
    EXPECT_TRUE(SoundList.Get(1)->stored_exists);
    EXPECT_EQ(SoundList.Get(1)->buffers, 1);
}

TEST_F(PackTest, RefusesWhatItCannotPackNamingThePlace) {
    // An RLE subimage and a file that is no bitmap, beside the JSON.
    std::vector<uint8_t> rle = ReadFileBytes(kBmp);
    // Byte 30 is the low byte of the BMP header's compression field, where 1 means RLE8. Only the
    // header changes; the pixels stay as they were.
    rle[30] = 1;
    folder.Write("rle.bmp", rle);
    folder.Write("plain.bmp", {'h', 'e', 'l', 'l', 'o'});
    // A bitmap whose offset field leaves a gap before its pixels.
    std::vector<uint8_t> gap = ReadFileBytes(kBmp);
    // The header stores the pixel offset in little-endian order from byte 10. Reading two of its
    // four bytes is enough for offsets below 65536.
    const size_t offset = gap[10] | gap[11] << 8;
    // The offset is raised by the same two bytes that are inserted, so it still points at the real
    // pixels and the gap is the only oddity.
    gap.insert(gap.begin() + long(offset), {0, 0});
    gap[10] = uint8_t(offset + 2);
    // The high byte is rewritten too, in case the addition carries: 254 + 2 would be stored as 0,
    // 1.
    gap[11] = uint8_t((offset + 2) >> 8);
    folder.Write("gap.bmp", gap);
    // The fields follow a comma, so they must not be empty. The object is the only one, hence
    // objects[0] in the messages.
    auto object_with = [](const std::string& fields) {
        return R"({"objects": [{"name": "a", )" + fields + "}]}";
    };
    struct Case {
        std::string json;
        // The text expected straight after the JSON file's path, starting with its colon.
        std::string message;
    };
    // Several cases sit on a limit. The unfinished JSON is 13 characters long, so the error is at
    // column 14. 16384 is a legal side, but 16384 x 16384 is 268435456 pixels, over the total.
    // Duplicate names fail only because a placement refers to one. "step" and kind 3 with sub 0
    // are the same event.
    const Case cases[] = {
        {R"({"objects": [})", ": parse error at line 1, column 14"},
        {"[]", ": must be an object {...}"},
        {R"({"object": []})", ": object: is not a field here"},
        {R"({"version": 310})", ": version: the format version is 300 or 320"},
        {object_with(R"("image": {"subimages": ["nothere.bmp"]})"),
         ": objects[0].image.subimages[0]: nothere.bmp: the file cannot be read"},
        {object_with(R"("image": {"subimages": ["rle.bmp"]})"),
         ": objects[0].image.subimages[0]: rle.bmp: RLE-compressed bitmaps are not allowed"},
        {object_with(R"("image": {"subimages": ["plain.bmp"]})"),
         ": objects[0].image.subimages[0]: plain.bmp: no BM signature"},
        {object_with(R"("image": {"subimages": ["gap.bmp"]})"),
         ": objects[0].image.subimages[0]: gap.bmp: the pixel data starts at byte " +
             std::to_string(offset + 2) + " instead of right after the colour table (byte " +
             std::to_string(offset) + ")"},
        {object_with(R"("image": {"width": 16384, "height": 16384, "subimages": [")" + kBmp +
                     R"("]})"),
         ": objects[0].image: width and height must be 1 to 16384, 16777216 pixels at most"},
        {object_with(R"("parent": "b")"), ": objects[0].parent: no object is named \"b\""},
        {R"({"objects": [{"name": "a"}, {"name": "a"}],
            "rooms": [{"placements": [[0, 0, "a"]]}]})",
         ": rooms[0].placements[0][2]: several objects are named \"a\"; use the number"},
        {object_with(R"("events": [{"kind": 3, "actions": [
             {"kind": 1, "arguments": ["1", "2", "3", "4", "5"]}]}])"),
         ": objects[0].events[0].actions[0].arguments: an action has at most 4 arguments"},
        {object_with(R"("events": [{"kind": 13}])"),
         ": objects[0].events[0].kind: event kinds are 0 to 12"},
        {object_with(R"("events": [{"kind": "jump"}])"),
         ": objects[0].events[0].kind: is no event kind"},
        {object_with(R"("events": [{"kind": "keyboard", "sub": 10001}])"),
         ": objects[0].events[0].sub: sub-kinds are 0 to 10000"},
        {object_with(R"("events": [{"kind": "step"}, {"kind": 3, "sub": 0}])"),
         ": objects[0].events[1]: this kind and sub-kind already have an event"},
        {object_with(R"("events": [{"kind": "step", "actions": [{"applies_to": "self"}]}])"),
         ": objects[0].events[0].actions[0]: an action needs its \"kind\""},
        {object_with(R"("version": 300, "parent": 1)"),
         ": objects[0].parent: a version-300 object stores no parent"},
        {R"({"objects": [{"name": "日本"}]})",
         ": objects[0].name: holds a character that Windows-1252 cannot store"},
        {object_with(R"("solid": "yes")"), ": objects[0].solid: must be true or false"},
        {object_with(R"("box": [1, 2, 3])"), ": objects[0].box: must hold 4 numbers"},
        {R"({"rooms": [{"speed": 3000000000}]})",
         ": rooms[0].speed: must be a whole number of 32 bits"},
        {R"({"rooms": [{"width": 1.5}]})", ": rooms[0].width: must be a whole number of 32 bits"},
        {R"({"rooms": [{"back_color": "#12345"}]})",
         ": rooms[0].back_color: must be \"#RRGGBB\" or a number"},
        {R"({"rooms": [{"version": 300, "transition_time": 5}]})",
         ": rooms[0].transition_time: a version-300 room has no transition_time"},
        {R"({"rooms": [{"version": 300, "views": [{"hborder": 1, "vborder": 2}]}]})",
         ": rooms[0].views[0]: a version-300 room has one border"},
        {R"({"rooms": [{"placements": [[1, 2]]}]})",
         ": rooms[0].placements[0]: a placement is [x, y, object]"},
        {R"({"sounds": [{"name": "s", "buffers": "many"}]})",
         ": sounds[0].buffers: must be a whole number of 32 bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Removes any file left by an earlier case, so the check at the end speaks for this run
        // alone.
        std::filesystem::remove(Game());
        TToolRun run = Pack(c.json);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find("vlk pack: " + folder.Path() + "game.json" + c.message),
                  std::string::npos)
            << run.output;
        EXPECT_FALSE(std::filesystem::exists(Game()));
    }
}

TEST_F(PackTest, MissingJsonFileAndUsageErrors) {
    TToolRun missing = RunVlk("pack " + Quote(folder.Path() + "none.json"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("none.json: the file cannot be read"), std::string::npos);
    EXPECT_EQ(RunVlk("").status, 2);
    EXPECT_EQ(RunVlk("pack").status, 2);
    EXPECT_EQ(RunVlk("pack a.json -o").status, 2);
    EXPECT_EQ(RunVlk("unpack a.json").status, 2);
    // Without -o the output name comes from the input's, so a .vlk input would be its own output.
    EXPECT_EQ(RunVlk("pack a.vlk").status, 2); // the game file would replace its source
    EXPECT_EQ(RunVlk("--help").status, 0);
}

} // namespace
