// Helpers of the game-file tool's tests: running the built vlk, the packed games of the build,
// and byte surgery on game files.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "startup/StreamClass.h"

struct TToolRun {
    int status = -1;    // the exit status
    std::string output; // standard output and standard error together
};

inline std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the vlk of this build with the given (already quoted) arguments.
inline TToolRun RunVlk(const std::string& arguments) {
    TToolRun run;
    std::string command = Quote(std::string(RV_BIN_DIR) + "/vlk") + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), n);
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The game files the build packed from tests/games and examples.
inline std::vector<std::string> PackedGames() {
    std::vector<std::string> games;
    for (const char* folder : {"/../games", "/../examples"}) {
        std::filesystem::path dir = std::string(RV_BIN_DIR) + folder;
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".vlk") games.push_back(entry.path().string());
    }
    return games;
}

inline std::string PackedGame(const std::string& name) {
    return std::string(RV_BIN_DIR) + "/../games/" + name + ".vlk";
}

// Bytes as the game file stores them.
inline std::vector<uint8_t> Int(int32_t value) {
    CStream s;
    s.WriteInt(value);
    return s.Bytes();
}

inline std::vector<uint8_t> Str(const std::string& text) {
    CStream s;
    s.WriteString(text);
    return s.Bytes();
}

inline std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Replaces the first occurrence of from in bytes; false when there is none.
inline bool Replace(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& from,
                    const std::vector<uint8_t>& to) {
    auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    if (at == bytes.end()) return false;
    at = bytes.erase(at, at + long(from.size()));
    bytes.insert(at, to.begin(), to.end());
    return true;
}

// The lines of a text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
