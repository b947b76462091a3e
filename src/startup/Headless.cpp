/*
 * Runs the game with a script of timed events and writes what came out of it. RunProgram chooses
 * the platform, sets the seed and has DriveRun fill the shared Run and hook two callbacks into
 * GameLoop.driver before the game starts. From then on the loop has control: DeliverEventsUpTo
 * takes due events from Run, and WriteOutputs saves the requested files. A failed write is noted
 * in Run and reaches the caller through the exit status.
 */
#include "startup/Headless.h"

#include <algorithm>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Joystick.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"
#include "presentation/Callbacks.h"
#include "presentation/Display.h"
#include "startup/RunnerUnit.h"
#include "world/GameLoop.h"
#include "world/RunState.h"
#include "world/StateDump.h"

namespace {

// QueueAnswer searches this table for the script's word, so an answer left out of it would be
// dropped without a message.
const DialogAnswer kAnswers[] = {DialogAnswer::Ok,    DialogAnswer::Yes,    DialogAnswer::No,
                                 DialogAnswer::Abort, DialogAnswer::Ignore, DialogAnswer::Cancel,
                                 DialogAnswer::Text};

// The run being driven: the script with the position of the next event to deliver, the
// output files and whether writing them failed.
struct THeadlessRun {
    std::vector<TScriptEvent> script;
    size_t next_event = 0;
    std::string dump_file;
    std::string screenshot_file;
    bool output_failed = false;
};
THeadlessRun Run;

// The script holds UTF-8, so the text is converted to code page 1252 on its way to the dialog
// queue.
void QueueAnswer(const TScriptEvent& event) {
    for (DialogAnswer answer : kAnswers)
        if (event.word == DialogAnswerWord(answer))
            QueueDialogAnswer(answer, Utf8ToCp1252(event.text));
}

// Relies on the script being sorted by step. With events at steps 1, 1 and 4, a call for step 1
// delivers two, a call for 3 none and a call for 4 the last. The position moves on before the
// handler runs.
void DeliverEventsUpTo(int64_t step) {
    while (Run.next_event < Run.script.size() && Run.script[Run.next_event].step <= step)
        DeliverScriptEvent(Run.script[Run.next_event++]);
}

void ReportOutputFailure(const std::string& what, const std::string& file,
                         const std::string& reason) {
    std::fprintf(stderr, "runvessa: cannot write the %s %s: %s\n", what.c_str(), file.c_str(),
                 reason.c_str());
    Run.output_failed = true;
}

// An empty file name means that output was not asked for. Each output is tried on its own, so a
// failed dump does not cost the screenshot.
void WriteOutputs() {
    std::string error;
    if (!Run.dump_file.empty() &&
        !WriteStateDump(Run.dump_file, GameStateDump(GameLoop.steps), &error))
        ReportOutputFailure("state dump", Run.dump_file, error);
    if (!Run.screenshot_file.empty() && !SaveScreenshot(Run.screenshot_file, &error))
        ReportOutputFailure("screenshot", Run.screenshot_file, error);
}

// A run that could not start: the message on standard error and in the dump.
int NoGame(const std::string& message) {
    std::fprintf(stderr, "%s\n", ErrorLine(message).c_str());
    std::string error;
    if (!Run.dump_file.empty() &&
        !WriteStateDump(Run.dump_file, StartupFailureDump(message), &error))
        ReportOutputFailure("state dump", Run.dump_file, error);
    // The status is the same whether or not the dump could be written.
    return kExitNoGame;
}

} // namespace

// Has to run before StartUp, which can already show a message box.
void UseHeadlessPlatform() {
    UseHeadlessDisplay(true);
    UseRecordingDialogs();
    UseVirtualClock();
}

void DeliverScriptEvent(const TScriptEvent& event) {
    const int* a = event.args;
    switch (event.kind) {
    case ScriptEventKind::KeyDown:
        ScriptKeyDown(a[0]);
        break;
    case ScriptEventKind::KeyUp:
        ScriptKeyUp(a[0]);
        break;
    case ScriptEventKind::Key:
        ScriptKey(a[0]);
        break;
    case ScriptEventKind::Chars:
        ScriptChars(event.text);
        break;
    case ScriptEventKind::MouseMove:
        ScriptMouseMove(a[0], a[1]);
        break;
    case ScriptEventKind::MouseDown:
        ScriptMouseDown(a[0]);
        break;
    case ScriptEventKind::MouseUp:
        ScriptMouseUp(a[0]);
        break;
    case ScriptEventKind::Close:
        ScriptClose();
        break;
    case ScriptEventKind::Joystick:
        ScriptJoystick(a[0], a[1], a[2]);
        break;
    case ScriptEventKind::Answer:
        QueueAnswer(event);
        break;
    }
}

void DriveRun(const TCommandLine& options, std::vector<TScriptEvent> script) {
    // A fresh value drops the position and the failure flag of an earlier run in the same process.
    Run = THeadlessRun();
    // Steps 5, 2, 5 become 2, 5, 5, with the two events of step 5 still in the order given.
    std::stable_sort(script.begin(), script.end(),
                     [](const TScriptEvent& a, const TScriptEvent& b) { return a.step < b.step; });
    Run.script = std::move(script);
    Run.dump_file = options.dump_file;
    Run.screenshot_file = options.screenshot_file;
    TLoopDriver& driver = GameLoop.driver;
    driver.step_limit = options.steps;
    driver.before_step = DeliverEventsUpTo;
    driver.loop_ended = WriteOutputs;
    KeepPresentedFrames(!options.screenshot_file.empty());
}

int RunProgram(const TCommandLine& options, std::vector<TScriptEvent> script) {
    if (options.headless)
        UseHeadlessPlatform();
    else
        UseScreenDialogs();
    // The cast keeps the bits of a negative seed: -1 becomes 18446744073709551615.
    if (options.seed) SetFixedSeed(true, uint64_t(*options.seed));
    // Comes before StartUp because NoGame takes the dump file name from Run.
    DriveRun(options, std::move(script));
    if (!StartUp(options.game_args)) return NoGame(LoadInfo.message);
    if (!RunGame()) return NoGame(GameLoop.setup_error);
    // A game that ran but whose dump or screenshot could not be written still ends with status 1.
    return Run.output_failed ? kExitNoGame : kExitRan;
}

// Each line break character becomes its own blank, so a carriage return and line feed pair leaves
// two.
std::string ErrorLine(const std::string& message) {
    std::string line = Cp1252ToUtf8(message);
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}
