/*
 * Starts the runner as a separate process through the shell and collects its exit status, printed
 * text and state dump. RunGame and RunProgram each take a fresh numbered folder, build the
 * argument list with a dump path inside it and hand both to Execute. Execute looks for the dump
 * under that same fixed name, dump.json, so the three must agree on it. The folders share one root
 * per test process, which a global test environment deletes after the last test.
 */
#include "HeadlessRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A file that can't be opened yields an empty string, not an error.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The runs' folders live in one folder of the test program, removed when it ends.
fs::path RunRoot() {
    // The process id keeps test programs running at the same time out of each other's folders.
    return fs::temp_directory_path() / ("rv_e2e_" + std::to_string(::getpid()));
}

class RunFolders : public ::testing::Environment {
public:
    void TearDown() override {
        // With an error code, a failed removal is ignored instead of throwing during tear-down.
        std::error_code ignored;
        fs::remove_all(RunRoot(), ignored);
    }
};
// The variable exists only so that the registration runs before main. The test framework takes
// ownership of the object and deletes it.
[[maybe_unused]] ::testing::Environment* const kRunFolders =
    ::testing::AddGlobalTestEnvironment(new RunFolders);

// A folder of its own for every run.
fs::path RunFolder() {
    static int serial = 0;
    fs::path folder = RunRoot() / std::to_string(++serial);
    // Clears what an earlier process with the same id may have left, so that no old dump is read
    // as this run's.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string Quoted(const std::string& arg) {
    std::string out = "'";
    // A quote can't be escaped inside single quotes, so it closes them, adds an escaped quote and
    // reopens: it's becomes 'it'\''s'.
    for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

THeadlessResult Execute(std::vector<std::string> args, const fs::path& folder) {
    THeadlessResult result;
    std::string program = std::string(RV_BIN_DIR) + "/runvessa";
    EXPECT_TRUE(fs::exists(program)) << program << " is missing: build the runvessa target";
    fs::path dump = folder / "dump.json";
    fs::path errors = folder / "stderr.txt";
    fs::path output = folder / "stdout.txt";
    std::string command = Quoted(program);
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " >" + Quoted(output.string()) + " 2>" + Quoted(errors.string());
    int status = std::system(command.c_str());
    // -1 stands for a command that did not exit normally, for example one ended by a signal.
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = ReadText(output);
    result.error_output = ReadText(errors);
    if (fs::exists(dump)) result.dump = nlohmann::json::parse(ReadText(dump));
    return result;
}

} // namespace

std::string GamePath(const std::string& name) {
    std::string path = std::string(RV_BIN_DIR) + "/../games/" + name + ".vlk";
    EXPECT_TRUE(fs::exists(path)) << path << " is missing: build the test_games target";
    return path;
}

std::string OutputFile(const std::string& name) {
    return (RunFolder() / name).string();
}

THeadlessResult RunGame(const std::string& game, const std::vector<std::string>& args,
                        const std::string& script) {
    fs::path folder = RunFolder();
    std::vector<std::string> all = {"--headless", "--dump-state", (folder / "dump.json").string()};
    if (!script.empty()) {
        std::ofstream(folder / "input.txt") << script;
        all.insert(all.end(), {"--input", (folder / "input.txt").string()});
    }
    // The caller's options follow the fixed ones and the game path comes last.
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(GamePath(game));
    return Execute(all, folder);
}

THeadlessResult RunProgram(const std::vector<std::string>& args) {
    fs::path folder = RunFolder();
    // The dump option goes first so that a "--" among the caller's arguments can't turn it into a
    // plain argument.
    std::vector<std::string> all = {"--dump-state", (folder / "dump.json").string()};
    all.insert(all.end(), args.begin(), args.end());
    return Execute(all, folder);
}

std::vector<nlohmann::json> InstancesOf(const nlohmann::json& dump, const std::string& object) {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& i : dump.at("instances"))
        if (i.at("object_name") == object) found.push_back(i);
    return found;
}

nlohmann::json Global(const nlohmann::json& dump, const std::string& name) {
    const nlohmann::json& globals = dump.at("globals");
    // An unknown name gives null, so a comparison fails in the test instead of at() throwing.
    return globals.contains(name) ? globals.at(name).at(0) : nlohmann::json();
}
