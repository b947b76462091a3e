// RunState: the values of a running game that the loop, the input handlers and game code share.
//
// One record, RunState, with ResetRunState() for a new game and for tests. The fields named
// like game-code variables (room, score, mousex, ...) are those that the built-in variables
// read and write; the others are the loop's own.
//
// Input: the window's handlers (and headless input scripts) go through the Input* functions
// below, so that both give the same state. key_state and button_state hold two bits per key:
// kKeyPressed (pressed since the last step) and kKeyHeld (held down now).
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int kKeyPressed = 1;
constexpr int kKeyHeld = 2;
constexpr int kKeyCount = 256;
constexpr int kMouseButtonCount = 3; // 1 left, 2 right, 3 middle
constexpr int kInputStringKeep = 80; // inputstring is cut to this before each new character

// room_request values besides a room number.
constexpr int kNoRoomRequest = 0;
constexpr int kEndGameRequest = -1;

struct RRunState {
    bool running = false;
    int room_request = kNoRoomRequest; // 0 none, -1 end the game, n > 0 go to room n
    std::string current_event;         // "Step event", ... for error messages
    int current_object = 0;            // object number whose action list runs

    // The current room, set by StartRoom.
    int room = 0;
    std::string roomname;
    int cellsize = 32;
    int room_width = 0;  // in cells
    int room_height = 0; // in cells
    double gamespeed = 20;

    // Input.
    std::array<int, kKeyCount> key_state{};
    std::array<int, kMouseButtonCount> button_state{};
    int lastkeypressed = 0;
    int keypressed = 0;
    std::string lastcharpressed;
    std::string inputstring;
    int mousebutton = 0; // 0 none, 1 left, 2 right, 3 middle
    double mousex = 0;   // room coordinates, sampled at the start of each step
    double mousey = 0;
    bool continuous_keyboard = true;
    bool continuous_mouse = true;

    // Runner keys (0 disables one).
    int helpkey = 0;
    int quitkey = 0;
    int screenkey = 0;
    int savekey = 0;
    int loadkey = 0;

    int fps = 0; // steps started during the previous whole second
    // Which sound paths have failed: 0 none, 1 the mixer, 2 the wave buffers. Only grows during
    // a run; the sound player raises it, directsound reads 2 minus it.
    int sound_support = 0;
    int score = 0;
    bool showscore = true;
    bool fullscreenmode = false;

    // A load of a saved game requested by game code, done at the start of the next step.
    bool load_pending = false;
    std::string load_file;
};

extern RRunState RunState;

// A new game's state: every field to the defaults above and the generator seeded with 0. The
// installed full-screen handler and the fixed seed are set-up of the program and stay.
void ResetRunState();

// Input handlers.
// Key down: lastkeypressed and keypressed = code; key_state[code] = pressed and held.
void InputKeyDown(int code);
// Key up: keypressed = 0 when it was this key; the key stays marked pressed for this step.
void InputKeyUp(int code);
// A typed character (8-bit): lastcharpressed = it; backspace (8) removes the last character of
// inputstring, characters above 31 are appended; inputstring is first cut to its last 80.
void InputChar(unsigned char c);
// Mouse buttons 1 left, 2 right, 3 middle; other numbers are ignored.
void InputMouseDown(int button);
void InputMouseUp(int button);
// The window's close box: lastkeypressed = 27 (taken as the quit key when that is Esc).
void InputCloseBox();

// Room start: key and mouse state cleared, the typed text and last character emptied.
void ClearInput();
// End of a step: the pressed-since-last-step bit of every key and button cleared.
void ClearPressedBits();
// Whether key k (or button b, 1..3) fires this step: pressed since the last step, or held
// while continuous is on.
bool KeyFires(int code, bool continuous);
bool ButtonFires(int button, bool continuous);

// Operations the built-in variables call whose effect belongs to the world and the display.
// Writing room: GotoRoom (every instance marked destroyed, room_request = n; a number outside
// -1..the room count is the fatal error "Unexisting room number: " and ends the game).
void RequestGotoRoom(int n);
// Writing fullscreenmode: switch the display to the asked mode; fullscreenmode then holds the
// mode actually reached. Until a display handler is installed the wish is stored as is.
using FullScreenHandler = bool (*)(bool full);
void SetFullScreenHandler(FullScreenHandler handler);
void RequestFullScreen(bool full);

// The runner's one random generator (random(), move_random, random placement, ...).
// ResetRunState seeds it with 0.
void SeedRandom(uint64_t seed);
// Game start: seeds from the clock, or with the fixed seed when one is set (--seed N).
void SeedRandomForGame();
void SetFixedSeed(bool enabled, uint64_t seed = 0);
// A uniformly distributed real in [0, 1); each call advances the generator once.
double RandomReal();
// A whole number 0 .. n - 1 (0 when n <= 0).
int RandomInt(int n);
