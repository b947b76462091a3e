/*
 * Builds settings records in memory, loads them with LoadSettings and checks the global Settings
 * that the load fills in. SettingsRecord makes the bytes, the fixture's Load reads them and
 * insists that the stream is used up, and the table tests then look at single fields. DataFolder
 * has to be set before a load, because file names are stored with it in front. The later tests
 * feed records that Load would not accept, or write the loaded lines out again and compare the
 * bytes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/Dialogs.h"
#include "startup/RunnerUnit.h"
#include "startup/SettingsUnit.h"
#include "startup/StreamClass.h"

namespace {

const std::string kFolder = "/games/Demo_data/";

// Returns a fresh stream over the written bytes, so reading starts at position 0 wherever writing
// ended. LoadSettings accepts the default version 300; the wrong version test passes 301.
CStream SettingsRecord(const std::vector<std::string>& lines, int32_t version = 300) {
    CStream out;
    SaveSettingsLines(out, lines, version);
    return CStream(out.Bytes());
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDialogs();
        InitGameData();
        // Set after InitGameData, so the tests see kFolder whatever that call leaves in the
        // global.
        DataFolder = kFolder;
    }
    void TearDown() override { InitGameData(); }

    // A failed ASSERT here returns from Load only, and the calling test goes on to its own checks.
    // Remaining of 0 shows that ignored and malformed lines are consumed too.
    void Load(const std::vector<std::string>& lines) {
        CStream in = SettingsRecord(lines);
        LoadSettings(in);
        ASSERT_FALSE(in.Failed());
        ASSERT_EQ(in.Remaining(), 0u);
    }
};

struct SettingsCase {
    const char* what;
    std::vector<std::string> lines;
    std::function<void(const TSettings&)> check;
};

TEST_F(SettingsTest, KeysValuesAndSpecialRules) {
    const SettingsCase cases[] = {
        {"keys compare without regard to case",
         {"Fullscreen=1"},
         [](const TSettings& s) { EXPECT_TRUE(s.fullscreen); }},
        {"only 1 turns a flag on",
         {"showcursor=true", "quitkey=01", "exclusive=1 "},
         [](const TSettings& s) {
             // The default of showcursor is true, so false here means that any text other than "1"
             // turns a flag off. The value is compared as text: "01" and "1 " do not count as 1.
             EXPECT_FALSE(s.showcursor);
             EXPECT_FALSE(s.quitkey);
             EXPECT_FALSE(s.exclusive);
         }},
        {"the first line of a key wins",
         {"FULLSCREEN=0", "fullscreen=1", "start=2", "start=3"},
         [](const TSettings& s) {
             EXPECT_FALSE(s.fullscreen);
             EXPECT_EQ(s.start, 2);
         }},
        {"an empty value keeps the default",
         {"showcursor=", "resolution=", "startfilename="},
         [](const TSettings& s) {
             // An empty flag value is treated as missing, unlike "true" above. An empty file name
             // also stays empty and does not become the bare DataFolder.
             EXPECT_TRUE(s.showcursor);
             EXPECT_EQ(s.resolution, 800);
             EXPECT_EQ(s.startfilename, "");
         }},
        {"the value is everything after the first =",
         {"startfilename=a=b.bmp"},
         [](const TSettings& s) { EXPECT_EQ(s.startfilename, kFolder + "a=b.bmp"); }},
        {"a blank before = is part of the key; lines without = are no keys",
         {"fullscreen =1", "precise", "freeze=1"},
         [](const TSettings& s) {
             EXPECT_FALSE(s.fullscreen);
             EXPECT_FALSE(s.precise);
             EXPECT_TRUE(s.freeze);
         }},
        {"decimal ints",
         {"resolution=1024", "startcolor=-1", "endcolor=+255", "collisions=0"},
         [](const TSettings& s) {
             EXPECT_EQ(s.resolution, 1024);
             EXPECT_EQ(s.startcolor, -1);
             EXPECT_EQ(s.endcolor, 255);
             EXPECT_EQ(s.collisions, 0);
         }},
        {"an int that is no decimal integer keeps the default",
         {"resolution=abc", "startdelay=12x", "enddelay=99999999999", "musicorder=+-1",
          "start=0x10", "end= 1", "collisions=-"},
         [](const TSettings& s) {
             // There is no partial result: "12x" does not give 12. The other values fail for size
             // beyond 32 bits, two signs, a hex prefix, a leading blank and a sign without digits.
             EXPECT_EQ(s.resolution, 800);
             EXPECT_EQ(s.startdelay, 5);
             EXPECT_EQ(s.enddelay, 5);
             EXPECT_EQ(s.musicorder, 2);
             EXPECT_EQ(s.start, 0);
             EXPECT_EQ(s.end, 0);
             EXPECT_EQ(s.collisions, 1);
         }},
        {"file settings are DataFolder + the stored name",
         {"endfilename=sub\\End.bmp"},
         [](const TSettings& s) { EXPECT_EQ(s.endfilename, kFolder + "sub\\End.bmp"); }},
        {"a highscore picture turns the picture on",
         {"highscorefilename=back.bmp"},
         [](const TSettings& s) {
             // Without a highscoreimage line the picture name alone switches the picture on. The
             // next two cases show that such a line wins on either side of the name.
             EXPECT_EQ(s.highscorefilename, kFolder + "back.bmp");
             EXPECT_TRUE(s.highscoreimage);
         }},
        {"a highscoreimage line before it decides",
         {"highscoreimage=0", "highscorefilename=b"},
         [](const TSettings& s) { EXPECT_FALSE(s.highscoreimage); }},
        {"a highscoreimage line after it decides",
         {"highscorefilename=b", "highscoreimage=0"},
         [](const TSettings& s) { EXPECT_FALSE(s.highscoreimage); }},
        {"an empty highscore picture name changes nothing",
         {"highscorefilename="},
         [](const TSettings& s) { EXPECT_FALSE(s.highscoreimage); }},
        {"music= keeps the music off and the play list unread",
         {"music=", "playlist=a.mid"},
         [](const TSettings& s) {
             // An empty music value acts like no music line at all, which is why the play list
             // stays unread.
             EXPECT_FALSE(s.music);
             EXPECT_TRUE(s.playlist.empty());
         }},
        {"no music line: the play list is not read",
         {"playlist=a.mid"},
         [](const TSettings& s) { EXPECT_TRUE(s.playlist.empty()); }},
        {"music=0 still reads the play list",
         {"playlist=a.mid,b.mid", "music=0"},
         [](const TSettings& s) {
             // What opens the play list is a music line with a value, not the flag being on. The
             // playlist line comes first here, so the order of the two does not matter.
             EXPECT_FALSE(s.music);
             EXPECT_EQ(s.playlist,
                       (std::vector<std::string>{kFolder + "a.mid", kFolder + "b.mid"}));
         }},
        {"unknown keys are ignored and the lines kept",
         {"colour=1", "Music=1"},
         [](const TSettings& s) {
             EXPECT_TRUE(s.music);
             EXPECT_EQ(s.lines, (std::vector<std::string>{"colour=1", "Music=1"}));
         }},
    };
    // The cases share one Settings object with no reset between them, so each load must start from
    // the defaults. The second case leaves showcursor false, for example, and the fourth expects
    // it to be true again.
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.lines);
        c.check(Settings);
    }
    // Bad values and unknown keys are passed over silently; none of the cases may raise a dialog.
    EXPECT_TRUE(RecordedDialogs().empty());
}

TEST_F(SettingsTest, NoLinesGiveTheDefaults) {
    // Makes Settings differ from the defaults first, so that the load itself has to restore them.
    Settings.fullscreen = true;
    Load({});
    EXPECT_EQ(Settings, TSettings());
}

TEST_F(SettingsTest, PlayListQuoting) {
    struct Case {
        std::string value;
        std::vector<std::string> items;
    };
    // Blanks, tabs and commas separate items, and quotes keep them inside one. A doubled quote
    // inside quotes stands for one quote. An empty place beside a comma counts as an item, so
    // "a.mid," gives two. The explicit length 11 (5 + 1 + 5) keeps the zero byte and the text
    // behind it in the string; the list ends at that byte.
    const Case cases[] = {
        {"one.mid two.mid", {"one.mid", "two.mid"}},
        {"\"my song.mid\"", {"my song.mid"}},
        {"a.mid, b.mid", {"a.mid", "b.mid"}},
        {"  a.mid  ,  b.mid  ", {"a.mid", "b.mid"}},
        {"a.mid\tb.mid", {"a.mid", "b.mid"}},
        {"\"a, b.mid\",c.mid", {"a, b.mid", "c.mid"}},
        {"\"say \"\"hi\"\".mid\"", {"say \"hi\".mid"}},
        {"\"a\"b", {"a", "b"}},
        {"a.mid,,b.mid", {"a.mid", "", "b.mid"}},
        {"a.mid,", {"a.mid", ""}},
        {"\"\"", {""}},
        {"\"open ended.mid", {"open ended.mid"}},
        {std::string("a.mid\0b.mid", 11), {"a.mid"}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The music line is needed, as the play list is not read without it.
        Load({"music=1", "playlist=" + c.value});
        std::vector<std::string> expected;
        // Empty items get the folder as well, so the second item of "a.mid," is kFolder alone.
        for (const std::string& item : c.items) expected.push_back(kFolder + item);
        EXPECT_EQ(Settings.playlist, expected);
    }
}

TEST_F(SettingsTest, WrongVersionKeepsDefaultsAfterTheVersionInt) {
    CStream in = SettingsRecord({}, 301);
    CStream tail;
    tail.WriteInt(1);
    tail.WriteString("fullscreen=1");
    std::vector<uint8_t> bytes = in.Bytes();
    // Both iterators must belong to the same vector, so this relies on Bytes() returning a
    // reference and not a copy.
    bytes.insert(bytes.end(), tail.Bytes().begin(), tail.Bytes().end());
    CStream stream(bytes);
    LoadSettings(stream);
    // Position 4 is just behind the version; the line count and the tail stay unread. A refused
    // version is not a stream failure.
    EXPECT_EQ(stream.Position(), 4u);
    EXPECT_FALSE(stream.Failed());
    EXPECT_FALSE(Settings.fullscreen);
    // The version found in the stream is kept even though the record is refused.
    EXPECT_EQ(Settings.version, 301);
    ASSERT_EQ(RecordedDialogs().size(), 1u);
    EXPECT_EQ(RecordedDialogs()[0].text, "Internal error in options version.");
}

TEST_F(SettingsTest, HugeLineCountStopsAtTheEndOfTheStream) {
    CStream out;
    out.WriteInt(300);
    out.WriteInt(2000000000);
    out.WriteString("fullscreen=1");
    CStream in(out.Bytes());
    LoadSettings(in);
    EXPECT_TRUE(in.Failed());
    // The line read before the stream ran out is kept, and the failed read after it adds no empty
    // line.
    EXPECT_EQ(Settings.lines, std::vector<std::string>{"fullscreen=1"});
}

// The lines are kept as raw text and not rebuilt from the parsed values, so the empty line and the
// quotes survive.
TEST_F(SettingsTest, WrittenLinesReadBackByteForByte) {
    const std::vector<std::string> lines = {"fullscreen=1", "", "playlist=\"a b\",c"};
    CStream first = SettingsRecord(lines);
    LoadSettings(first);
    CStream again;
    SaveSettingsLines(again, Settings.lines, Settings.version);
    EXPECT_EQ(again.Bytes(), first.Bytes());
}

} // namespace
