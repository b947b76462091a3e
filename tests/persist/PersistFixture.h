// A game folder for each test: a temporary folder with the game's data folder in it, a home
// for fallback folders of its own (XDG_DATA_HOME), a running game whose errors are recorded,
// an empty value store and no open file.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "functions/FunctionFileUnit.h"
#include "functions/IOUnit.h"
#include "platform/Dialogs.h"
#include "platform/Process.h"
#include "script/ErrorUnit.h"
#include "startup/RunnerUnit.h"
#include "startup/SettingsUnit.h"
#include "world/RunState.h"

namespace fs = std::filesystem;

class PersistTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int serial = 0;
        root_ = fs::temp_directory_path() /
                ("rv_persist_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        fs::remove_all(root_);
        fs::create_directories(root_ / "Game_data");
        fs::create_directories(root_ / "home");
        ::setenv("XDG_DATA_HOME", (root_ / "home").c_str(), 1);
        DataFolder = (root_ / "Game_data").string() + "/";
        GameName = "Game";
        ResetSettings();
        ResetRunState();
        RunState.running = true; // errors are shown (and recorded) only while a game runs
        UseRecordingDialogs();
        ResetDialogs();
        ClearValues();
        ResetFileFunctions();
    }

    void TearDown() override {
        ResetFileFunctions();
        ClearValues();
        ResetRunState();
        DataFolder.clear();
        ::unsetenv("XDG_DATA_HOME");
        std::error_code ignored;
        for (auto& entry : fs::recursive_directory_iterator(root_, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root_, ignored);
    }

    // A file of the data folder (or any path below the test's folder).
    std::string Data(const std::string& name) const { return DataFolder + name; }
    fs::path Root() const { return root_; }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

    // The data folder made read-only: no write permission for anyone. The file layer treats
    // such a folder as unwritable for root as well.
    void MakeDataFolderReadOnly() {
        fs::permissions(DataFolder, fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    }

    // A packed test game copied into the test's folder, its data folder (made, empty) the
    // DataFolder; its path, or empty when the runner or the game is not built.
    std::string InstallGame(const std::string& name) {
        const fs::path packed = fs::path(RV_BIN_DIR) / ".." / "games" / (name + ".vlk");
        if (!fs::exists(packed) || !fs::exists(RV_BIN_DIR "/runvessa")) return "";
        const fs::path game = root_ / (name + ".vlk");
        fs::copy_file(packed, game);
        DataFolder = (root_ / (name + "_data")).string() + "/";
        fs::create_directories(DataFolder);
        return game.string();
    }

    // Runs the game headless for steps steps with the input script; its state dump.
    nlohmann::json RunGame(const std::string& game, int steps, const std::string& input) {
        Write((root_ / "input.txt").string(), input);
        const std::string dump = (root_ / "dump.json").string();
        std::vector<std::string> args = {"--headless",
                                         "--steps",
                                         std::to_string(steps),
                                         "--input",
                                         (root_ / "input.txt").string(),
                                         "--dump-state",
                                         dump,
                                         game};
        TProcessId id = StartProcess(RV_BIN_DIR "/runvessa", args, "", false);
        EXPECT_NE(id, 0);
        EXPECT_EQ(WaitForProcess(id, nullptr), 0);
        return nlohmann::json::parse(Read(dump), nullptr, false);
    }

    // The messages of the dialogs shown so far: the error dialogs' own message (after the
    // event and object lines), other dialogs' whole text.
    static std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const DialogRecord& d : RecordedDialogs()) {
            if (d.kind != DialogKind::Error) {
                out.push_back(d.text);
                continue;
            }
            size_t line = d.text.find('\r', d.text.find('\r') + 1);
            out.push_back(line == std::string::npos ? d.text : d.text.substr(line + 1));
        }
        return out;
    }

private:
    fs::path root_;
};
