// ErrorUnit: the one reporter of errors in the game.
//
// Errors in game code and in the operations it calls are shown to the game's author in an
// error dialog naming the event and the object whose actions were running:
//   "ERROR:\rin " + current_event + " of object " + object name + "\r" + message
// ("FATAL ERROR:\rin " for a fatal error). The player chooses Abort, which ends the game after
// the current step, or Ignore, which goes on; a fatal error offers Abort only. Nothing is
// shown while no game runs, and in exclusive mode the game ends without a dialog.
#pragma once

#include <string>

// The dialog text for message, as ShowGameError shows it.
std::string GameErrorText(const std::string& message, bool fatal);
void ShowGameError(const std::string& message, bool fatal);
