// Input scripts: scripted input for headless runs and tests.
//
// One event a line, "STEP EVENT ARGUMENTS"; blank lines and lines whose first non-blank
// character is ";" are ignored. Events for step S are delivered, in file order, while the
// message queue runs before step S.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ScriptEventKind {
    KeyDown,
    KeyUp,
    Key,
    Chars,
    MouseMove,
    MouseDown,
    MouseUp,
    Close,
    Joystick,
    Answer
};

struct TScriptEvent {
    int64_t step = 0;
    ScriptEventKind kind = ScriptEventKind::Key;
    int args[3] = {0, 0, 0}; // CODE / X Y / BUTTON / X Y BUTTONS
    std::string word;        // answer: ok, yes, no, abort, ignore, cancel, text
    std::string text;        // chars: the text (UTF-8 as written); answer text: the text
};

// Parses a whole script. False with error = "FILE:LINE: what is wrong" on a malformed line.
bool ParseInputScript(const std::string& text, const std::string& file_name,
                      std::vector<TScriptEvent>& out, std::string& error);
bool LoadInputScript(const std::string& path, std::vector<TScriptEvent>& out, std::string& error);
