// RoomClass: the game's rooms and the list that owns them.
//
// Room record in the game file (geometry in cells):
//   int version (300 or 320), string name, int back_color,
//   [int back_color2, int gradient_direction: 320], string picture name, int background_kind,
//   int image_mode, int back_hspeed, int back_vspeed, int speed, int width, int height,
//   int cell_size, views, [int transition_kind, transition_time, transition_steps: 320],
//   int placement count, then x, y, object for each placement.
// Views: 300: int views_used, view_w, view_h, border (both borders), view_object of view 1.
//        320: int views_used, then per view: visible, l, t, x, y, w, h, hborder, vborder,
//        object (note: the file order differs from the field order).
// Room list record: int version (300), int count, count room records.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStream;

constexpr int kRoomListVersion = 300;
constexpr int kRoomVersionOld = 300; // one view, no gradient, no transition
constexpr int kRoomVersion = 320;

struct RRoomView {
    int view_visible = 0;
    int view_l = 0;
    int view_t = 0;
    int view_w = 1;
    int view_h = 1;
    int view_x = 0;
    int view_y = 0;
    int view_hborder = 0;
    int view_vborder = 0;
    int view_object = 0; // 1-based object index; 0 none
};

// One instance placed in the room: position in cells and 1-based object index (not checked).
struct RPlacement {
    int x = 0;
    int y = 0;
    int object = 0;
};

class CRoom {
public:
    CRoom() { Reset(); }

    // Every field to its default; placements emptied, no picture.
    void Reset();
    // Reads one room record; an unaccepted version shows "Internal error in room version."
    // and keeps the defaults, having consumed only the version. A background_kind 1 whose
    // picture file does not exist becomes 0.
    void LoadFromStream(CStream& stream);
    // Writes the record in the version it has (300 drops what that version cannot hold), with
    // the picture name and background_kind as read. An unaccepted version: only that int.
    void SaveToStream(CStream& stream) const;

    // Sets the picture's name as the game file stores it; image_file becomes DataFolder + name.
    void SetImageName(const std::string& name);

    // Placements, 1-based; 0 for a position outside 1..PlacementCount().
    int PlacementCount() const { return static_cast<int>(placements.size()); }
    int PlacementX(int position) const;
    int PlacementY(int position) const;
    int PlacementObject(int position) const;

    std::string name = "<new>";
    int speed = 20;
    int width = 16;
    int height = 12;
    int cell_size = 32;
    std::vector<RPlacement> placements;
    int background_kind = 0; // 0 colour, 1 picture, 2 gradient
    int32_t back_color = 0xC0C0C0;
    int32_t back_color2 = 0xC0C0C0;
    int gradient_direction = 0; // 0 left to right, 1 top to bottom
    int image_mode = 0;         // 0 tiled, 1 stretched, 2 tiled scrolling, 3 once
    std::string image_file;     // DataFolder + image_name
    int back_hspeed = 0;
    int back_vspeed = 0;
    int views_used = 0;
    std::array<RRoomView, 4> views;
    int transition_kind = 0;
    int transition_time = 1000;
    int transition_steps = 40;

    // The record's version as read (300, 320, or the unaccepted value).
    int version = kRoomVersion;
    // The picture name as the file stores it (image_file has DataFolder in front).
    std::string image_name;
    // True when the file said 1 (picture) and the picture was missing, so background_kind
    // became 0; the writer then writes 1 again.
    bool picture_missing = false;
};

class CRoomList {
public:
    CRoomList() = default;
    CRoomList(const CRoomList&) = delete;
    CRoomList& operator=(const CRoomList&) = delete;

    // Frees all rooms; count 0.
    void Clear();
    // Reads the room list record; an unaccepted version shows "Internal error in roomlist
    // version." and leaves the list empty. Rooms are created as they are read, so a count
    // larger than the file holds makes only what the file holds (and the stream fails).
    void LoadFromStream(CStream& stream);
    void SaveToStream(CStream& stream) const;

    // The room at a 1-based index; nullptr outside 1..Count().
    CRoom* Get(int index);
    const CRoom* Get(int index) const;
    int Count() const { return static_cast<int>(rooms_.size()); }
    // Appends a room with defaults (for tools and tests).
    CRoom& Add();

    // The record's version as read.
    int version = kRoomListVersion;

private:
    std::vector<std::unique_ptr<CRoom>> rooms_;
};
