// StateDump: the state of a game as one JSON object, for headless runs and replay tests.
//
// The dump holds the run state (steps, room, speed, score, the pending room request), every
// instance of the list in list order (destroyed ones included) with its fields and variables,
// the global variables, the four views and background values of the room display, and every
// dialog shown so far. Game strings (Windows-1252) are written as UTF-8. Reals are written
// with 17 significant digits (%.17g), so that they read back as the same double; a real that
// is not finite is the string "inf", "-inf" or "nan". A game-code value is a number when it is
// a real and a string when it is a string.
#pragma once

#include <cstdint>
#include <string>

// The dump of a game that ran: steps run, running, "startup_error": null, then the world.
std::string GameStateDump(int64_t steps);
// The dump of a start that failed: steps 0, running false, the first line of the message as
// "startup_error", and the dialogs shown while loading.
std::string StartupFailureDump(const std::string& message);

// The first line of a message (up to the first carriage return or line feed).
std::string FirstLine(const std::string& message);

// Writes a dump to a file (through a temporary file, so a half dump never stands there).
bool WriteStateDump(const std::string& path, const std::string& dump, std::string* error);
