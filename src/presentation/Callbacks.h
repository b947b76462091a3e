// Callbacks: the game window's input handlers.
//
// The window's events and scripted input (headless input scripts) both land here and change
// the run state in the same way: keys, typed characters, mouse buttons and the close box. The
// paint event shows the back buffer again.
#pragma once

#include <string>

#include "platform/Window.h"

class TCallbacks : public TWindowEvents {
public:
    void KeyDown(int key, int side_key) override;
    void KeyUp(int key, int side_key) override;
    void KeyPress(unsigned char character) override;
    void MouseDown(int button) override;
    void MouseUp(int button) override;
    void CloseQuery() override;
    void Paint() override;
};

extern TCallbacks Callbacks;

// The direct key query: true when the key (a virtual-key code; 1, 2 and 4 are the left, right
// and middle mouse buttons; 160..165 the left and right Shift, Control and Alt) is down now or
// was pressed since it was last asked about.
bool AsyncKeyState(int key);

// Scripted input, through the same handlers as the window's events.
void ScriptKeyDown(int code);
void ScriptKeyUp(int code);
void ScriptKey(int code); // down, then up
// One typed character per character of the text (UTF-8, as a script file holds it).
void ScriptChars(const std::string& utf8);
void ScriptMouseMove(int x, int y); // client coordinates
void ScriptMouseDown(int button);
void ScriptMouseUp(int button);
void ScriptClose();
void ScriptJoystick(int x, int y, int buttons);

// For tests: no key down, nothing pressed.
void ResetCallbacks();
