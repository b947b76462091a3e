// Window: the game window, its events, and the screen it shows.
//
// One window per run. The screen is the picture in the window's client area (the whole screen
// in full screen): the last frame shown, stretched into its rectangle on a black ground, which
// transitions then change piece by piece. It is kept in our own memory, so a headless run
// (SDL's dummy video driver: no screen, nothing waits, the mouse moves only by script and the
// window counts as the active one) shows, reads and checks the very same pixels.
//
// Events reach a TWindowEvents receiver while PumpEvents runs: keys as virtual-key codes,
// typed characters as Windows-1252 bytes (Backspace, Tab, Enter and Escape as 8, 9, 13, 27),
// mouse buttons as 1 left, 2 right, 3 middle.
#pragma once

#include <string>

#include "platform/Bitmap.h"
#include "platform/Surface.h"

struct TGameWindow;

class TWindowEvents {
public:
    virtual ~TWindowEvents() = default;
    // side_key: 160..165 for the left and right Shift, Control and Alt keys, else 0.
    virtual void KeyDown(int /*key*/, int /*side_key*/) {}
    virtual void KeyUp(int /*key*/, int /*side_key*/) {}
    virtual void KeyPress(unsigned char /*character*/) {}
    virtual void MouseDown(int /*button*/) {}
    virtual void MouseUp(int /*button*/) {}
    // The close box: the window stays open; the receiver decides.
    virtual void CloseQuery() {}
    // The window must be drawn again.
    virtual void Paint() {}
};

enum class TCursorKind { Normal, None, Wait };

struct TWindowLayout {
    bool fullscreen = false;
    bool exclusive = false; // full screen in a display mode of its own
    int client_width = 128; // windowed
    int client_height = 128;
    int mode_width = 800; // exclusive
    int mode_height = 600;
    int depth = 16;
};

enum class TScreenResult { Ok, Lost };

void UseHeadlessVideo(bool on);
bool HeadlessVideo();

// Starts the video driver and creates the window, hidden, 128 x 128 and centred. False when
// video cannot be had; outside headless runs a driver without a screen counts as no video
// unless SDL_VIDEODRIVER names it.
bool CreateGameWindow(TWindowEvents* events);
void DestroyGameWindow();
TGameWindow* GameWindow(); // nullptr without a window
bool IsActiveWindow(const TGameWindow* window);

// Windowed: single border, the given client area, centred on the screen. Full screen: no
// border over the whole screen. Exclusive: the display mode asked for, else 800 x 600, else the
// asked mode emulated by scaling over the desktop; always on top. False when the window cannot
// take the layout.
bool ApplyWindowLayout(const TWindowLayout& layout);
void ShowGameWindow();
void HideGameWindow();
int ClientWidth();
int ClientHeight();
// The exclusive mode reached: its size and whether it is emulated.
int ModeWidth();
int ModeHeight();
bool ModeEmulated();

// The screen. Every call answers Lost while the screen is lost (nothing is shown then).
void ClearScreen();
// The whole frame stretched to dest, black around it.
TScreenResult ShowFrame(const TBitmap& frame, const TRect& dest);
// A part of a frame stretched onto a part of the screen; the rest of the screen stays.
TScreenResult BlitToScreen(const TBitmap& frame, const TRect& source, const TRect& dest);
// Moves a part of the screen by (dx, dy).
TScreenResult MoveOnScreen(const TRect& source, int dx, int dy);
// What the client area shows now.
TBitmap ReadScreen();
bool ScreenLost();
// Makes the screen usable again after a loss; true when it is.
bool RestoreScreen();
// As if the graphics device had been reset: the screen is lost at the next PumpEvents.
void SimulateDeviceReset();
// Waits for the start of the display's next refresh (headless: returns at once).
void WaitForVerticalBlank();

void SetWindowCaption(const std::string& text); // 8-bit
void SetWindowCursor(TCursorKind cursor);

// The mouse in client coordinates (outside the window too).
void MousePosition(int& x, int& y);
// Scripted input: from now on the mouse is at (x, y) of the client area.
void SetScriptedMousePosition(int x, int y);

// Delivers the pending events to the window's receiver.
void PumpEvents();

// Events put in the platform's own queue as the system would deliver them, for tests and
// tools: a key by its SDL name ("A", "Left", "Keypad 7"), typed text (UTF-8), a mouse button
// (1 left, 2 right, 3 middle) and the close box.
void PostKeyEvent(const std::string& key_name, bool down);
void PostTextInput(const std::string& utf8);
void PostMouseButton(int button, bool down);
void PostCloseRequest();
