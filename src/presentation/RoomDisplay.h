// RoomDisplay: the room's display state that game code sees through the built-in variables
// (background colours and scrolling, the four views, the transition), as one record with a
// reset. The room drawing sets it at room start and reads it every frame; all lengths are in
// pixels.
#pragma once

#include <array>
#include <cstdint>

class CRoom;

constexpr int kViewCount = 4;

struct RDisplayView {
    bool visible = false;
    double x = 0; // the room position shown at the port's top-left
    double y = 0;
    int l = 0; // the port on the back buffer and its size
    int t = 0;
    int w = 0;
    int h = 0;
    double hborder = 0; // margins kept around the followed instance
    double vborder = 0;
    int object = 0; // object whose instances the view follows; 0 none
};

struct RRoomDisplay {
    int32_t back_color = 0xC0C0C0; // also back_color1
    int32_t back_color2 = 0xC0C0C0;
    int background_kind = 0; // copies of the room's values, kept for the saved game
    int image_mode = 0;
    double back_hspeed = 0; // picture scrolling per step
    double back_vspeed = 0;
    double back_x = 0; // picture scroll offset
    double back_y = 0;
    int picture_width = 0; // the prepared background picture
    int picture_height = 0;

    bool view_used = false;                       // also view_restrict
    std::array<RDisplayView, kViewCount> views{}; // views 1..4 at 0..3

    int transition = 0; // kind; back to 0 after each presented frame
    int transition_time = 0;
    int transition_steps = 0;
};

extern RRoomDisplay RoomDisplay;

// Every field to the defaults above.
void ResetRoomDisplay();

// View i (1..4); any other number, 0 included, means view 1.
RDisplayView& DisplayView(int i);

// The state part of setting up a room's display: colours, background kind and mode, scrolling
// (only image mode 2 scrolls), offsets 0, the views scaled by cellsize (or view 1 the whole
// room when the room uses no views; views 2..4 then keep their values) and the transition.
// The picture and the back buffer are the room drawing's.
void LoadRoomDisplayState(const CRoom& room, int cellsize);
