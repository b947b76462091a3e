// Files: every access to companion files goes through here.
//
// Names that come from a game were written on Windows: "\" separates folders and the letter
// case may differ from the file on disk. ResolvePath turns such a name into the path of the
// file that exists (backslashes become slashes; where the exact name is missing, each path
// component is matched without regard to ASCII case, when exactly one entry matches). A name
// with no match keeps its own spelling, so new files get the name the game gave.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string ResolvePath(const std::string& name);
bool FileExists(const std::string& name);       // a regular file (after resolving)
bool DirectoryExists(const std::string& name);  // a folder (after resolving)
bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& out);
// Writes to a temporary file beside the target, then renames it over the target.
bool WriteFileAtomic(const std::string& name, const std::vector<uint8_t>& data,
                     std::string* error = nullptr);

// Folder of the running program, ending with "/", and the program's base name without
// extension ("runvessa").
std::string ProgramFolder();
std::string ProgramBaseName();
// For tests and tools: pretend the program lives at path.
void SetProgramPath(const std::string& path);

// Pieces of a path in the game's own terms (either separator counts).
std::string ExtractFileName(const std::string& path);  // "C:\G\Demo.vlk" -> "Demo.vlk"
std::string ExtractFileDir(const std::string& path);   // with its trailing separator, or ""
std::string ChangeFileExt(const std::string& path, const std::string& ext);
std::string ExtractFileExt(const std::string& path);  // ".vlk", or ""
