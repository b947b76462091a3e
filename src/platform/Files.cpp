#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

struct FilesState {
    std::string program_path;  // set by SetProgramPath; else /proc/self/exe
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
    return ::stat(path.c_str(), &st) == 0;
}

// The single entry of folder whose name equals component without regard to ASCII case.
bool MatchComponent(const std::string& folder, const std::string& component, std::string& out) {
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
    return matches == 1;
}

}  // namespace

std::string ResolvePath(const std::string& name) {
    std::string path = Slashed(name);
    if (path.empty() || Exists(path)) return path;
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
        if (end < path.size()) resolved += '/';
        start = end + 1;
    }
    return resolved;
}

bool FileExists(const std::string& name) {
    struct stat st;
    return !name.empty() && ::stat(ResolvePath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& name) {
    struct stat st;
    return !name.empty() && ::stat(ResolvePath(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& out) {
    out.clear();
    if (!FileExists(name)) return false;
    FILE* f = std::fopen(ResolvePath(name).c_str(), "rb");
    if (!f) return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool WriteFileAtomic(const std::string& name, const std::vector<uint8_t>& data,
                     std::string* error) {
    std::string target = ResolvePath(name);
    std::string temp = target + ".tmp" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " " + target + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    if (fd < 0) return fail("Cannot create");
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("Cannot write");
        }
        done += size_t(n);
    }
    if (::fsync(fd) != 0) return fail("Cannot write");
    ::close(fd);
    fd = -1;
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("Cannot replace");
    return true;
}

void SetProgramPath(const std::string& path) { state.program_path = path; }

static std::string ProgramPath() {
    if (!state.program_path.empty()) return state.program_path;
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "./runvessa";
    return std::string(buffer, size_t(n));
}

std::string ProgramFolder() { return ExtractFileDir(ProgramPath()); }

std::string ProgramBaseName() { return ChangeFileExt(ExtractFileName(ProgramPath()), ""); }

static size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

std::string ExtractFileName(const std::string& path) {
    size_t sep = LastSeparator(path);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string ExtractFileDir(const std::string& path) {
    size_t sep = LastSeparator(path);
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::string ExtractFileExt(const std::string& path) {
    std::string file = ExtractFileName(path);
    size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? std::string() : file.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    size_t sep = LastSeparator(path);
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return path + ext;
    return path.substr(0, dot) + ext;
}
