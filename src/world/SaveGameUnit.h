// SaveGameUnit: saved games, a snapshot of the running room in one binary file.
//
// The file, in the stream primitives of CStream: int 320, the instance list, the global
// variables, score, showscore, the room's run state (number, name, cell size, size in cells,
// speed), the background (colours, kind, mode, scroll speeds and offsets, picture size), the
// five runner keys, view_used and the four views. Key, mouse and typed-text state, fps, the
// continuous flags, transitions, sounds and the collision index are not stored.
//
// Reading is all or nothing: the whole file is read and checked into detached copies first,
// and only a file that reads completely replaces the running game. A file that ends early,
// holds counts it cannot hold, names objects or a room that the game lacks, or carries another
// version of an inner record is refused with a message box (none in exclusive mode), and the
// game goes on as it was.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t kSavedGameVersion = 320;
// Larger files are no saved games of this runner: they are neither read into memory nor
// written.
constexpr int64_t kMaxSavedGameBytes = int64_t(64) << 20;

// Writes the running game to path (through a temporary file, so an old save survives a failed
// write). A file that cannot be written, or that would be larger than kMaxSavedGameBytes,
// shows "Cannot save the game: " and the reason (unless exclusive) and answers false; the old
// file stays and the game goes on either way.
bool WriteSavedGame(const std::string& path);

// Replaces the running game by the one saved in path. A missing file does nothing (false). A
// wrong version shows "Cannot load game saved with other version." (unless exclusive); a
// damaged file shows a message of its own; neither changes anything. After a load the room
// display is set up again for the saved room, the saved views replace the room's and the first
// frame is drawn. No Creation or Destroy events run and room_request is not touched.
bool ReadSavedGame(const std::string& path);
