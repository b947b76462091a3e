// Rooms: the v300 and v320 records, views in file order, placements, the picture rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Dialogs.h"
#include "resources/RoomClass.h"
#include "startup/RunnerUnit.h"
#include "startup/StreamClass.h"

namespace {

// Holds only the fields that the tests vary; MakeRoom fixes all others. The defaults give a
// complete v320 record with two placements, so MakeRoom({}) stands for a valid room.
struct RoomBytes {
    int32_t version = kRoomVersion;
    std::string picture = "sky.bmp";
    int32_t background_kind = 2;
    std::vector<RPlacement> placements = {{1, 2, 3}, {4, 5, 6}};
    // A value of 0 or more is written as it stands, even when it disagrees with the placements
    // that follow. That is how a test builds a record that promises more than it holds.
    int32_t placement_count = -1; // -1: placements.size()
};

// A room record with a distinct value in every field.
std::vector<uint8_t> MakeRoom(const RoomBytes& r) {
    CStream s;
    // Any version other than kRoomVersion gets the short layout: one colour, one view block, no
    // transition. This includes 310, whose body only has to be there so that a test can see it
    // left unread.
    bool v320 = r.version == kRoomVersion;
    s.WriteInt(r.version);
    s.WriteString("level");
    s.WriteInt(0x112233);
    if (v320) {
        s.WriteInt(0x445566);
        s.WriteInt(1);
    }
    s.WriteString(r.picture);
    s.WriteInt(r.background_kind);
    for (int32_t v : {3, 4, -5, 30, 20, 15, 16}) s.WriteInt(v); // mode .. cell size
    s.WriteInt(1);                                              // views_used
    if (v320) {
        // Each value encodes its place: view 2, field 3 is written as 100 + 20 + 3 = 123. A
        // swapped field or a view read in the wrong order therefore shows up as a wrong number,
        // not as a lucky match.
        for (int view = 0; view < 4; ++view)
            for (int field = 0; field < 10; ++field) s.WriteInt(100 + 10 * view + field);
        for (int32_t v : {7, 500, 25}) s.WriteInt(v);
    } else {
        // The border is a single number here, while the v320 record has one for each direction.
        // The reader must copy it into both.
        for (int32_t v : {10, 8, 3, 2}) s.WriteInt(v); // view_w, view_h, border, object
    }
    s.WriteInt(r.placement_count >= 0 ? r.placement_count : int32_t(r.placements.size()));
    for (const RPlacement& p : r.placements)
        for (int32_t v : {p.x, p.y, p.object}) s.WriteInt(v);
    return s.Bytes();
}

std::vector<uint8_t> Saved(const CRoom& room) {
    CStream out;
    room.SaveToStream(out);
    return out.Bytes();
}

class RoomTest : public ::testing::Test {
protected:
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
    // string literal. The slash added to DataFolder matters because the tests append file names to
    // it directly.
    void SetUp() override {
        ResetDialogs();
        char pattern[] = "/tmp/rv_rooms_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        DataFolder = std::string(pattern) + "/";
    }
    void TearDown() override {
        // The folder is removed first, because clearing DataFolder loses the only copy of its
        // path.
        std::filesystem::remove_all(DataFolder);
        DataFolder.clear();
    }

    CRoom Load(const std::vector<uint8_t>& bytes, CStream* out = nullptr) {
        std::vector<uint8_t> with_next = bytes;
        // Puts the int 42, low byte first, right behind the record. A loader that takes too few or
        // too many bytes makes the caller's next ReadInt differ from 42.
        with_next.insert(with_next.end(), {0x2A, 0, 0, 0});
        CStream s(with_next);
        CRoom room;
        room.LoadFromStream(s);
        // The copy keeps the position and the failure state, so the caller can go on reading where
        // the loader stopped.
        if (out) *out = s;
        return room;
    }
};

TEST_F(RoomTest, Version320ReadsEveryFieldAndViewsInFileOrder) {
    std::vector<uint8_t> bytes = MakeRoom({});
    CStream s;
    CRoom room = Load(bytes, &s);
    EXPECT_FALSE(s.Failed());
    EXPECT_EQ(s.ReadInt(), 42) << "the record is consumed exactly";
    EXPECT_EQ(room.name, "level");
    EXPECT_EQ(room.back_color, 0x112233);
    EXPECT_EQ(room.back_color2, 0x445566);
    EXPECT_EQ(room.gradient_direction, 1);
    EXPECT_EQ(room.image_file, DataFolder + "sky.bmp");
    EXPECT_EQ(room.background_kind, 2);
    EXPECT_EQ(room.image_mode, 3);
    EXPECT_EQ(room.back_hspeed, 4);
    EXPECT_EQ(room.back_vspeed, -5);
    EXPECT_EQ(room.speed, 30);
    EXPECT_EQ(room.width, 20);
    EXPECT_EQ(room.height, 15);
    EXPECT_EQ(room.cell_size, 16);
    EXPECT_EQ(room.views_used, 1);
    for (int v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        const RRoomView& view = room.views[size_t(v)];
        // Mirrors the numbering in MakeRoom: the base for view 1 is 110, so its view_object must
        // be 119.
        int base = 100 + 10 * v;
        EXPECT_EQ(view.view_visible, base + 0);
        EXPECT_EQ(view.view_l, base + 1);
        EXPECT_EQ(view.view_t, base + 2);
        EXPECT_EQ(view.view_x, base + 3);
        EXPECT_EQ(view.view_y, base + 4);
        EXPECT_EQ(view.view_w, base + 5);
        EXPECT_EQ(view.view_h, base + 6);
        EXPECT_EQ(view.view_hborder, base + 7);
        EXPECT_EQ(view.view_vborder, base + 8);
        EXPECT_EQ(view.view_object, base + 9);
    }
    EXPECT_EQ(room.transition_kind, 7);
    EXPECT_EQ(room.transition_time, 500);
    EXPECT_EQ(room.transition_steps, 25);
    ASSERT_EQ(room.PlacementCount(), 2);
    // Placements are numbered from 1, so number 2 is {4, 5, 6}. Numbers 0, 3 and -1 lie outside
    // the two placements and give 0.
    EXPECT_EQ(room.PlacementX(2), 4);
    EXPECT_EQ(room.PlacementY(2), 5);
    EXPECT_EQ(room.PlacementObject(1), 3);
    for (int outside : {0, 3, -1}) {
        EXPECT_EQ(room.PlacementX(outside), 0);
        EXPECT_EQ(room.PlacementObject(outside), 0);
    }
    // In memory image_file carries the data folder, but the saved record must hold the bare name
    // again, or the bytes would differ.
    EXPECT_EQ(Saved(room), bytes);
}

TEST_F(RoomTest, Version300HasOneViewAndNoGradientOrTransition) {
    RoomBytes r;
    r.version = kRoomVersionOld;
    r.placements.clear(); // ends right after its count
    std::vector<uint8_t> bytes = MakeRoom(r);
    CStream s;
    CRoom room = Load(bytes, &s);
    EXPECT_EQ(s.ReadInt(), 42) << "the record is consumed exactly";
    EXPECT_EQ(room.back_color, 0x112233);
    // The v300 record has no second colour, gradient or transition, so this value, the direction 0
    // and the transition values 0, 1000 and 40 are the room's defaults.
    EXPECT_EQ(room.back_color2, 0xC0C0C0);
    EXPECT_EQ(room.gradient_direction, 0);
    EXPECT_EQ(room.image_file, DataFolder + "sky.bmp");
    EXPECT_EQ(room.cell_size, 16);
    EXPECT_EQ(room.views_used, 1);
    const RRoomView& first = room.views[0];
    EXPECT_EQ(first.view_visible, 1);
    EXPECT_EQ(first.view_w, 10);
    EXPECT_EQ(first.view_h, 8);
    // The record's one border value, 3, fills both the horizontal and the vertical border.
    EXPECT_EQ(first.view_hborder, 3);
    EXPECT_EQ(first.view_vborder, 3);
    EXPECT_EQ(first.view_object, 2);
    EXPECT_EQ(first.view_x, 0);
    // Views that the record does not describe stay hidden, with a width of 1.
    EXPECT_EQ(room.views[1].view_visible, 0);
    EXPECT_EQ(room.views[1].view_w, 1);
    EXPECT_EQ(room.transition_kind, 0);
    EXPECT_EQ(room.transition_time, 1000);
    EXPECT_EQ(room.transition_steps, 40);
    EXPECT_EQ(room.PlacementCount(), 0);
    // Saving follows the version that was read: a v300 room is written in the v300 layout and is
    // not upgraded.
    EXPECT_EQ(Saved(room), bytes);
}

TEST_F(RoomTest, PictureBackgroundWithoutItsFileBecomesAColour) {
    RoomBytes r;
    r.background_kind = 1;
    std::vector<uint8_t> bytes = MakeRoom(r);
    CRoom missing = Load(bytes);
    // Kind 1 needs its picture file. Without it the loaded room falls back to kind 0, yet saving
    // must still write 1, so the fallback may not replace the value kept for the file.
    EXPECT_EQ(missing.background_kind, 0);
    EXPECT_EQ(Saved(missing), bytes) << "the file keeps its picture background";

    // The name was written on Windows: another letter case still finds the file.
    std::ofstream(DataFolder + "SKY.BMP") << "BM";
    // The temporary ofstream has closed SKY.BMP by now. Two bytes are enough for the kind to stay
    // 1, so loading a room does not depend on a picture that can be decoded.
    CRoom present = Load(bytes);
    EXPECT_EQ(present.background_kind, 1);
    EXPECT_EQ(Saved(present), bytes);
}

TEST_F(RoomTest, UnacceptedVersionsShowTheirMessageAndConsumeOnlyTheVersion) {
    RoomBytes r;
    r.version = 310;
    CStream s;
    CRoom room = Load(MakeRoom(r), &s);
    // A whole record follows the version, but the loader stops after the first four bytes and
    // leaves the room at its defaults.
    EXPECT_EQ(s.Position(), 4u);
    EXPECT_EQ(room.name, "<new>");
    EXPECT_EQ(room.speed, 20);
    // The refused version is kept and written back alone: 310 is 0x136, so the bytes are 36 01 00
    // 00.
    EXPECT_EQ(Saved(room), (std::vector<uint8_t>{0x36, 0x01, 0, 0}));

    CStream list_bytes;
    list_bytes.WriteInt(301);
    list_bytes.WriteInt(1);
    CStream ls(list_bytes.Bytes());
    CRoomList list;
    list.LoadFromStream(ls);
    // The list version is refused in the same way. The count of 1 behind it stays unread and no
    // room is added.
    EXPECT_EQ(ls.Position(), 4u);
    EXPECT_EQ(list.Count(), 0);

    ASSERT_EQ(RecordedDialogs().size(), 2u);
    EXPECT_EQ(RecordedDialogs()[0].text, "Internal error in room version.");
    EXPECT_EQ(RecordedDialogs()[1].text, "Internal error in roomlist version.");
}

TEST_F(RoomTest, ListReadsRoomsInOrderAndWritesThemBack) {
    RoomBytes old;
    old.version = kRoomVersionOld;
    CStream s;
    s.WriteInt(kRoomListVersion);
    s.WriteInt(2);
    // Each room carries its own version, so one list can mix both layouts, and each record must
    // end exactly where the next begins.
    s.WriteBytes(MakeRoom(old));
    s.WriteBytes(MakeRoom({}));
    CStream in(s.Bytes());
    CRoomList list;
    list.LoadFromStream(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(1)->version, kRoomVersionOld);
    EXPECT_EQ(list.Get(2)->version, kRoomVersion);
    // Rooms are numbered from 1. With two rooms, 0 and 3 are just outside and give a null pointer.
    EXPECT_EQ(list.Get(0), nullptr);
    EXPECT_EQ(list.Get(3), nullptr);
    CStream out;
    list.SaveToStream(out);
    EXPECT_EQ(out.Bytes(), s.Bytes());
}

TEST_F(RoomTest, CountsTheFileCannotHoldStopAtItsEnd) {
    RoomBytes r;
    r.placement_count = 2000000000;
    CStream s;
    CRoom room = Load(MakeRoom(r), &s);
    // Two placements and the int after the record are all there is: no third placement.
    EXPECT_TRUE(s.Failed());
    // The 42 that Load appends could fill at most the x of a third placement. A placement that is
    // cut off is not kept.
    EXPECT_EQ(room.PlacementCount(), 2);

    CStream list_bytes;
    list_bytes.WriteInt(kRoomListVersion);
    list_bytes.WriteInt(2000000000);
    list_bytes.WriteBytes(MakeRoom({}));
    CStream ls(list_bytes.Bytes());
    CRoomList list;
    list.LoadFromStream(ls);
    EXPECT_TRUE(ls.Failed());
    // The second room fails at the end of the data. Whether that broken room stays in the list is
    // left open, but the loop has to stop there and not run two billion times.
    EXPECT_LE(list.Count(), 2);
    EXPECT_EQ(list.Get(1)->name, "level");
}

} // namespace
