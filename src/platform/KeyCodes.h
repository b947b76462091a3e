// KeyCodes: the platform's keys as the Windows virtual-key codes that games use (vk_left = 37).
//
// Letters (65..90) and the digit row (48..57) follow the key's position when the layout gives
// it no Latin letter or digit, so every keyboard reaches them; the punctuation keys take the
// codes of the US positions (186..192, 219..222, 226). Left and right Shift, Control and Alt
// all give 16, 17 and 18; their sides (160..165) come separately for the direct key query.
#pragma once

#include <cstdint>
#include <string>

// SDL key code and scan code -> virtual-key code; 0 for keys without one.
int VirtualKeyFromSdl(int32_t keycode, int scancode);
// 160..165 for the left and right Shift, Control and Alt keys, else 0.
int SideKeyFromSdl(int32_t keycode);
// The same lookups by SDL key name ("A", "Left", "Keypad 7", "F12", ";"), for tests and tools.
int VirtualKeyFromKeyName(const std::string& name);
int SideKeyFromKeyName(const std::string& name);
