// Files: every access to companion files goes through here.
//
// Names that come from a game were written on Windows: "\" separates folders and the letter
// case may differ from the file on disk. ResolvePath turns such a name into the path of the
// file that exists (backslashes become slashes; where the exact name is missing, each path
// component is matched without regard to ASCII case, when exactly one entry matches). A name
// with no match keeps its own spelling, so new files get the name the game gave. A file of
// the same name in the folder's fallback folder (below) comes first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string ResolvePath(const std::string& name);
bool FileExists(const std::string& name);      // a regular file (after resolving)
bool DirectoryExists(const std::string& name); // a folder (after resolving)
bool PathExists(const std::string& name);      // anything of that name (after resolving)
// A regular file that this process may run (after resolving).
bool FileExecutable(const std::string& name);
// The size in bytes of a regular file (after resolving); -1 when there is none.
int64_t FileSize(const std::string& name);
bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& out);
// Writes to a temporary file beside the target, then renames it over the target. The target
// is ResolveWritePath(name), so an unwritable folder's files go to its fallback folder.
bool WriteFileAtomic(const std::string& name, const std::vector<uint8_t>& data,
                     std::string* error = nullptr);

// The fallback folder of a folder that cannot be written.
//
// A game installed where its files cannot be written (a read-only install, a disc image) must
// not lose what it writes. Such a folder gets a fallback folder
//   $XDG_DATA_HOME/runvessa/<folder name>-<16 hex digits>/    (default ~/.local/share)
// named after the folder and a hash of its real path, so two folders never share one. Files
// written for the folder go there, and ResolvePath looks there first, so the folder and its
// fallback read as one folder: a file in the fallback folder hides the folder's own file of
// that name.
//
// Whether files can be created in folder. Root is refused a folder without any write
// permission bit, as every other user is, so that a read-only install stays as it was
// whoever runs the game.
bool FolderWritable(const std::string& folder);
// The fallback folder of folder, ending with "/", whether it exists yet or not; empty when
// folder does not exist or no home folder is known.
std::string FallbackFolder(const std::string& folder);
// Where a file written under name goes: the fallback copy when there is one, else the
// resolved path when its folder can be written, else the fallback folder (created now).
std::string ResolveWritePath(const std::string& name);
// A regular file of the folder (or of its fallback) removed, renamed or copied; false on any
// failure. A file that exists only in an unwritable folder cannot be removed or renamed. A
// rename never replaces an existing file; a copy replaces a regular file only. A rename keeps
// the file in the folder (fallback or not) that holds it.
bool RemoveFile(const std::string& name);
bool RenameFile(const std::string& from, const std::string& to);
bool CopyFile(const std::string& from, const std::string& to);
// Creates folder and the folders above it (mode 0700 for new ones).
bool MakeFolders(const std::string& folder);
// path taken from the current folder when it is relative: the same file for a program that
// starts in another folder.
std::string AbsolutePath(const std::string& path);

// Folder of the running program, ending with "/", and the program's base name without
// extension ("runvessa").
std::string ProgramFolder();
std::string ProgramBaseName();
// For tests and tools: pretend the program lives at path.
void SetProgramPath(const std::string& path);

// Pieces of a path in the game's own terms (either separator counts).
std::string ExtractFileName(const std::string& path); // "C:\G\Demo.vlk" -> "Demo.vlk"
std::string ExtractFileDir(const std::string& path);  // with its trailing separator, or ""
std::string ChangeFileExt(const std::string& path, const std::string& ext);
std::string ExtractFileExt(const std::string& path); // ".vlk", or ""
