/*
 * Finds, reads and changes files whose names may hold backslashes or the wrong letter case, and
 * sends writes to a folder of the user's own when the file's folder can't be written. A name first
 * goes through ResolveOnDisk, which settles its spelling; FallbackCopy then looks for a copy in
 * the fallback folder, and such a copy wins for reading and writing alike. New contents go through
 * ReplaceFile, which swaps them in with one rename. Folder strings keep their trailing slash,
 * because paths are joined here by plain concatenation.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

struct FilesState {
    std::string program_path; // set by SetProgramPath; else /proc/self/exe
};
FilesState state;

std::string Slashed(const std::string& name) {
    std::string s = name;
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

bool Exists(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link whose target is gone counts as missing.
    return ::stat(path.c_str(), &st) == 0;
}

// The single entry of folder whose name equals component without regard to ASCII case.
bool MatchComponent(const std::string& folder, const std::string& component, std::string& out) {
    // An empty folder stands for the current one, since relative paths begin with an empty prefix.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    int matches = 0;
    while (dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, component.c_str()) == 0) {
            out = entry->d_name;
            ++matches;
        }
    }
    ::closedir(dir);
    // Two entries such as Map.txt and MAP.TXT are ambiguous and count as no match; out may be set
    // even then, so use it after true alone.
    return matches == 1;
}

// The path of name on disk, without looking at fallback folders.
std::string ResolveOnDisk(const std::string& name) {
    std::string path = Slashed(name);
    if (path.empty() || Exists(path)) return path;
    // Walks the path one component at a time, correcting each against the folder found so far.
    // With data/maps on disk, "Data\Maps\New.txt" becomes "data/", then "data/maps/", then
    // "data/maps/New.txt": a component without a match keeps its spelling, so names of new files
    // pass through.
    std::string resolved = path[0] == '/' ? "/" : "";
    size_t start = path[0] == '/' ? 1 : 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string component = path.substr(start, end - start);
        if (!component.empty()) {
            std::string candidate = resolved + component;
            std::string match;
            if (!Exists(candidate) && component != "." && component != ".." &&
                MatchComponent(resolved, component, match))
                candidate = resolved + match;
            resolved = candidate;
        }
        // A slash is added just where the input had one, so a trailing slash survives and none is
        // invented.
        if (end < path.size()) resolved += '/';
        start = end + 1;
    }
    return resolved;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// --- fallback folders ----------------------------------------------------------------------

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    // The user database stands in when HOME is unset or not absolute.
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir && user->pw_dir[0] == '/' ? user->pw_dir : "";
}

// $XDG_DATA_HOME/runvessa/ (only an absolute XDG_DATA_HOME counts), else
// ~/.local/share/runvessa/; empty without a home folder.
std::string FallbackRoot() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base = xdg && xdg[0] == '/' ? std::string(xdg) : std::string();
    if (base.empty()) {
        std::string home = HomeFolder();
        if (home.empty()) return "";
        base = home + "/.local/share";
    }
    if (base.back() != '/') base += '/';
    return base + "runvessa/";
}

bool InFallbackFolder(const std::string& path) {
    std::string root = FallbackRoot();
    // The root ends in a slash, which keeps a neighbour such as ".../runvessa2/" from passing this
    // prefix test.
    return !root.empty() && path.compare(0, root.size(), root) == 0;
}

// FNV-1a, 64 bits.
uint64_t HashText(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    // The loop takes unsigned bytes: a signed char above 0x7F would spread its sign into the high
    // bits and give another hash, and so another folder name.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// A folder name of plain characters: letters, digits, '.', '-' and '_' stay, others become '_'.
std::string PlainName(const std::string& name) {
    // The name is empty when the folder is "/", which has nothing after its last slash.
    // Replacement goes by bytes, so a two-byte UTF-8 letter turns into "__".
    std::string plain = name.empty() ? "root" : name;
    for (char& c : plain) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == '_';
        if (!keep) c = '_';
    }
    return plain;
}

// The entry of folder named name: exactly, else the single match without regard to case.
std::string EntryIn(const std::string& folder, const std::string& name) {
    std::string match;
    if (Exists(folder + name) || !MatchComponent(folder, name, match)) return name;
    return match;
}

// The fallback folder's copy of the file at path, or "".
std::string FallbackCopy(const std::string& path) {
    std::string name = ExtractFileName(path);
    if (name.empty() || name == "." || name == "..") return "";
    std::string root = FallbackRoot();
    // Without a fallback root no copy can exist, so the common case ends here before realpath and
    // the hash.
    if (root.empty() || !IsDirectory(root)) return "";
    std::string fallback = FallbackFolder(ExtractFileDir(path));
    if (fallback.empty() || !IsDirectory(fallback)) return "";
    std::string copy = fallback + EntryIn(fallback, name);
    return IsRegularFile(copy) ? copy : "";
}

// Writes a file through a temporary file beside target and a rename over it; fill writes the
// contents into the open descriptor.
bool ReplaceFile(const std::string& target, mode_t mode, const std::function<bool(int)>& fill,
                 std::string* error) {
    // The temporary file sits beside the target because rename can't cross file systems; the
    // process id keeps two running programs from sharing one.
    std::string temp = target + ".tmp" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " " + target + ": " + std::strerror(errno);
        // close and unlink may change errno, so the value is put back for the caller.
        int saved = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        errno = saved;
        return false;
    };
    if (fd < 0) return fail("Cannot create");
    if (!fill(fd)) return fail("Cannot write");
    // The contents must reach the disk before the rename, or a crash could leave the new name on
    // an incomplete file.
    if (::fsync(fd) != 0) return fail("Cannot write");
    ::close(fd);
    // Tells fail that the descriptor is closed already; a failed rename would otherwise close the
    // same number twice.
    fd = -1;
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("Cannot replace");
    return true;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        // write may take fewer bytes than offered, so the loop goes on from done; a call
        // interrupted by a signal is simply repeated.
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

} // namespace

std::string ResolvePath(const std::string& name) {
    std::string path = ResolveOnDisk(name);
    // The copy wins even where the original exists, so a program reads back what it wrote earlier.
    std::string copy = FallbackCopy(path);
    return copy.empty() ? path : copy;
}

bool FileExists(const std::string& name) {
    struct stat st;
    return !name.empty() && ::stat(ResolvePath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& name) {
    struct stat st;
    return !name.empty() && ::stat(ResolvePath(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& name) {
    return !name.empty() && Exists(ResolvePath(name));
}

bool FileExecutable(const std::string& name) {
    std::string path = ResolvePath(name);
    return IsRegularFile(path) && ::access(path.c_str(), X_OK) == 0;
}

int64_t FileSize(const std::string& name) {
    struct stat st;
    if (name.empty() || ::stat(ResolvePath(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return int64_t(st.st_size);
}

bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& out) {
    // Cleared first, so a missing file leaves out empty; a read error part way returns false with
    // the bytes read so far still in it.
    out.clear();
    if (!FileExists(name)) return false;
    FILE* f = std::fopen(ResolvePath(name).c_str(), "rb");
    if (!f) return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool WriteFileAtomic(const std::string& name, const std::vector<uint8_t>& data,
                     std::string* error) {
    return ReplaceFile(
        ResolveWritePath(name), 0644,
        [&](int fd) { return WriteAll(fd, data.data(), data.size()); }, error);
}

bool FolderWritable(const std::string& folder) {
    struct stat st;
    const char* path = folder.empty() ? "." : folder.c_str();
    if (::stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (::access(path, W_OK | X_OK) != 0) return false;
    // access lets root write even where no write bit is set, so root also needs at least one: mode
    // 0555 gives false, 0755 true.
    return ::geteuid() != 0 || (st.st_mode & 0222) != 0;
}

std::string FallbackFolder(const std::string& folder) {
    std::string root = FallbackRoot();
    char real[PATH_MAX];
    // realpath makes relative names and links to one folder share one fallback folder. It needs an
    // existing folder; for others the result is empty.
    if (root.empty() || !::realpath(folder.empty() ? "." : folder.c_str(), real)) return "";
    std::string path = real;
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(HashText(path)));
    // "/opt/My Game" gives "My_Game-", 16 hex digits and a slash. The hash covers the whole path,
    // so folders of the same name in different places stay apart.
    return root + PlainName(ExtractFileName(path)) + "-" + hash + "/";
}

bool MakeFolders(const std::string& folder) {
    std::string path;
    for (size_t i = 0; i < folder.size(); ++i) {
        path += folder[i];
        // A component ends at the last character or before a slash: "/a/b/" makes "/a" and then
        // "/a/b". Folders already there are fine, and the final IsDirectory catches a plain file
        // in the way.
        bool end = i + 1 == folder.size() || folder[i + 1] == '/';
        if (!end || path == "/" || path.back() == '/') continue;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return IsDirectory(folder);
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char folder[PATH_MAX];
    // The path is only joined to the current folder: "." and ".." stay in it, and it comes back
    // unchanged when that folder can't be read.
    if (!::getcwd(folder, sizeof folder)) return path;
    std::string absolute = folder;
    if (absolute.back() != '/') absolute += '/';
    return absolute + path;
}

std::string ResolveWritePath(const std::string& name) {
    std::string path = ResolveOnDisk(name);
    std::string copy = FallbackCopy(path);
    // An existing copy comes first, so writes go to the same file that ResolvePath reads.
    if (!copy.empty()) return copy;
    std::string folder = ExtractFileDir(path);
    // With a missing folder the plain path is returned too, and the write itself then fails and
    // reports the error.
    if (!IsDirectory(folder) || FolderWritable(folder)) return path;
    std::string fallback = FallbackFolder(folder);
    if (fallback.empty() || !MakeFolders(fallback)) return path;
    return fallback + ExtractFileName(path);
}

bool RemoveFile(const std::string& name) {
    std::string path = ResolvePath(name);
    if (!IsRegularFile(path)) return false;
    // Outside the fallback folders the folder must pass FolderWritable, which also holds root back
    // where no write bit is set.
    if (!InFallbackFolder(path) && !FolderWritable(ExtractFileDir(path))) return false;
    return ::unlink(path.c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
    std::string source = ResolvePath(from);
    // rename would silently replace an existing target, so one found on disk or as a fallback copy
    // stops the call.
    if (!IsRegularFile(source) || Exists(ResolvePath(to))) return false;
    std::string target;
    if (InFallbackFolder(source)) {
        // A file from a fallback folder stays under the fallback root, in the folder that belongs
        // to the target's folder; that folder must exist, or FallbackFolder gives nothing.
        std::string fallback = FallbackFolder(ExtractFileDir(ResolveOnDisk(to)));
        if (fallback.empty() || !MakeFolders(fallback)) return false;
        target = fallback + ExtractFileName(ResolveOnDisk(to));
    } else {
        if (!FolderWritable(ExtractFileDir(source))) return false;
        target = ResolveWritePath(to);
    }
    return ::rename(source.c_str(), target.c_str()) == 0;
}

bool CopyFile(const std::string& from, const std::string& to) {
    std::string source = ResolvePath(from);
    struct stat st;
    if (::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    int in = ::open(source.c_str(), O_RDONLY);
    if (in < 0) return false;
    auto copy = [in](int out) {
        uint8_t buffer[65536];
        for (;;) {
            ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            // Zero bytes mean the end of the file and success; a negative count is a read error.
            if (n <= 0) return n == 0;
            if (!WriteAll(out, buffer, size_t(n))) return false;
        }
    };
    std::string target = ResolveWritePath(to);
    // A folder or device under the target's name is refused. The source's permission bits go along
    // without set-user-id and the like, and the temporary file keeps the source whole even when
    // both names lead to one file.
    bool ok = (!Exists(target) || IsRegularFile(target)) &&
              ReplaceFile(target, st.st_mode & 0777, copy, nullptr);
    ::close(in);
    return ok;
}

void SetProgramPath(const std::string& path) {
    state.program_path = path;
}

static std::string ProgramPath() {
    if (!state.program_path.empty()) return state.program_path;
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "./runvessa";
    // readlink writes no terminating zero, so the length comes from n.
    return std::string(buffer, size_t(n));
}

std::string ProgramFolder() {
    return ExtractFileDir(ProgramPath());
}

std::string ProgramBaseName() {
    return ChangeFileExt(ExtractFileName(ProgramPath()), "");
}

static size_t LastSeparator(const std::string& path) {
    // Both separators count, because callers may pass names that haven't gone through Slashed.
    return path.find_last_of("/\\");
}

std::string ExtractFileName(const std::string& path) {
    size_t sep = LastSeparator(path);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string ExtractFileDir(const std::string& path) {
    size_t sep = LastSeparator(path);
    // Keeps the separator, so folder plus file name gives the path again: "data/a.txt" splits into
    // "data/" and "a.txt", and a bare name has an empty folder.
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::string ExtractFileExt(const std::string& path) {
    std::string file = ExtractFileName(path);
    size_t dot = file.find_last_of('.');
    // The dot belongs to the extension: "a.tar.gz" gives ".gz", and ".ini" is all extension.
    return dot == std::string::npos ? std::string() : file.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    size_t sep = LastSeparator(path);
    size_t dot = path.find_last_of('.');
    // A dot before the last separator belongs to a folder: in "v1.2/save" the dot is at 2 and the
    // separator at 4, so ".dat" is appended and gives "v1.2/save.dat".
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return path + ext;
    return path.substr(0, dot) + ext;
}
