/*
 * Copies a room's stored display settings into the global record that drawing and scrolling work
 * on, turning cells into pixels on the way. LoadRoomDisplayState assigns the record field by field
 * and does not reset it first, so what it leaves out, such as the picture size, keeps its earlier
 * value.
 */
#include "presentation/RoomDisplay.h"

#include <cstdint>

#include "resources/RoomClass.h"

RRoomDisplay RoomDisplay;

void ResetRoomDisplay() {
    RoomDisplay = RRoomDisplay();
}

RDisplayView& DisplayView(int i) {
    // Replaced before the subtraction, so the index stays within 0..3: 4 gives views[3], while 5
    // or -1 gives views[0].
    if (i < 1 || i > kViewCount) i = 1;
    return RoomDisplay.views[size_t(i) - 1];
}

namespace {

// A length in cells as pixels, kept within int for damaged rooms.
int Pixels(int cells, int cellsize) {
    // Widened before multiplying, since the product can pass the int range: 100000 cells of 32000
    // give 3200000000, returned as 2147483647.
    int64_t p = int64_t(cells) * cellsize;
    if (p > INT32_MAX) return INT32_MAX;
    if (p < INT32_MIN) return INT32_MIN;
    return int(p);
}

void LoadBackground(const CRoom& room) {
    RoomDisplay.back_color = room.back_color;
    RoomDisplay.back_color2 = room.back_color2;
    RoomDisplay.background_kind = room.background_kind;
    RoomDisplay.image_mode = room.image_mode;
    bool scrolls = room.image_mode == 2;
    // ScrollBackground adds these speeds without looking at the mode, so they must be 0 for a
    // picture that stays still.
    RoomDisplay.back_hspeed = scrolls ? room.back_hspeed : 0;
    RoomDisplay.back_vspeed = scrolls ? room.back_vspeed : 0;
    RoomDisplay.back_x = 0;
    RoomDisplay.back_y = 0;
}

void LoadView(RDisplayView& view, const RRoomView& stored, int c) {
    view.visible = stored.view_visible > 0;
    view.x = double(stored.view_x) * c;
    view.y = double(stored.view_y) * c;
    view.l = Pixels(stored.view_l, c);
    view.t = Pixels(stored.view_t, c);
    view.w = Pixels(stored.view_w, c);
    view.h = Pixels(stored.view_h, c);
    view.hborder = double(stored.view_hborder) * c;
    view.vborder = double(stored.view_vborder) * c;
    view.object = stored.view_object;
}

// Without views, view 1 shows the whole room.
void WholeRoomView(const CRoom& room, int c) {
    // The borders and object keep earlier values; the room drawing follows objects only when
    // view_used is set.
    RDisplayView& view = RoomDisplay.views[0];
    view.visible = true;
    view.x = view.y = 0;
    view.l = view.t = 0;
    view.w = Pixels(room.width, c);
    view.h = Pixels(room.height, c);
}

} // namespace

void LoadRoomDisplayState(const CRoom& room, int cellsize) {
    LoadBackground(room);
    RoomDisplay.view_used = room.views_used > 0;
    if (RoomDisplay.view_used) {
        for (int i = 0; i < kViewCount; ++i)
            LoadView(RoomDisplay.views[size_t(i)], room.views[size_t(i)], cellsize);
    } else {
        WholeRoomView(room, cellsize);
    }
    RoomDisplay.transition = room.transition_kind;
    RoomDisplay.transition_time = room.transition_time;
    RoomDisplay.transition_steps = room.transition_steps;
}
