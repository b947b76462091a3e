/*
 * Builds the error text from the event and object recorded in RunState, and turns a reported error
 * into an abort or a dialog whose answer decides whether the game ends.
 */
#include "script/ErrorUnit.h"

#include "platform/Dialogs.h"
#include "resources/ObjectClass.h"
#include "startup/RunnerUnit.h"
#include "startup/SettingsUnit.h"
#include "world/GameLoop.h"
#include "world/RunState.h"

namespace {

// A number without an object gives an empty name, so reporting an error never dereferences null.
std::string ObjectName(int number) {
    const CObject* object = ObjectList.Get(number);
    return object ? object->name : std::string();
}

} // namespace

std::string GameErrorText(const std::string& message, bool fatal) {
    return std::string(fatal ? "FATAL ERROR:\rin " : "ERROR:\rin ") + RunState.current_event +
           " of object " + ObjectName(RunState.current_object) + "\r" + message;
}

void ShowGameError(const std::string& message, bool fatal) {
    if (!RunState.running) return;
    if (Settings.exclusive) {
        AbortGame();
        return;
    }
    if (ShowErrorDialog(GameErrorText(message, fatal), fatal)) AbortGame();
}
