// FunctionFileUnit: the file functions of game code.
//
// Game code reads and writes one text file at a time in the data folder, tests, deletes,
// renames and copies files there, reads and writes the persisted values (IOUnit) and starts
// programs. The open file and its state (closed, reading, writing) outlive a game: only
// another open, file_close or the end of the program close it.
//
// Names are relative to the data folder. The functions that create, change, delete or run
// files refuse a name holding "\" or "/", and the names "." and "..", which would leave the
// folder as well, and act on regular files only. Programs are started directly, never through
// a shell: the data folder's program with the arguments split as a Windows command line is
// split, in the data folder. shellexecute opens a document with the desktop's opener
// (xdg-open); a program it runs as execute does, without waiting.
#pragma once

// Registers the 20 functions in their order (read, write, the text file, the file
// operations, execute, shellexecute).
void RegisterFileFunctions();
// Closes the open file: the state of a new program.
void ResetFileFunctions();
