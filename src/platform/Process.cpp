#include "platform/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/Files.h"

extern char** environ;

namespace {

constexpr long kPollNanoseconds = 10L * 1000 * 1000;

struct RProcessState {
    std::vector<pid_t> unwaited; // started and not waited for
};
RProcessState Processes;

void Forget(pid_t pid) {
    auto& list = Processes.unwaited;
    list.erase(std::remove(list.begin(), list.end(), pid), list.end());
}

// Per character of a command line: the argument being built and whether it exists yet (a
// pair of quotes makes an empty argument).
struct TSplitter {
    std::vector<std::string> args;
    std::string current;
    bool has_current = false;
    bool quoted = false;

    void Finish() {
        if (has_current) args.push_back(current);
        current.clear();
        has_current = false;
    }
    void Add(char c, size_t n = 1) {
        current.append(n, c);
        has_current = true;
    }
};

// Backslashes at line[i..]: how many, and what they become before what follows.
size_t SplitBackslashes(const std::string& line, size_t i, TSplitter& s) {
    size_t n = 0;
    while (i + n < line.size() && line[i + n] == '\\') ++n;
    bool before_quote = i + n < line.size() && line[i + n] == '"';
    if (!before_quote) {
        s.Add('\\', n);
        return n;
    }
    s.Add('\\', n / 2);
    if (n % 2 == 0) return n; // the quote is read next, with its meaning
    s.Add('"');
    return n + 1;
}

} // namespace

std::vector<std::string> SplitCommandLine(const std::string& line) {
    TSplitter s;
    for (size_t i = 0; i < line.size();) {
        char c = line[i];
        if (c == '\\') {
            i += SplitBackslashes(line, i, s);
        } else if (c == '"') {
            bool doubled = s.quoted && i + 1 < line.size() && line[i + 1] == '"';
            if (doubled)
                s.Add('"');
            else
                s.quoted = !s.quoted;
            s.has_current = true;
            i += doubled ? 2 : 1;
        } else if ((c == ' ' || c == '\t') && !s.quoted) {
            s.Finish();
            ++i;
        } else {
            s.Add(c);
            ++i;
        }
    }
    s.Finish();
    return s.args;
}

TProcessId StartProcess(const std::string& program, const std::vector<std::string>& args,
                        const std::string& folder, bool search_path, std::string* error) {
    ReapProcesses();
    // The child changes folder before it starts the program, so a relative path would be
    // looked for in the new folder.
    const std::string path = search_path ? program : AbsolutePath(program);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The new program starts with every signal at its default and none blocked, whatever the
    // runner has set for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int result =
        search_path
            ? posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ)
            : posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        if (error) *error = std::strerror(result);
        return 0;
    }
    Processes.unwaited.push_back(pid);
    return pid;
}

int WaitForProcess(TProcessId id, void (*pump)()) {
    if (id <= 0) return -1;
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(id, &status, WNOHANG);
        if (done == id) break;
        if (done < 0 && errno != EINTR) {
            Forget(id);
            return -1;
        }
        if (pump) pump();
        timespec pause{0, kPollNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
    Forget(id);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ReapProcesses() {
    auto& list = Processes.unwaited;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](pid_t pid) {
                                  int status = 0;
                                  pid_t done = ::waitpid(pid, &status, WNOHANG);
                                  return done == pid || (done < 0 && errno == ECHILD);
                              }),
               list.end());
}

int PendingProcessCount() {
    return int(Processes.unwaited.size());
}
