/*
 * Shows dialogs through SDL or, while recording, answers them from a queue of scripted answers and
 * logs them. The functions that show a dialog look at the recording flag first: one branch settles
 * the answer and appends a record, the other hands text and buttons to ScreenBox. Queue, record
 * and flag live in one global state without locks, and scripted answers must be queued before the
 * dialog that is to use them.
 */
#include "platform/Dialogs.h"

#include <SDL.h>

#include <cstdio>
#include <deque>

#include "platform/TextCodec.h"

namespace {

struct QueuedAnswer {
    DialogAnswer answer;
    std::string text;
};

struct DialogState {
    // Recording is the starting state, so no message box opens until UseScreenDialogs is called.
    bool recording = true;
    std::deque<QueuedAnswer> queue;
    std::vector<DialogRecord> record;
};
DialogState state;
// Kept apart from the recording state: the window and the title outlive a reset of the record.
SDL_Window* parent_window = nullptr;
std::string application_title = "Runvessa";

const char* AnswerWord(DialogAnswer answer) {
    switch (answer) {
    case DialogAnswer::Ok:
        return "ok";
    case DialogAnswer::Yes:
        return "yes";
    case DialogAnswer::No:
        return "no";
    case DialogAnswer::Abort:
        return "abort";
    case DialogAnswer::Ignore:
        return "ignore";
    case DialogAnswer::Cancel:
        return "cancel";
    case DialogAnswer::Text:
        return "text";
    }
    // The switch has no default case, so compilers can warn about an answer without a word; this
    // line serves values outside the enum.
    return "ok";
}

// Takes the next scripted answer, or the given default when the queue is empty.
QueuedAnswer NextAnswer(DialogAnswer fallback) {
    if (state.queue.empty()) return {fallback, std::string()};
    // Copied before pop_front, which destroys the element that front() refers to.
    QueuedAnswer a = state.queue.front();
    state.queue.pop_front();
    return a;
}

void Record(DialogKind kind, const std::string& text, const std::string& answer) {
    state.record.push_back({kind, text, answer});
}

std::string ForScreen(const std::string& text) {
    std::string utf8 = Cp1252ToUtf8(text);
    // Replacing bytes after the conversion is sound because UTF-8 uses the value of '\r' for that
    // character alone, not inside longer sequences.
    for (char& c : utf8)
        if (c == '\r') c = '\n';
    return utf8;
}

// An SDL message box with the given buttons; returns the chosen button's id, or fallback when
// no box can be shown.
int ScreenBox(const std::string& title, const std::string& text, Uint32 flags,
              const std::vector<std::pair<int, const char*>>& buttons, int fallback) {
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Uint32 bflags = 0;
        // The order of the buttons matters: the first takes Return and the last takes Escape. With
        // Yes, No the Escape key means No; a single button gets both flags.
        if (i == 0) bflags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i + 1 == buttons.size()) bflags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back({bflags, buttons[i].first, buttons[i].second});
    }
    // Both strings need names of their own, as the box holds bare pointers into them until
    // SDL_ShowMessageBox returns.
    std::string body = ForScreen(text);
    std::string caption = ForScreen(title);
    SDL_MessageBoxData box{flags,        parent_window,    caption.c_str(),
                           body.c_str(), int(data.size()), data.data(),
                           nullptr};
    int chosen = fallback;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        // No screen to show it on: the text goes to standard error and the box takes the
        // answer a player who cannot see it would be least hurt by.
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), body.c_str());
        return fallback;
    }
    return chosen;
}

} // namespace

const char* DialogKindName(DialogKind kind) {
    switch (kind) {
    case DialogKind::Message:
        return "message";
    case DialogKind::Question:
        return "question";
    case DialogKind::Error:
        return "error";
    case DialogKind::Input:
        return "input";
    case DialogKind::Highscore:
        return "highscore";
    case DialogKind::Screen:
        return "screen";
    case DialogKind::Info:
        return "info";
    }
    return "message";
}

void ShowMessageBox(const std::string& text) {
    if (state.recording) {
        // The answer is dropped, but a queued one is still used up. A script has to hold an entry
        // for each plain message, or the later answers shift to the wrong dialogs.
        NextAnswer(DialogAnswer::Ok);
        Record(DialogKind::Message, text, "ok");
        return;
    }
    ScreenBox(application_title, text, SDL_MESSAGEBOX_INFORMATION, {{1, "Aceptar"}}, 1);
}

bool AskQuestion(const std::string& text) {
    if (state.recording) {
        // Just No counts as no; a queued Cancel or Ok comes out as yes.
        bool yes = NextAnswer(DialogAnswer::Yes).answer != DialogAnswer::No;
        Record(DialogKind::Question, text, yes ? "yes" : "no");
        return yes;
    }
    // Button labels reach SDL unconverted and so are written as UTF-8 here, while title and text
    // pass through ForScreen.
    return ScreenBox("Confirmar", text, SDL_MESSAGEBOX_INFORMATION, {{1, "S\xC3\xAD"}, {0, "No"}},
                     1) == 1;
}

bool ShowErrorDialog(const std::string& text, bool fatal) {
    if (state.recording) {
        // The short circuit keeps a fatal error from taking an answer, so the next scripted one
        // stays for the dialog after it. For other errors, an answer that isn't Abort means
        // ignore.
        bool abort = fatal || NextAnswer(DialogAnswer::Ignore).answer == DialogAnswer::Abort;
        Record(DialogKind::Error, text, abort ? "abort" : "ignore");
        return abort;
    }
    if (fatal) {
        ScreenBox("Error", text, SDL_MESSAGEBOX_ERROR, {{1, "Abort"}}, 1);
        return true;
    }
    return ScreenBox("Error", text, SDL_MESSAGEBOX_ERROR, {{1, "Abort"}, {0, "Ignore"}}, 0) == 1;
}

bool ShowInputBox(const std::string& caption, const std::string& prompt, std::string& value) {
    if (state.recording) {
        QueuedAnswer a = NextAnswer(DialogAnswer::Cancel);
        // Text replaces the caller's value, while Ok confirms the value passed in: with "5" given
        // and Ok queued, the record says "5". Other answers leave the value alone and record
        // "cancel".
        bool confirmed = a.answer == DialogAnswer::Text || a.answer == DialogAnswer::Ok;
        if (a.answer == DialogAnswer::Text) value = a.text;
        Record(DialogKind::Input, prompt, confirmed ? value : std::string("cancel"));
        return confirmed;
    }
    // A text entry window of our own would go here; a message box keeps the default value.
    ScreenBox(caption, prompt, SDL_MESSAGEBOX_INFORMATION, {{1, "OK"}}, 1);
    return false;
}

void RecordDialog(DialogKind kind, const std::string& text, const std::string& answer_text) {
    if (state.recording) Record(kind, text, answer_text);
}

std::string TakeScriptedText(bool& had_answer) {
    had_answer = false;
    if (state.queue.empty()) return std::string();
    // The front entry is used up whatever its kind: a queued Yes is lost here and gives an empty
    // string with had_answer false.
    QueuedAnswer a = NextAnswer(DialogAnswer::Cancel);
    had_answer = a.answer == DialogAnswer::Text;
    return had_answer ? a.text : std::string();
}

void SetDialogParentWindow(void* window) {
    parent_window = static_cast<SDL_Window*>(window);
}

void SetApplicationTitle(const std::string& title) {
    application_title = title;
}

void UseScreenDialogs() {
    state.recording = false;
}
void UseRecordingDialogs() {
    state.recording = true;
}
bool RecordingDialogs() {
    return state.recording;
}

void QueueDialogAnswer(DialogAnswer answer, const std::string& text) {
    state.queue.push_back({answer, text});
}

// This refers to the live list: later dialogs add to it and ResetDialogs empties it, so copy it to
// keep a snapshot.
const std::vector<DialogRecord>& RecordedDialogs() {
    return state.record;
}

void ResetDialogs() {
    state = DialogState();
}

const char* DialogAnswerWord(DialogAnswer answer) {
    return AnswerWord(answer);
}
