// Display: the game window and everything drawn into it.
//
// One display per run. A frame is composed in the back buffer (W x H pixels of our own memory)
// by blitting sprites (the objects' images and the room background, kept as surfaces with a
// colour key) and by drawing shapes and text through a canvas, all through the selected view:
// room coordinates minus the view's offset, clipped to its port. Present shows the back buffer
// in the display rectangle of the window, directly or through one of thirteen transitions.
//
// Views 0..32: view 0 always covers the whole back buffer with offset 0; the room drawing
// uses views 1 to 4. Sprite 0 is the room background; sprite i draws object i.
//
// Failures are results and flags: an unopenable display makes OpenDisplay return false; a
// sprite or view number out of range does nothing; while the screen is lost nothing is drawn
// until BeginFrame restores it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/Surface.h"
#include "platform/Window.h"

class CImage;

constexpr int kDisplayViewCount = 33; // views 0..32
constexpr int kFrameRowWidth = 640;   // sprite frames are laid out in rows at most this wide

struct RView {
    bool enabled = false;
    TRect port;     // on the back buffer
    int view_x = 0; // the room position shown at the port's top-left corner
    int view_y = 0;
};

struct RSprite {
    int count = 0; // frames; 0 = empty sprite
    int columns = 1;
    int width = 0; // one frame
    int height = 0;
    bool transparent = false;
    bool is_bitmap = false;
    TBitmap bitmap;                // a bitmap sprite's own copy
    const CImage* image = nullptr; // an image sprite's image
    TBitmap surface;               // the frames in a grid; empty when not built
    uint32_t key = 0;              // colour key (pixel) of a transparent sprite
    bool built = false;
};

// Text alignment.
constexpr int kAlignLeft = 0;
constexpr int kAlignCenter = 1;
constexpr int kAlignRight = 2;

// What the shape and text primitives draw with; set by the drawing functions.
struct RDrawingState {
    TBrush brush;   // white, solid
    TPen pen;       // black, 1 pixel
    TFontDesc font; // "Times New Roman", 10 points, black, regular
    int align = kAlignLeft;
    double angle = 0; // radians, counter-clockwise
};

extern RDrawingState DrawingState;

// The drawing state of a new game.
void ResetDrawingState();

// --- Lifetime ------------------------------------------------------------------------------

// Headless runs: SDL's dummy video driver (the back buffer and the screen are still drawn and
// can be read), no joystick device; the clock is the caller's (platform/Clock.h).
void UseHeadlessDisplay(bool on);

// Opens the window and the back buffer (cleared to black), with an empty sprite list. Exclusive
// implies full screen; resolution names the display mode by its width (1280, 1024, 640, 320;
// anything else 800 x 600). False when no display can be had; nothing stays open then.
bool OpenDisplay(bool exclusive, int resolution, int depth, int width, int height, bool scale,
                 bool fullscreen);
void CloseDisplay();
bool DisplayOpen();
// A new back buffer of the size (views reset); a window is resized to it and centred again.
void ResizeBackBuffer(int width, int height);
// Switches between a window and full screen; nothing in exclusive mode.
void SetFullScreen(bool full);
bool IsFullScreen();
TGameWindow* GetWindow();
bool IsDisplayActive(); // the display's window is the active window
void SetCursor(TCursorKind cursor);
void SetCaption(const std::string& text);
const std::string& Caption();
// All key and button states to 0 (after a window closes, so its key is not game input).
void ClearInputStates();
// Lets the window's events through to their handlers.
void ProcessMessages();

// The display mode of exclusive mode for a resolution setting.
void ExclusiveModeSize(int resolution, int& width, int& height);

// --- Views ---------------------------------------------------------------------------------

void SetView(int i, int port_x, int port_y, int width, int height, int view_x, int view_y);
void DisableView(int i);
void SelectView(int i);
const RView& View(int i); // 0..32; any other number gives view 0
int SelectedView();
// The mouse in room coordinates, through the highest enabled view under it (view 1 when none).
int MouseX();
int MouseY();

// --- Frames --------------------------------------------------------------------------------

// Restores a lost screen; with clear_all the whole back buffer becomes black.
void BeginFrame(bool clear_all);
// Shows the back buffer: kind 0 at once, 1..13 by a transition of steps steps over time ms.
void Present(int kind, int time, int steps);

// One step of a transition: the strip of the back buffer (source) that goes to the screen
// (dest), after a part of the screen has first been moved by (move_dx, move_dy) when moves.
struct TTransitionStep {
    TRect source;
    TRect dest;
    bool moves = false;
    TRect move_source;
    int move_dx = 0;
    int move_dy = 0;
};
// Step s (0..n-1) of kind 1..13 for a W x H back buffer shown in the display rectangle.
TTransitionStep TransitionStep(int kind, int s, int n, int width, int height, const TRect& display);

// --- Sprites -------------------------------------------------------------------------------

// The sprite takes its own copy of the bitmap; nullptr or an empty bitmap makes it empty.
int AddBitmapSprite(const TBitmap* bitmap, bool transparent);
void SetBitmapSprite(int number, const TBitmap* bitmap, bool transparent);
// One frame per subimage of the image, which must outlive the sprite.
int AddImageSprite(const CImage* image, bool transparent);
void DiscardSurfaces();
int SpriteCount();
const RSprite* Sprite(int number); // nullptr outside the list
void DrawSprite(int x, int y, int number, int frame);
void DrawSpriteScaled(int x, int y, int number, double scale, int frame);

// --- Shapes and text (room coordinates of the selected view, the drawing state) ------------

void FillView(int32_t color);
void FillRect(const TRect& rect, int32_t color);
void DrawLine(int x1, int y1, int x2, int y2);
void DrawRectangle(int x1, int y1, int x2, int y2);
void DrawRoundRect(int x1, int y1, int x2, int y2, int corner_width, int corner_height);
void DrawButton(int x1, int y1, int x2, int y2, bool pressed);
void DrawEllipse(int x1, int y1, int x2, int y2);
void DrawPolygon(const std::vector<TPoint>& points);
void DrawBitmap(int x, int y, const TBitmap& bitmap);
void DrawText(double x, double y, const std::string& text);
// In the drawing state's font; 1 when no canvas can be had.
int TextWidth(const std::string& text);
int TextHeight(const std::string& text);

// --- Inspection (tests, screenshots) -------------------------------------------------------

const TBitmap& BackBuffer();
// The pixel of the back buffer at (x, y) as a game colour; -1 outside.
int32_t BackBufferColor(int x, int y);
TRect DisplayRect(); // DL, DT, DL + DW, DT + DH
bool DisplayLost();
// Keep a copy of every presented frame (for a screenshot at the end of a run).
void KeepPresentedFrames(bool keep);
// The last presented frame when kept, else the back buffer.
const TBitmap& PresentedFrame();
bool SaveScreenshot(const std::string& path, std::string* error = nullptr);

// Closes the display and resets the drawing state: the state of a new program.
void ResetDisplay();
