/*
 * Reads and writes rooms and the list that owns them, in a stored layout chosen by a version int.
 * Loading reads that int first and keeps it in the object, so saving later writes the same layout
 * the record came in. No lengths or tags are written between fields, so the order of reads in each
 * load routine must match the order of writes in its save routine exactly. The list adds a room,
 * lets it read its own record, and stops as soon as the stream reports failure.
 */
#include "resources/RoomClass.h"

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "startup/RunnerUnit.h"
#include "startup/StreamClass.h"

namespace {

constexpr int kPictureBackground = 1;
constexpr int kColorBackground = 0;

bool AcceptedRoomVersion(int version) {
    return version == kRoomVersionOld || version == kRoomVersion;
}

// The view fields in the order a version-320 record stores them.
std::array<int*, 10> ViewFileOrder(RRoomView& v) {
    // Reader and writer both go through this table, so reordering it changes the stored format on
    // both sides at once. The pointers lead into v, which must outlive the returned array.
    return {&v.view_visible, &v.view_l, &v.view_t,       &v.view_x,       &v.view_y,
            &v.view_w,       &v.view_h, &v.view_hborder, &v.view_vborder, &v.view_object};
}

// Relies on the Reset done by LoadFromStream: the old layout fills in part of view 1, and whatever
// it does not mention must already hold defaults.
void ReadViews(CStream& stream, CRoom& room) {
    room.views_used = stream.ReadInt();
    RRoomView& first = room.views[0];
    if (room.version == kRoomVersionOld) {
        if (room.views_used > 0) first.view_visible = 1;
        first.view_w = stream.ReadInt();
        first.view_h = stream.ReadInt();
        // The old layout has one border value, which serves both directions; WriteViews stores
        // view_hborder in its place.
        first.view_hborder = first.view_vborder = stream.ReadInt();
        first.view_object = stream.ReadInt();
        return;
    }
    // Four views of ten ints are read, 40 in total, whatever views_used says; stopping at
    // views_used would leave the stream in the wrong place for the transition fields.
    for (RRoomView& view : room.views)
        for (int* field : ViewFileOrder(view)) *field = stream.ReadInt();
}

void WriteViews(CStream& stream, const CRoom& room) {
    stream.WriteInt(room.views_used);
    const RRoomView& first = room.views[0];
    if (room.version == kRoomVersionOld) {
        stream.WriteInt(first.view_w);
        stream.WriteInt(first.view_h);
        stream.WriteInt(first.view_hborder);
        stream.WriteInt(first.view_object);
        return;
    }
    // Each view is copied because ViewFileOrder needs non-const pointers and the room is const
    // here.
    for (RRoomView view : room.views)
        for (int* field : ViewFileOrder(view)) stream.WriteInt(*field);
}

void ReadPlacements(CStream& stream, CRoom& room) {
    int32_t n = stream.ReadInt();
    for (int32_t i = 0; i < n && !stream.Failed(); ++i) {
        RPlacement p;
        p.x = stream.ReadInt();
        p.y = stream.ReadInt();
        p.object = stream.ReadInt();
        // A placement cut off by the end of the data is dropped: a count of 1000 with data for
        // three and a half placements keeps three. A zero or negative count reads none.
        if (stream.Failed()) break;
        room.placements.push_back(p);
    }
}

} // namespace

// --- CRoom -------------------------------------------------------------------------------

void CRoom::Reset() {
    name = "<new>";
    speed = 20;
    width = 16;
    height = 12;
    cell_size = 32;
    placements.clear();
    background_kind = kColorBackground;
    back_color = 0xC0C0C0;
    back_color2 = 0xC0C0C0;
    gradient_direction = 0;
    image_mode = 0;
    image_file.clear();
    back_hspeed = 0;
    back_vspeed = 0;
    views_used = 0;
    // This sets view_visible to 0 in all four views, so view 1 has to be switched on after it.
    views = {};
    views[0].view_visible = 1;
    transition_kind = 0;
    transition_time = 1000;
    transition_steps = 40;
    version = kRoomVersion;
    image_name.clear();
    picture_missing = false;
}

void CRoom::SetImageName(const std::string& stored_name) {
    image_name = stored_name;
    image_file = DataFolder + stored_name;
}

void CRoom::LoadFromStream(CStream& stream) {
    // Fields that a version 300 record lacks, such as the second colour and the transition, keep
    // the values set here.
    Reset();
    version = stream.ReadInt();
    if (!AcceptedRoomVersion(version)) {
        // The message is kept for a version that was really read; a stream that has already failed
        // ends the load silently.
        if (!stream.Failed()) ShowMessageBox("Internal error in room version.");
        return;
    }
    bool v320 = version >= kRoomVersion;
    name = stream.ReadString();
    back_color = stream.ReadInt();
    if (v320) {
        back_color2 = stream.ReadInt();
        gradient_direction = stream.ReadInt();
    }
    // Must come before the picture check below, which tests the image_file built here.
    SetImageName(stream.ReadString());
    background_kind = stream.ReadInt();
    // The Failed test keeps a truncated record from being marked as one whose picture is missing.
    if (background_kind == kPictureBackground && !stream.Failed() && !FileExists(image_file)) {
        background_kind = kColorBackground;
        picture_missing = true;
    }
    image_mode = stream.ReadInt();
    back_hspeed = stream.ReadInt();
    back_vspeed = stream.ReadInt();
    speed = stream.ReadInt();
    width = stream.ReadInt();
    height = stream.ReadInt();
    cell_size = stream.ReadInt();
    ReadViews(stream, *this);
    if (v320) {
        transition_kind = stream.ReadInt();
        transition_time = stream.ReadInt();
        transition_steps = stream.ReadInt();
    }
    ReadPlacements(stream, *this);
}

void CRoom::SaveToStream(CStream& stream) const {
    stream.WriteInt(version);
    if (!AcceptedRoomVersion(version)) return;
    bool v320 = version >= kRoomVersion;
    stream.WriteString(name);
    stream.WriteInt(back_color);
    if (v320) {
        stream.WriteInt(back_color2);
        stream.WriteInt(gradient_direction);
    }
    stream.WriteString(image_name);
    // The stored 1 comes back only while the kind is still 0. If it was set to 2 after loading, 2
    // is written, even with picture_missing true.
    bool restore_picture = picture_missing && background_kind == kColorBackground;
    stream.WriteInt(restore_picture ? kPictureBackground : background_kind);
    stream.WriteInt(image_mode);
    stream.WriteInt(back_hspeed);
    stream.WriteInt(back_vspeed);
    stream.WriteInt(speed);
    stream.WriteInt(width);
    stream.WriteInt(height);
    stream.WriteInt(cell_size);
    WriteViews(stream, *this);
    if (v320) {
        stream.WriteInt(transition_kind);
        stream.WriteInt(transition_time);
        stream.WriteInt(transition_steps);
    }
    stream.WriteInt(PlacementCount());
    for (const RPlacement& p : placements) {
        stream.WriteInt(p.x);
        stream.WriteInt(p.y);
        stream.WriteInt(p.object);
    }
}

int CRoom::PlacementX(int position) const {
    // The range test comes before the conversion to size_t, where position 0 would wrap to a huge
    // index.
    return position >= 1 && position <= PlacementCount() ? placements[size_t(position - 1)].x : 0;
}

int CRoom::PlacementY(int position) const {
    return position >= 1 && position <= PlacementCount() ? placements[size_t(position - 1)].y : 0;
}

int CRoom::PlacementObject(int position) const {
    return position >= 1 && position <= PlacementCount() ? placements[size_t(position - 1)].object
                                                         : 0;
}

// --- CRoomList ---------------------------------------------------------------------------

void CRoomList::Clear() {
    rooms_.clear();
    version = kRoomListVersion;
}

void CRoomList::LoadFromStream(CStream& stream) {
    Clear();
    version = stream.ReadInt();
    if (version != kRoomListVersion) {
        if (!stream.Failed()) ShowMessageBox("Internal error in roomlist version.");
        return;
    }
    int32_t n = stream.ReadInt();
    // The room joins the list before its record is read, so a record that breaks off partway stays
    // as the last room with the fields read so far.
    for (int32_t i = 0; i < n && !stream.Failed(); ++i) Add().LoadFromStream(stream);
}

void CRoomList::SaveToStream(CStream& stream) const {
    stream.WriteInt(version);
    if (version != kRoomListVersion) return;
    stream.WriteInt(Count());
    for (const auto& room : rooms_) room->SaveToStream(stream);
}

CRoom* CRoomList::Get(int index) {
    return index >= 1 && index <= Count() ? rooms_[size_t(index - 1)].get() : nullptr;
}

const CRoom* CRoomList::Get(int index) const {
    return index >= 1 && index <= Count() ? rooms_[size_t(index - 1)].get() : nullptr;
}

CRoom& CRoomList::Add() {
    // Rooms are held by pointer, so the returned reference stays valid while more rooms are added,
    // until Clear.
    rooms_.push_back(std::make_unique<CRoom>());
    return *rooms_.back();
}
