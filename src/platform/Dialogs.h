// Dialogs: message boxes, questions, error dialogs and input boxes.
//
// Two backends share this interface. The screen backend shows real SDL message boxes (and a
// small input window). The recording backend, used by headless runs and tests, answers at once
// from a queue of scripted answers (or the default of each kind) and records every dialog.
//
// Texts are the game's 8-bit strings (Windows-1252) with line breaks as "\r"; callers that
// turn "#" into line breaks do so before calling. The backends convert at their edge.
#pragma once

#include <string>
#include <vector>

enum class DialogKind { Message, Question, Error, Input, Highscore, Screen, Info };

// What the player answered. Text carries the typed text of input boxes and name entries.
enum class DialogAnswer { Ok, Yes, No, Abort, Ignore, Cancel, Text };

struct DialogRecord {
    DialogKind kind;
    std::string text;   // 8-bit, as shown
    std::string answer; // "ok", "yes", "no", "abort", "ignore", "cancel", or the typed text
};

const char* DialogKindName(DialogKind kind);
const char* DialogAnswerWord(DialogAnswer answer); // "ok", "yes", ...

// A plain message box with an OK button ("Aceptar").
void ShowMessageBox(const std::string& text);
// A yes/no question; true for yes.
bool AskQuestion(const std::string& text);
// The game-error dialog: true when the player chose Abort. A fatal error offers Abort only.
bool ShowErrorDialog(const std::string& text, bool fatal);
// An input box: true with value set when confirmed; false (value untouched) when cancelled.
bool ShowInputBox(const std::string& caption, const std::string& prompt, std::string& value);
// Windows that need no answer from the queue but are part of the record (screens, the game
// information window, the highscore table): the recording backend logs them; answer_text is
// what the record's answer field holds.
void RecordDialog(DialogKind kind, const std::string& text, const std::string& answer_text);
// The name entry of the highscore table: the recording backend takes a scripted "text" answer
// or the empty name.
std::string TakeScriptedText(bool& had_answer);

// The window that screen dialogs belong to (the platform's window handle), or nullptr.
void SetDialogParentWindow(void* window);
// The title of plain message boxes: "Runvessa" until a game is loaded, then the game's name
// (8-bit). Questions are titled "Confirmar", error dialogs "Error".
void SetApplicationTitle(const std::string& title);

// Backends.
void UseScreenDialogs();    // SDL message boxes
void UseRecordingDialogs(); // headless: scripted answers, every dialog recorded
bool RecordingDialogs();

// Recording backend state.
void QueueDialogAnswer(DialogAnswer answer, const std::string& text = std::string());
const std::vector<DialogRecord>& RecordedDialogs();
void ResetDialogs(); // recording backend, empty queue, empty record
