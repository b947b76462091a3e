// Joystick: the first joystick of the system, as positions 0..65535 (0 = left / up, about
// 32767 in the middle) and four button flags.
//
// A scripted joystick (headless input scripts) replaces the device from the moment it is set;
// headless runs never read a device, so without a script line there is no joystick.
#pragma once

#include <cstdint>

struct TJoystickState {
    int x = 32767;
    int y = 32767;
    int z = 32767;
    int buttons = 0; // bit 0 = button 1 ... bit 3 = button 4
};

// False when no joystick answers.
bool ReadJoystick(TJoystickState& state);

// Scripted input: the joystick now reads these axes and buttons (until the next call).
void SetScriptedJoystick(int x, int y, int buttons);
// Headless: no device is ever opened.
void UseHeadlessJoystick(bool on);

// Closes the device; no scripted joystick; device reading on.
void ResetJoystick();
