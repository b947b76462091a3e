/*
 * Passes keys, characters and mouse buttons from the window or from a script on to the run state's
 * input functions. Presses and releases of keys and buttons are also noted in a table of its own,
 * which AsyncKeyState reads and partly clears. Most script functions call the same handlers as the
 * window, so both routes leave the same traces.
 */
#include "presentation/Callbacks.h"

#include <array>

#include "platform/Joystick.h"
#include "platform/TextCodec.h"
#include "presentation/Display.h"
#include "world/RunState.h"

TCallbacks Callbacks;

namespace {

// The direct key query's own table: held now, and pressed since last asked.
struct AsyncKeys {
    std::array<bool, kKeyCount> down{};
    // Outlives the release, so a tap that begins and ends between two queries is still seen once.
    std::array<bool, kKeyCount> pressed{};
};
AsyncKeys async_keys;

// The virtual-key codes of the mouse buttons 1 left, 2 right, 3 middle.
int ButtonKey(int button) {
    switch (button) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        // Virtual-key code 3 is not a mouse button, so the middle button takes 4.
        return 4;
    default:
        return 0;
    }
}

void NoteDown(int key) {
    // Also drops the 0 that stands for no side key or an unknown button.
    if (key <= 0 || key >= kKeyCount) return;
    async_keys.down[size_t(key)] = true;
    async_keys.pressed[size_t(key)] = true;
}

void NoteUp(int key) {
    if (key > 0 && key < kKeyCount) async_keys.down[size_t(key)] = false;
}

} // namespace

void TCallbacks::KeyDown(int key, int side_key) {
    // A left Shift can mark both its general code and 160; only the general code goes on to the
    // run state.
    NoteDown(key);
    NoteDown(side_key);
    InputKeyDown(key);
}

void TCallbacks::KeyUp(int key, int side_key) {
    NoteUp(key);
    NoteUp(side_key);
    InputKeyUp(key);
}

void TCallbacks::KeyPress(unsigned char character) {
    InputChar(character);
}

void TCallbacks::MouseDown(int button) {
    NoteDown(ButtonKey(button));
    InputMouseDown(button);
}

void TCallbacks::MouseUp(int button) {
    NoteUp(ButtonKey(button));
    InputMouseUp(button);
}

void TCallbacks::CloseQuery() {
    InputCloseBox();
}

void TCallbacks::Paint() {
    Present(0, 0, 0);
}

bool AsyncKeyState(int key) {
    if (key <= 0 || key >= kKeyCount) return false;
    bool state = async_keys.down[size_t(key)] || async_keys.pressed[size_t(key)];
    // Asking uses up the press. After a tap the first query gives true and the second false, while
    // a held key stays true through down.
    async_keys.pressed[size_t(key)] = false;
    return state;
}

void ScriptKeyDown(int code) {
    // Scripts name no side, so codes 160 to 165 are not marked along with the general key.
    Callbacks.KeyDown(code, 0);
}
void ScriptKeyUp(int code) {
    Callbacks.KeyUp(code, 0);
}

void ScriptKey(int code) {
    // Both halves run before any query can come between, so AsyncKeyState sees the tap through
    // pressed alone.
    ScriptKeyDown(code);
    ScriptKeyUp(code);
}

void ScriptChars(const std::string& utf8) {
    for (char c : Utf8ToCp1252(utf8)) Callbacks.KeyPress((unsigned char)c);
}

void ScriptMouseMove(int x, int y) {
    SetScriptedMousePosition(x, y);
}
void ScriptMouseDown(int button) {
    Callbacks.MouseDown(button);
}
void ScriptMouseUp(int button) {
    Callbacks.MouseUp(button);
}
void ScriptClose() {
    Callbacks.CloseQuery();
}
void ScriptJoystick(int x, int y, int buttons) {
    SetScriptedJoystick(x, y, buttons);
}

void ResetCallbacks() {
    async_keys = AsyncKeys();
}
