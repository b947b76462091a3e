/*
 * Gives game code its functions for one open text file, for managing files and for starting
 * programs. Each handler takes its arguments from a, leaves a result in r and is reached through
 * the table at the end, which RegisterFileFunctions hands over. File names are put behind
 * DataFolder, and the calls that change files or start programs first refuse names that lead out
 * of it. The text functions share a single OpenFile, so an open call must come before reads or
 * writes, and opening another file closes the previous one. Failures are reported through
 * ShowGameError.
 */
#include "functions/FunctionFileUnit.h"

#include <cstdio>
#include <string>
#include <vector>

#include "functions/IOUnit.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "script/ErrorUnit.h"
#include "script/FunctionUnit.h"
#include "startup/RunnerUnit.h"

namespace {

const char* const kNotReading = "File not opened for reading.";
// file_eof has its own wording, so this text stays apart from kNotReading.
const char* const kNotReadingEof = "File is not opened for reading.";
const char* const kNotWriting = "File not opened for writing.";
const char* const kWriteFailed = "Error writing file.";
const char* const kOtherFolderWrite =
    "You cannot write files in other folders than the game folder.";
const char* const kOtherFolderDelete =
    "You cannot delete files in other folders than the game folder.";
const char* const kOtherFolderRename =
    "You cannot rename files in other folders than the game folder.";
const char* const kOtherFolderCopy = "You cannot copy files in other folders than the game folder.";
const char* const kOtherFolderExecute =
    "You cannot execute programs in other folders than the game folder.";
// Files are opened in binary mode, so these two bytes reach the file exactly as written.
const char* const kLineEnd = "\r\n";
const char* const kOpener = "xdg-open";

enum class TFileMode { Closed, Reading, Writing };

// Invariant: mode is Reading or Writing only while file is non-null. FileFor relies on this when
// it tests the mode alone.
struct RFileState {
    std::FILE* file = nullptr;
    TFileMode mode = TFileMode::Closed;
};
RFileState OpenFile;

void Error(const std::string& message) {
    ShowGameError(message, false);
}

// --- names ---------------------------------------------------------------------------------

bool HasSeparator(const std::string& text) {
    // Both slashes count, so a Windows-style path such as "sub\a.txt" is caught as well as
    // "sub/a.txt".
    return text.find_first_of("\\/") != std::string::npos;
}

// A name that reaches outside the data folder: with a separator, or "." or "..".
bool LeavesFolder(const std::string& name) {
    // Without a separator only the exact names "." and ".." point to a folder by themselves;
    // "save..txt" is an ordinary name and passes.
    return HasSeparator(name) || name == "." || name == "..";
}

// Nothing is put between the parts, so DataFolder must already end in a separator.
std::string InFolder(const std::string& name) {
    return DataFolder + name;
}

// --- the open file -------------------------------------------------------------------------

void CloseFile() {
    if (OpenFile.file) std::fclose(OpenFile.file);
    // Resetting the whole record drops the closed pointer along with the mode, so a second call
    // finds nothing to close.
    OpenFile = RFileState();
}

// The caller must have called CloseFile, because the old pointer is overwritten. If fopen fails,
// mode stays Closed and nothing is reported here.
void Open(const std::string& path, const char* how, TFileMode mode) {
    OpenFile.file = std::fopen(path.c_str(), how);
    if (OpenFile.file) OpenFile.mode = mode;
}

// The open file when it is open in mode; otherwise the message is reported and nullptr.
std::FILE* FileFor(TFileMode mode, const char* message) {
    if (OpenFile.mode == mode) return OpenFile.file;
    Error(message);
    return nullptr;
}

// Writes text to the file open for writing, at once.
void Put(std::FILE* file, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), file);
    // Flushing after each write makes a failure, such as a full disk, show up in the call that
    // caused it. The stream's error flag stays set, so later writes to the same file report it
    // again.
    if (std::fflush(file) != 0 || std::ferror(file)) Error(kWriteFailed);
}

void WriteText(const std::string& text) {
    if (std::FILE* file = FileFor(TFileMode::Writing, kNotWriting)) Put(file, text);
}

// --- read and write ------------------------------------------------------------------------

void FnRead(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    r = ReadValue(ArgInt(a[0]));
}

void FnWrite(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    WriteValue(ArgInt(a[0]), a[1]);
}

// --- the text file -------------------------------------------------------------------------

void FnFileOpenRead(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    CloseFile();
    std::string path = InFolder(ArgString(a[0]));
    // A missing file gives no message here; the mode stays Closed and the first read reports it.
    // The "e" closes the descriptor in programs started later, so they don't inherit it.
    if (FileExists(path)) Open(ResolvePath(path), "rbe", TFileMode::Reading);
}

void FnFileOpenWrite(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    CloseFile();
    const std::string& name = ArgString(a[0]);
    // The previous file is already closed by now, so a refused name also leaves nothing open.
    if (LeavesFolder(name)) return Error(kOtherFolderWrite);
    std::string path = ResolveWritePath(InFolder(name));
    // Opens an existing file, which "w" empties, or a path not yet taken. Something that exists
    // but isn't a file is left alone and gets the message below.
    if (FileExists(path) || !PathExists(path)) Open(path, "wbe", TFileMode::Writing);
    if (OpenFile.mode != TFileMode::Writing) Error("Cannot open file " + name + " for writing.");
}

void FnFileClose(CInstance*, CInstance*, RValue&, const RValue*, int) {
    CloseFile();
}

// One value line: kind, one character (the blank), then a real or the rest of the line.
bool ReadValueLine(CTextReader& reader, RValue& r) {
    int32_t kind = 0;
    char blank = 0;
    if (!reader.ReadInt(kind)) return false;
    // The kind is set before the value is read, so a line that breaks off later still leaves it in
    // r.
    r.kind = kind == int32_t(ValueKind::String) ? ValueKind::String : ValueKind::Real;
    if (!reader.ReadChar(blank)) return false;
    if (kind == int32_t(ValueKind::Real)) return reader.ReadReal(r.real) && reader.SkipLine();
    if (kind == int32_t(ValueKind::String))
        return reader.ReadRestOfLine(r.str) && reader.SkipLine();
    return true; // another kind: the real 0, the rest of the line left alone
}

void FnFileRead(CInstance*, CInstance*, RValue& r, const RValue*, int) {
    std::FILE* file = FileFor(TFileMode::Reading, kNotReading);
    if (!file) return;
    // A reader lives for one call only, so the position between calls is kept by the FILE itself.
    CTextReader reader(file);
    if (!ReadValueLine(reader, r)) Error("Error reading value.");
}

void FnFileWrite(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    std::FILE* file = FileFor(TFileMode::Writing, kNotWriting);
    if (!file) return;
    const RValue& v = a[0];
    // Writes the layout that ReadValueLine expects: kind number, one blank, value, line end.
    Put(file, std::to_string(int(v.kind)) + " " + (v.IsString() ? v.str : RealToFileText(v.real)) +
                  kLineEnd);
}

void FnFileReadString(CInstance*, CInstance*, RValue& r, const RValue*, int) {
    std::FILE* file = FileFor(TFileMode::Reading, kNotReading);
    if (!file) return;
    std::string text;
    bool ok = CTextReader(file).ReadRestOfLine(text);
    // The result is set before the error test, so a failed read still returns the text it got;
    // file_read_real leaves r untouched instead. The line isn't skipped here, as file_read does;
    // that takes file_readln.
    SetString(r, text);
    if (!ok) Error("Error reading string.");
}

void FnFileReadReal(CInstance*, CInstance*, RValue& r, const RValue*, int) {
    std::FILE* file = FileFor(TFileMode::Reading, kNotReading);
    if (!file) return;
    double value = 0;
    if (CTextReader(file).ReadReal(value))
        SetReal(r, value);
    else
        Error("Error reading read.");
}

void FnFileReadln(CInstance*, CInstance*, RValue&, const RValue*, int) {
    std::FILE* file = FileFor(TFileMode::Reading, kNotReading);
    if (file && !CTextReader(file).SkipLine()) Error("Error reading line.");
}

void FnFileEof(CInstance*, CInstance*, RValue& r, const RValue*, int) {
    if (std::FILE* file = FileFor(TFileMode::Reading, kNotReadingEof))
        SetBool(r, CTextReader(file).AtEnd());
}

void FnFileWriteString(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    WriteText(ArgString(a[0]));
}

void FnFileWriteReal(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    WriteText(RealToFileText(ArgReal(a[0])));
}

void FnFileWriteln(CInstance*, CInstance*, RValue&, const RValue*, int) {
    WriteText(kLineEnd);
}

// --- file operations -----------------------------------------------------------------------

void FnFileExists(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    SetBool(r, FileExists(InFolder(ArgString(a[0]))));
}

void FnFileDelete(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    const std::string& name = ArgString(a[0]);
    if (LeavesFolder(name)) return Error(kOtherFolderDelete);
    RemoveFile(InFolder(name));
}

void FnFileRename(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    const std::string& from = ArgString(a[0]);
    const std::string& to = ArgString(a[1]);
    // Both names are tested before anything is touched, so one bad name stops the whole call.
    if (LeavesFolder(from) || LeavesFolder(to)) return Error(kOtherFolderRename);
    RenameFile(InFolder(from), InFolder(to));
}

void FnFileCopy(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    const std::string& from = ArgString(a[0]);
    const std::string& to = ArgString(a[1]);
    if (LeavesFolder(from) || LeavesFolder(to)) return Error(kOtherFolderCopy);
    CopyFile(InFolder(from), InFolder(to));
}

// --- programs ------------------------------------------------------------------------------

bool AnyLeavesFolder(const std::vector<std::string>& args) {
    // Only ".." needs a test, as the callers refuse separators in the raw text. It works on split
    // words because ".." may stand among other arguments, as in "-v ..".
    for (const std::string& arg : args)
        if (arg == "..") return true;
    return false;
}

// The data folder's program that a program text names, and the arguments it carries before
// the call's own: the whole text when it names a file, else, as Windows reads an unquoted
// path with blanks, the shortest part before a blank that names one, the rest being arguments.
bool FindProgram(const std::string& program, std::string& path, std::vector<std::string>& args) {
    if (FileExists(InFolder(program))) {
        path = ResolvePath(InFolder(program));
        return true;
    }
    // Tries ever longer parts. For "my tool.exe -v fast", "my" is no file but "my tool.exe" is, so
    // the arguments become "-v" and "fast".
    for (size_t end = program.find(' '); end != std::string::npos;
         end = program.find(' ', end + 1)) {
        std::string name = program.substr(0, end);
        // A leading blank gives an empty name, which would stand for the data folder itself.
        if (name.empty() || !FileExists(InFolder(name))) continue;
        path = ResolvePath(InFolder(name));
        args = SplitCommandLine(program.substr(end + 1));
        return true;
    }
    return false;
}

void Start(const std::string& shown_name, const std::string& path,
           const std::vector<std::string>& args, bool search_path, bool wait) {
    TProcessId id = StartProcess(path, args, ResolvePath(DataFolder), search_path);
    if (id == 0) return Error("Cannot execute " + shown_name + ".");
    // PumpEvents is handed to the wait so that window events can be handled while the program
    // runs.
    if (wait) WaitForProcess(id, PumpEvents);
}

void FnExecute(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    const std::string& program = ArgString(a[0]);
    const std::string& arguments = ArgString(a[1]);
    if (LeavesFolder(program) || HasSeparator(arguments)) return Error(kOtherFolderExecute);
    std::string path;
    std::vector<std::string> args;
    bool found = FindProgram(program, path, args);
    std::vector<std::string> own = SplitCommandLine(arguments);
    args.insert(args.end(), own.begin(), own.end());
    // Tested on the joined list, so words split off the program text are covered too. It comes
    // before the test of found, so a refused argument is reported even when the program is
    // missing.
    if (AnyLeavesFolder(args)) return Error(kOtherFolderExecute);
    if (!found) return Error("Cannot execute " + program + ".");
    Start(program, path, args, false, ArgInt(a[2]) > 0);
}

void FnShellExecute(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    const std::string& file = ArgString(a[0]);
    const std::string& parameters = ArgString(a[1]);
    std::vector<std::string> args = SplitCommandLine(parameters);
    if (LeavesFolder(file) || HasSeparator(parameters) || AnyLeavesFolder(args))
        return Error(kOtherFolderExecute);
    std::string path = InFolder(file);
    if (!FileExists(path)) return Error("Cannot execute " + file + ".");
    // A program runs with the parameters; a document goes to the desktop's opener, which
    // takes the document alone.
    if (FileExecutable(path)) return Start(file, ResolvePath(path), args, false, false);
    // The opener is a bare command name, hence the path search. The document's path is made
    // absolute because the process starts in DataFolder, where a relative "game/help.html" would
    // be looked up below "game/" again. Errors still name the document.
    Start(file, kOpener, {AbsolutePath(ResolvePath(path))}, true, false);
}

// The number is the argument count. Handlers index a without checking it, so it must cover the
// highest index used: execute reads a[2] and needs 3.
constexpr RFunctionDef kFileFunctions[] = {
    {"read", FnRead, 1},
    {"write", FnWrite, 2},
    {"file_open_read", FnFileOpenRead, 1},
    {"file_open_write", FnFileOpenWrite, 1},
    {"file_close", FnFileClose, 0},
    {"file_read", FnFileRead, 0},
    {"file_write", FnFileWrite, 1},
    {"file_read_string", FnFileReadString, 0},
    {"file_read_real", FnFileReadReal, 0},
    {"file_readln", FnFileReadln, 0},
    {"file_eof", FnFileEof, 0},
    {"file_write_string", FnFileWriteString, 1},
    {"file_write_real", FnFileWriteReal, 1},
    {"file_writeln", FnFileWriteln, 0},
    {"file_exists", FnFileExists, 1},
    {"file_delete", FnFileDelete, 1},
    {"file_rename", FnFileRename, 2},
    {"file_copy", FnFileCopy, 2},
    {"execute", FnExecute, 3},
    {"shellexecute", FnShellExecute, 2},
};

} // namespace

void RegisterFileFunctions() {
    RegisterFunctions(kFileFunctions);
}

// Closes a file that game code left open; the registered functions stay as they are.
void ResetFileFunctions() {
    CloseFile();
}
