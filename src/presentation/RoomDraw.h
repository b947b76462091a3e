// RoomDraw: turning the current room into frames.
//
// At room start SetUpRoomDisplay prepares the room's background (colour, gradient or picture),
// its views and the back buffer that fits them. Every step DrawFrame moves the views that
// follow an object, draws into each shown view the background and the instances in depth
// order (an instance with a Drawing event runs it instead of being drawn), sets the window
// caption with the room name and score, and presents the frame with the pending transition.
//
// The room display state that game code sees lives in RoomDisplay (presentation/RoomDisplay.h);
// this module keeps only what the drawing needs besides: the large room picture and the
// reused lists of the instance walk.
//
// A background picture of at most kSpritePictureWidth x kSpritePictureHeight pixels goes into
// display sprite 0 and is blitted; a larger one stays a bitmap drawn through the canvas.
#pragma once

#include <cstdint>
#include <string>

struct TBitmap;

constexpr int kSpritePictureWidth = 800;
constexpr int kSpritePictureHeight = 600;

// The current room (RunState.room, with RunState.cellsize): background, views, transition,
// back-buffer size, cursor and, with the setting "discardvideo", the sprite surfaces released.
// Called by StartRoom after the room's run state is set, and by the saved-game loader. A room
// number outside the room list only releases the room picture.
void SetUpRoomDisplay();
// Frees the large room picture, if any (EndRoom and the saved-game loader).
void ReleaseRoomPicture();
// Draws and presents one frame; the transition is 0 afterwards. A call made while a frame is
// being drawn (a redraw from a Drawing event) does nothing.
void DrawFrame();
// The background scrolling of a step: back_x += back_hspeed, back_y += back_vspeed.
void ScrollBackground();

// The colour between c1 (p = 0) and c2 (p = 100), channel by channel.
int32_t GradientColor(int32_t c2, int32_t c1, double p);
// The caption DrawFrame sets: the room name and the score in a window, only the score in full
// screen (where the display draws the caption into the frame).
std::string FrameCaption();

// The large room picture; nullptr when the picture is in sprite 0 or there is none.
const TBitmap* RoomPicture();
// The state of a new program: no room picture, nothing being drawn.
void ResetRoomDraw();
