/*
 * Translates SDL keys into numeric key codes by trying three sources in turn: a table of key
 * codes, the letter and digit rules, and a table of scan codes. The first hit wins, so what the
 * layout puts on a key counts before where the key sits. The left and right modifier codes come
 * from a separate switch, and the lookups by name feed the same functions. Nothing here keeps
 * state, and 0 means no code throughout.
 */
#include "platform/KeyCodes.h"

#include <SDL.h>

namespace {

// Several keys may share one code, as Return and keypad Enter share 13, so a code does not lead
// back to a single key.
struct KeyEntry {
    SDL_Keycode key;
    int code;
};

// Keys that keep their meaning on every layout.
constexpr KeyEntry kKeys[] = {
    {SDLK_BACKSPACE, 8},      {SDLK_TAB, 9},
    {SDLK_CLEAR, 12},         {SDLK_KP_CLEAR, 12},
    {SDLK_RETURN, 13},        {SDLK_RETURN2, 13},
    {SDLK_KP_ENTER, 13},      {SDLK_LSHIFT, 16},
    {SDLK_RSHIFT, 16},        {SDLK_LCTRL, 17},
    {SDLK_RCTRL, 17},         {SDLK_LALT, 18},
    {SDLK_RALT, 18},          {SDLK_MODE, 18},
    {SDLK_PAUSE, 19},         {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},        {SDLK_SPACE, 32},
    {SDLK_PAGEUP, 33},        {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},           {SDLK_HOME, 36},
    {SDLK_LEFT, 37},          {SDLK_UP, 38},
    {SDLK_RIGHT, 39},         {SDLK_DOWN, 40},
    {SDLK_SELECT, 41},        {SDLK_EXECUTE, 43},
    {SDLK_PRINTSCREEN, 44},   {SDLK_INSERT, 45},
    {SDLK_DELETE, 46},        {SDLK_HELP, 47},
    {SDLK_LGUI, 91},          {SDLK_RGUI, 92},
    {SDLK_APPLICATION, 93},   {SDLK_MENU, 93},
    {SDLK_SLEEP, 95},         {SDLK_KP_0, 96},
    {SDLK_KP_1, 97},          {SDLK_KP_2, 98},
    {SDLK_KP_3, 99},          {SDLK_KP_4, 100},
    {SDLK_KP_5, 101},         {SDLK_KP_6, 102},
    {SDLK_KP_7, 103},         {SDLK_KP_8, 104},
    {SDLK_KP_9, 105},         {SDLK_KP_MULTIPLY, 106},
    {SDLK_KP_PLUS, 107},      {SDLK_KP_COMMA, 108},
    {SDLK_KP_MINUS, 109},     {SDLK_KP_PERIOD, 110},
    {SDLK_KP_DECIMAL, 110},   {SDLK_KP_DIVIDE, 111},
    {SDLK_F1, 112},           {SDLK_F2, 113},
    {SDLK_F3, 114},           {SDLK_F4, 115},
    {SDLK_F5, 116},           {SDLK_F6, 117},
    {SDLK_F7, 118},           {SDLK_F8, 119},
    {SDLK_F9, 120},           {SDLK_F10, 121},
    {SDLK_F11, 122},          {SDLK_F12, 123},
    {SDLK_F13, 124},          {SDLK_F14, 125},
    {SDLK_F15, 126},          {SDLK_F16, 127},
    {SDLK_F17, 128},          {SDLK_F18, 129},
    {SDLK_F19, 130},          {SDLK_F20, 131},
    {SDLK_F21, 132},          {SDLK_F22, 133},
    {SDLK_F23, 134},          {SDLK_F24, 135},
    {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145},
    {SDLK_AC_BACK, 166},      {SDLK_AC_FORWARD, 167},
    {SDLK_AC_REFRESH, 168},   {SDLK_AC_STOP, 169},
    {SDLK_AC_SEARCH, 170},    {SDLK_AC_BOOKMARKS, 171},
    {SDLK_AC_HOME, 172},      {SDLK_MUTE, 173},
    {SDLK_AUDIOMUTE, 173},    {SDLK_VOLUMEDOWN, 174},
    {SDLK_VOLUMEUP, 175},     {SDLK_AUDIONEXT, 176},
    {SDLK_AUDIOPREV, 177},    {SDLK_AUDIOSTOP, 178},
    {SDLK_AUDIOPLAY, 179},    {SDLK_MAIL, 180},
    {SDLK_MEDIASELECT, 181},
};

struct ScanEntry {
    SDL_Scancode scan;
    int code;
};

// Punctuation keys by position (their codes on a US layout).
constexpr ScanEntry kPositions[] = {
    {SDL_SCANCODE_SEMICOLON, 186},      {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_COMMA, 188},          {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_PERIOD, 190},         {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_GRAVE, 192},          {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_BACKSLASH, 220},      {SDL_SCANCODE_NONUSHASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221},   {SDL_SCANCODE_APOSTROPHE, 222},
    {SDL_SCANCODE_NONUSBACKSLASH, 226},
};

// The layout's own character is tried first, the position second. On a French layout the key at
// the US Q position reports 'a' and gives 65, while the key at the US 1 position reports '&', so
// its scan code gives 49. A result of 0 lets the caller go on to the punctuation positions.
int LetterOrDigit(SDL_Keycode key, SDL_Scancode scan) {
    if (key >= 'a' && key <= 'z') return int(key - 'a') + 'A';
    if (key >= '0' && key <= '9') return int(key);
    if (scan >= SDL_SCANCODE_A && scan <= SDL_SCANCODE_Z) return int(scan - SDL_SCANCODE_A) + 'A';
    if (scan >= SDL_SCANCODE_1 && scan <= SDL_SCANCODE_9) return int(scan - SDL_SCANCODE_1) + '1';
    // SDL numbers the digit row 1 to 9 and then 0, so 0 lies outside the range above.
    if (scan == SDL_SCANCODE_0) return '0';
    return 0;
}

} // namespace

int VirtualKeyFromSdl(int32_t keycode, int scancode) {
    for (const KeyEntry& e : kKeys)
        if (e.key == keycode) return e.code;
    SDL_Scancode scan = SDL_Scancode(scancode);
    if (int code = LetterOrDigit(keycode, scan)) return code;
    // Reached after the letters, so a letter on a punctuation position keeps its own code: French
    // M at the US semicolon gives 77, not 186.
    for (const ScanEntry& e : kPositions)
        if (e.scan == scan) return e.code;
    return 0;
}

// Left Shift gives 160 here but 16 from VirtualKeyFromSdl, so a caller that wants both codes has
// to ask both functions.
int SideKeyFromSdl(int32_t keycode) {
    switch (keycode) {
    case SDLK_LSHIFT:
        return 160;
    case SDLK_RSHIFT:
        return 161;
    case SDLK_LCTRL:
        return 162;
    case SDLK_RCTRL:
        return 163;
    case SDLK_LALT:
        return 164;
    case SDLK_RALT:
        return 165;
    default:
        return 0;
    }
}

int VirtualKeyFromKeyName(const std::string& name) {
    SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) return 0;
    // The name is looked up as a scan code too because punctuation is found by position: ";"
    // misses the key table and gets 186 from its scan code.
    return VirtualKeyFromSdl(key, SDL_GetScancodeFromName(name.c_str()));
}

int SideKeyFromKeyName(const std::string& name) {
    return SideKeyFromSdl(SDL_GetKeyFromName(name.c_str()));
}
