/*
 * Checks how CSoundList reads and writes its stream format and how SoundFileKind sorts files by
 * extension. The records are put together field by field with WriteSound, loaded into a local
 * list, and compared field by field or, after saving, byte by byte. A temporary folder serves as
 * DataFolder, because loading looks on disk to decide whether a sound file exists. Wrong versions,
 * wrong counts and cut records check what stays in the list and where reading stops.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "platform/Dialogs.h"
#include "sound/SoundClass.h"
#include "startup/RunnerUnit.h"
#include "startup/StreamClass.h"

namespace {

// Spells out the layout by hand, so that the reader is not tested against its own writer. The flag
// and effects are plain ints to allow values such as 2 and -1, which WriteBool does not produce.
void WriteSound(CStream& out, const std::string& name, int32_t flag, const std::string& file,
                int32_t effects, int32_t buffers) {
    out.WriteInt(300);
    out.WriteString(name);
    out.WriteInt(flag);
    out.WriteString(file);
    out.WriteInt(effects);
    out.WriteInt(buffers);
}

class SoundClassTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDialogs();
        InitGameData();
        // The trailing slash matters, since stored names are appended directly.
        DataFolder = folder.Path() + "Demo_data/";
    }
    void TearDown() override { InitGameData(); }

    TempFolder folder;
};

TEST_F(SoundClassTest, ReadsRecordsAndWritesThemBackByteForByte) {
    folder.Write("Demo_data/snd/shot.wav");
    CStream out;
    out.WriteInt(300);
    out.WriteInt(2);
    WriteSound(out, "shot", 0, "SND\\Shot.WAV", 2, 3);
    WriteSound(out, "tune", 1, "tune.mid", -1, 0);
    CStream in(out.Bytes());

    CSoundList list;
    list.LoadFromStream(in);
    ASSERT_FALSE(in.Failed());
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_EQ(list.Count(), 2);

    const CSound* shot = list.Get(1);
    EXPECT_EQ(shot->name, "shot");
    EXPECT_EQ(shot->file_name, DataFolder + "SND\\Shot.WAV");
    EXPECT_TRUE(shot->exists); // found through the backslash and the other letter case
    EXPECT_FALSE(shot->stored_exists);
    EXPECT_TRUE(shot->effects); // stored as 2
    EXPECT_EQ(shot->buffers, 3);

    const CSound* tune = list.Get(2);
    EXPECT_FALSE(tune->exists); // the flag stored by the writer does not count
    EXPECT_TRUE(tune->stored_exists);
    EXPECT_FALSE(tune->effects); // stored as -1
    EXPECT_EQ(tune->buffers, 0);

    // Sound numbers start at 1; anything outside 1 to Count() gives a null pointer.
    EXPECT_EQ(list.Get(0), nullptr);
    EXPECT_EQ(list.Get(3), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_TRUE(RecordedDialogs().empty());

    // Bools written back are 0 or 1: compare with the record written the same way.
    CStream canonical;
    canonical.WriteInt(300);
    canonical.WriteInt(2);
    // The flag stays 0 although the file was found: saving writes stored_exists, not exists. The
    // effects value 2 comes back as 1.
    WriteSound(canonical, "shot", 0, "SND\\Shot.WAV", 1, 3);
    WriteSound(canonical, "tune", 1, "tune.mid", 0, 0);
    CStream again;
    list.SaveToStream(again);
    EXPECT_EQ(again.Bytes(), canonical.Bytes());
}

TEST_F(SoundClassTest, WrongListVersionLeavesTheListEmptyAfterTheVersionInt) {
    CStream out;
    out.WriteInt(301);
    out.WriteInt(1);
    CStream in(out.Bytes());
    CSoundList list;
    // Gives the list an entry beforehand, to show that a refused load still empties it.
    list.Add();
    list.LoadFromStream(in);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(in.Position(), 4u);
    ASSERT_EQ(RecordedDialogs().size(), 1u);
    EXPECT_EQ(RecordedDialogs()[0].text, "Internal error in sound version.");

    CStream again;
    list.SaveToStream(again);
    // 301 is 0x12D, so these are the four bytes of the version. With a refused version nothing
    // follows, not even a count.
    EXPECT_EQ(again.Bytes(), std::vector<uint8_t>({0x2D, 0x01, 0, 0}));
}

TEST_F(SoundClassTest, WrongSoundVersionKeepsDefaultsAndReadingGoesOn) {
    CStream out;
    out.WriteInt(300);
    out.WriteInt(2);
    // The first record is a bare version. Its sound stays in the list with defaults, and the next
    // record is read right behind these four bytes.
    out.WriteInt(299);
    WriteSound(out, "second", 0, "b.wav", 0, 1);
    CStream in(out.Bytes());
    CSoundList list;
    list.LoadFromStream(in);
    ASSERT_FALSE(in.Failed());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(1)->name, "");
    EXPECT_EQ(list.Get(1)->buffers, 1);
    EXPECT_EQ(list.Get(2)->name, "second");
    ASSERT_EQ(RecordedDialogs().size(), 1u);
    EXPECT_EQ(RecordedDialogs()[0].text, "Internal error in sound version.");
}

TEST_F(SoundClassTest, CountsFromTheFileNeverOutrunTheStream) {
    struct Case {
        int32_t count;
        int records;
        int expected;
        bool failed;
    };
    // Too large a count ends in a failed stream but keeps the complete sounds. A negative count
    // reads nothing and does not fail.
    const Case cases[] = {{2000000000, 1, 1, true}, {-5, 1, 0, false}, {3, 2, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        CStream out;
        out.WriteInt(300);
        out.WriteInt(c.count);
        for (int i = 0; i < c.records; ++i) WriteSound(out, "s", 0, "s.wav", 0, 1);
        CStream in(out.Bytes());
        CSoundList list;
        list.LoadFromStream(in);
        EXPECT_EQ(list.Count(), c.expected);
        EXPECT_EQ(in.Failed(), c.failed);
    }
}

TEST_F(SoundClassTest, RecordCutShortLeavesNoHalfSound) {
    CStream out;
    out.WriteInt(300);
    out.WriteInt(1);
    WriteSound(out, "shot", 0, "shot.wav", 0, 1);
    std::vector<uint8_t> bytes = out.Bytes();
    // Two bytes less cut only the last int, buffers. All earlier fields are readable, and the
    // sound is still left out.
    bytes.resize(bytes.size() - 2);
    CStream in(bytes);
    CSoundList list;
    list.LoadFromStream(in);
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(RecordedDialogs().empty());
}

TEST(SoundFileKindTest, ByExtensionWithoutRegardToCase) {
    // Only the ending of the whole name counts: "f.wav.mp3" is 2, while "d.wav\f" does not end in
    // .wav and falls to 10 like other unknown endings.
    const std::pair<const char*, int> cases[] = {
        {"shot.wav", 0},     {"song.MID", 1},  {"a.Mp3", 2},     {"x.ogg", 10},
        {"noextension", 10}, {"d.wav\\f", 10}, {"f.wav.mp3", 2},
    };
    for (const auto& [file, kind] : cases) {
        CSound sound;
        sound.file_name = std::string("/g/Demo_data/") + file;
        EXPECT_EQ(SoundFileKind(sound), kind) << file;
    }
}

} // namespace
