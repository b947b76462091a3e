// The window's input: key codes, and what keys, characters, buttons and the close box do to
// the run state, from the platform's events and from scripts alike.
#include "DisplayFixture.h"
#include "platform/KeyCodes.h"

TEST(KeyCodes, PlatformKeysMapToTheGamesVirtualKeyCodes) {
    struct Case {
        const char* name;
        int code;
    };
    const Case cases[] = {
        {"A", 65},           {"M", 77},         {"Z", 90},
        {"0", 48},           {"9", 57},         {"F1", 112},
        {"F12", 123},        {"F13", 124},      {"Left", 37},
        {"Up", 38},          {"Right", 39},     {"Down", 40},
        {"Keypad 0", 96},    {"Keypad 5", 101}, {"Keypad 9", 105},
        {"Keypad *", 106},   {"Keypad +", 107}, {"Keypad -", 109},
        {"Keypad .", 110},   {"Keypad /", 111}, {"Keypad Enter", 13},
        {"Return", 13},      {"Escape", 27},    {"Space", 32},
        {"Backspace", 8},    {"Tab", 9},        {"Left Shift", 16},
        {"Right Shift", 16}, {"Left Ctrl", 17}, {"Right Ctrl", 17},
        {"Left Alt", 18},    {"Right Alt", 18}, {"Pause", 19},
        {"CapsLock", 20},    {"PageUp", 33},    {"PageDown", 34},
        {"End", 35},         {"Home", 36},      {"PrintScreen", 44},
        {"Insert", 45},      {"Delete", 46},    {"Numlock", 144},
        {"ScrollLock", 145}, {";", 186},        {"=", 187},
        {",", 188},          {"-", 189},        {".", 190},
        {"/", 191},          {"`", 192},        {"[", 219},
        {"\\", 220},         {"]", 221},        {"'", 222},
    };
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromKeyName(c.name), c.code) << c.name;
    EXPECT_EQ(SideKeyFromKeyName("Left Shift"), 160);
    EXPECT_EQ(SideKeyFromKeyName("Right Shift"), 161);
    EXPECT_EQ(SideKeyFromKeyName("Left Ctrl"), 162);
    EXPECT_EQ(SideKeyFromKeyName("Right Ctrl"), 163);
    EXPECT_EQ(SideKeyFromKeyName("Left Alt"), 164);
    EXPECT_EQ(SideKeyFromKeyName("Right Alt"), 165);
    EXPECT_EQ(SideKeyFromKeyName("A"), 0);
    // A layout without Latin letters still reaches A..Z by position: the Cyrillic letter on
    // the A key (key code 0x444, scan code 4).
    EXPECT_EQ(VirtualKeyFromSdl(0x444, 4), 65);
    EXPECT_EQ(VirtualKeyFromKeyName("no such key"), 0);
}

TEST_F(DisplayTest, KeysMarkPressedAndHeldAndReleaseKeepsThePress) {
    ScriptKeyDown(37);
    EXPECT_EQ(RunState.lastkeypressed, 37);
    EXPECT_EQ(RunState.keypressed, 37);
    EXPECT_EQ(RunState.key_state[37], 3);
    ScriptKeyDown(38);
    ScriptKeyUp(37); // not the key held last: keypressed stays
    EXPECT_EQ(RunState.keypressed, 38);
    EXPECT_EQ(RunState.key_state[37], 1);
    ScriptKeyUp(38);
    EXPECT_EQ(RunState.keypressed, 0);
    EXPECT_EQ(RunState.lastkeypressed, 38);
    // Codes outside the table still count as the last key.
    ScriptKey(300);
    EXPECT_EQ(RunState.lastkeypressed, 300);
    // The close box is Escape for the runner keys; the window stays.
    ScriptClose();
    EXPECT_EQ(RunState.lastkeypressed, 27);
    // A window closing clears the states, not what was typed.
    RunState.inputstring = "kept";
    ClearInputStates();
    EXPECT_EQ(RunState.key_state[37], 0);
    EXPECT_EQ(RunState.inputstring, "kept");
}

TEST_F(DisplayTest, TypedCharactersBuildTheInputString) {
    ScriptChars("ab");
    EXPECT_EQ(RunState.inputstring, "ab");
    Callbacks.KeyPress(8);
    EXPECT_EQ(RunState.inputstring, "a");
    EXPECT_EQ(RunState.lastcharpressed, "\b");
    Callbacks.KeyPress(13); // control characters are not appended
    EXPECT_EQ(RunState.inputstring, "a");
    EXPECT_EQ(RunState.lastcharpressed, "\r");
    ScriptChars("\xC3\xB1\xE2\x82\xAC"); // UTF-8 n with tilde and euro: Windows-1252 bytes
    EXPECT_EQ(RunState.inputstring, "a\xF1\x80");
    // Before each character the text is cut to its last 80.
    ScriptChars(std::string(100, 'x') + "yz");
    EXPECT_EQ(RunState.inputstring.size(), 81u);
    EXPECT_EQ(RunState.inputstring.substr(79), "yz");
}

TEST_F(DisplayTest, MouseButtonsSetTheButtonAndItsState) {
    ScriptMouseDown(2);
    EXPECT_EQ(RunState.mousebutton, 2);
    EXPECT_EQ(RunState.button_state[1], 3);
    ScriptMouseUp(2);
    EXPECT_EQ(RunState.mousebutton, 0);
    EXPECT_EQ(RunState.button_state[1], 1);
    ScriptMouseDown(4); // no such button
    EXPECT_EQ(RunState.mousebutton, 0);
}

TEST_F(DisplayTest, PlatformEventsReachTheSameHandlers) {
    Open();
    PostKeyEvent("Left", true);
    PostKeyEvent("Return", true);
    PostTextInput("h\xC3\xA9");
    PostMouseButton(3, true);
    PostKeyEvent("Left", false);
    ProcessMessages();
    EXPECT_EQ(RunState.key_state[37], 1);
    EXPECT_EQ(RunState.key_state[13], 3);
    EXPECT_EQ(RunState.lastkeypressed, 13);
    EXPECT_EQ(RunState.inputstring, "h\xE9"); // Enter typed 13 first, not appended
    EXPECT_EQ(RunState.mousebutton, 3);
    EXPECT_EQ(RunState.button_state[2], 3);
    PostKeyEvent("Backspace", true);
    PostCloseRequest();
    ProcessMessages();
    EXPECT_EQ(RunState.inputstring, "h");
    EXPECT_EQ(RunState.lastkeypressed, 27);
    EXPECT_TRUE(DisplayOpen());
}

TEST_F(DisplayTest, TheDirectKeyQueryKeepsAPressUntilAsked) {
    Callbacks.KeyDown(16, 160);
    EXPECT_TRUE(AsyncKeyState(16));
    EXPECT_TRUE(AsyncKeyState(160));
    EXPECT_FALSE(AsyncKeyState(161));
    EXPECT_TRUE(AsyncKeyState(16)); // still down
    Callbacks.KeyUp(16, 160);
    EXPECT_FALSE(AsyncKeyState(16));
    ScriptKey(65); // pressed and released between two queries
    EXPECT_TRUE(AsyncKeyState(65));
    EXPECT_FALSE(AsyncKeyState(65));
    ScriptMouseDown(1);
    EXPECT_TRUE(AsyncKeyState(1));
    EXPECT_FALSE(AsyncKeyState(0));
    EXPECT_FALSE(AsyncKeyState(256));
}

TEST_F(DisplayTest, TheJoystickIsScriptedOrAbsentWhenHeadless) {
    TJoystickState joy;
    EXPECT_FALSE(ReadJoystick(joy));
    ScriptJoystick(0, 65535, 5);
    ASSERT_TRUE(ReadJoystick(joy));
    EXPECT_EQ(joy.x, 0);
    EXPECT_EQ(joy.y, 65535);
    EXPECT_EQ(joy.buttons, 5);
    ScriptJoystick(-5, 70000, 0xFF); // held to the axis range and four buttons
    ASSERT_TRUE(ReadJoystick(joy));
    EXPECT_EQ(joy.x, 0);
    EXPECT_EQ(joy.y, 65535);
    EXPECT_EQ(joy.buttons, 15);
}
