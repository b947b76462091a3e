// vlk dump and vlk pack are inverses: every file pack writes comes back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "VlkTool.h"
#include "startup/TempFolder.h"

namespace {

// Dumps game into folder/name.json, packs that again and returns the bytes pack wrote.
std::vector<uint8_t> DumpAndPack(const std::string& game, TempFolder& folder,
                                 const std::string& name) {
    std::string json = folder.Path() + name + ".json";
    std::string again = folder.Path() + name + ".again.vlk";
    TToolRun dump = RunVlk("dump " + Quote(game) + " -o " + Quote(json));
    EXPECT_EQ(dump.status, 0) << dump.output;
    EXPECT_EQ(dump.output, "");
    TToolRun pack = RunVlk("pack " + Quote(json) + " -o " + Quote(again));
    EXPECT_EQ(pack.status, 0) << pack.output;
    return ReadFileBytes(again);
}

TEST(RoundTrip, EveryPackedGameIsSoundAndComesBackByteForByte) {
    std::vector<std::string> games = PackedGames();
    ASSERT_GE(games.size(), 4u) << "the build packs tests/games and examples";
    for (const std::string& game : games) {
        SCOPED_TRACE(game);
        TToolRun check = RunVlk("check " + Quote(game));
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_NE(check.output.find(": no problems ("), std::string::npos) << check.output;
        TempFolder folder;
        EXPECT_EQ(DumpAndPack(game, folder, "game"), ReadFileBytes(game));
    }
}

TEST(RoundTrip, SubimagesComeOutAsTheBmpFilesThatWentIn) {
    TempFolder folder;
    std::string json = folder.Path() + "out.json";
    ASSERT_EQ(RunVlk("dump " + Quote(PackedGame("features")) + " -o " + Quote(json)).status, 0);
    const std::string source = std::string(RV_TEST_DATA) + "/games/features/";
    for (const char* bmp : {"wall.bmp", "mover_0.bmp", "mover_1.bmp", "mover_2.bmp", "child.bmp",
                            "oldstyle_0.bmp", "oldstyle_1.bmp"}) {
        SCOPED_TRACE(bmp);
        EXPECT_EQ(ReadFileBytes(folder.Path() + bmp), ReadFileBytes(source + bmp));
    }
}

// The smallest game, laid out by hand from the record tables: every default of pack is the
// record's default.
TEST(RoundTrip, DefaultsGiveTheRecordsDefaults) {
    CStream expected;
    auto ints = [&](std::initializer_list<int32_t> values) {
        for (int32_t v : values) expected.WriteInt(v);
    };
    ints({320, 1, 1}); // format version, check factor 1, check value 1 x 1 object
    ints({300, 0});    // settings without lines
    ints({300, 1, 320});
    expected.WriteString("block");
    ints({0, 1, 0}); // not solid, active, no parent
    for (int kind = 0; kind < 13; ++kind) ints({-1});
    ints({0});                        // the int between events and image
    ints({300, 1, 1, 0, 0, 0, 0, 0}); // image: 1 x 1, reserved, no subimages
    ints({0, 0, 0, 0});               // box: left, right, bottom, top
    ints({300, 1, 320});
    expected.WriteString("start");
    ints({0xC0C0C0, 0xC0C0C0, 0});
    expected.WriteString("");
    ints({0, 0, 0, 0, 20, 16, 12, 32, 0}); // colour, tiled, speeds, speed, size, cell, views
    ints({1, 0, 0, 0, 0, 1, 1, 0, 0, 0});  // view 1: visible, l, t, x, y, w, h, borders, object
    for (int view = 2; view <= 4; ++view) ints({0, 0, 0, 0, 0, 1, 1, 0, 0, 0});
    ints({0, 1000, 40}); // transition
    ints({1, 0, 0, 1});  // one placement of object 1 at (0, 0)
    ints({300, 0});      // no sounds
    EXPECT_EQ(ReadFileBytes(PackedGame("minimal")), expected.Bytes());
}

// Values no hand-written game would use still come back: odd numbers in every field, names
// that cannot be references or file names, Windows-1252 text, version-300 records.
TEST(RoundTrip, UnusualValuesComeBackByteForByte) {
    TempFolder folder;
    const std::string bmp = std::string(RV_TEST_DATA) + "/games/features/mover_0.bmp";
    const std::string json = R"({
      "version": 300,
      "check_factor": -7,
      "settings": ["Start=0", "no equals sign", "", "name=café €"],
      "objects": [
        {"name": "twin", "reserved": -5, "box": [-1, -2, 3, 4],
         "image": {"width": 40, "height": 2, "reserved": [9, -9, 0, 1],
                   "subimages": [")" +
                             bmp + R"(", ")" + bmp + R"("]},
         "events": [
           {"kind": "step", "actions": [
             {"kind": 104, "relative": 2, "applies_to": 0, "object": -2,
              "arguments": ["", "x", "", ""]},
             {"kind": 0, "applies_to": 7, "object": 0, "arguments": []},
             {"kind": 1, "applies_to": 3}]},
           {"kind": 12, "sub": 10000, "actions": []},
           {"kind": "meeting", "sub": 3, "actions": [{"kind": 5}]}]},
        {"name": "twin", "version": 300, "image": {"subimages": [")" +
                             bmp + R"("]}},
        {"name": "self", "parent": 1},
        {"name": "../../etc/passwd", "solid": true, "active": false, "parent": 2,
         "image": {"subimages": [")" +
                             bmp + R"("]}},
        {"name": "€uro ‚quote‚ \u0081\u008d", "parent": 99}
      ],
      "rooms": [
        {"name": "old", "version": 300, "back_color": -2147483643, "views_used": 3,
         "views": [{"w": 0, "h": -1, "vborder": 4, "object": 3}],
         "placements": [[-1, -2, 0], [5, 5, 9], [1, 1, 4]]},
        {"name": "new", "background_kind": 1, "image_file": "missing.bmp",
         "views": [{}, {}, {"visible": 5, "object": "self"}], "transition_time": 0}
      ],
      "sounds": [
        {"name": "ghost", "file": "ghost.wav", "exists": false, "buffers": 0},
        {"name": "nameless", "exists": true, "effects": true, "buffers": -1}
      ]
    })";
    WriteFileText(folder.Path() + "edge.json", json);
    const std::string game = folder.Path() + "edge.vlk";
    TToolRun pack = RunVlk("pack " + Quote(folder.Path() + "edge.json") + " -o " + Quote(game));
    ASSERT_EQ(pack.status, 0) << pack.output;
    std::vector<uint8_t> bytes = ReadFileBytes(game);

    TempFolder dump_folder;
    EXPECT_EQ(DumpAndPack(game, dump_folder, "edge"), bytes);

    // The texts are stored as Windows-1252 bytes.
    EXPECT_TRUE(Replace(bytes, Str("name=caf\xE9 \x80"), Str("")));
    // Every BMP file of the dump lies in the dump's folder under a name of safe characters.
    int bmp_files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dump_folder.Path())) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".bmp") continue;
        ++bmp_files;
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                         "0123456789_-."),
                  std::string::npos)
            << name;
    }
    EXPECT_EQ(bmp_files, 4);
}

} // namespace
