// The game settings: the author's choices read from the game file's settings record.
//
// One global record. Each field is named by its key in the game file; flags are on exactly
// when the stored value is "1"; file settings hold DataFolder + the stored name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CStream;

struct TSettings {
    bool fullscreen = false;
    bool showcursor = true;
    bool exclusive = false;
    int resolution = 800;
    bool screenkey = true;
    bool helpkey = true;
    bool quitkey = true;
    bool savekey = true;
    bool showscore = true;
    std::string highscorefilename;
    bool highscoreimage = false;
    bool highscoreborder = true;
    bool music = false;
    std::vector<std::string> playlist;
    int musicorder = 2;
    int start = 0;
    std::string startfilename;
    bool startfull = false;
    bool startloop = false;
    int startdelay = 5;
    int startcolor = 0xFFFFFF;
    bool startmusic = false;
    int end = 0;
    std::string endfilename;
    bool endfull = false;
    bool endloop = false;
    int enddelay = 5;
    int endcolor = 0xFFFFFF;
    bool endmusic = false;
    int collisions = 1;
    bool continuous = true;
    bool continuousmouse = true;
    bool scale = false;
    bool preprocess = false;
    bool stopmoving = true;
    bool precise = false;
    bool freeze = false;
    bool discardvideo = false;

    // The lines as stored (key=value), kept for the game-file tool.
    std::vector<std::string> lines;
    // The record's version as read; anything but 300: the lines were not read.
    int32_t version = 300;

    bool operator==(const TSettings&) const = default;
};

extern TSettings Settings;

// Every setting to its default, the play list and the stored lines emptied.
void ResetSettings();
// Reads the settings record (int version 300, int n, n strings "key=value") and sets Settings.
// A wrong version shows its message and keeps the defaults. Keys compare without regard to
// case and the first line of a key wins; an empty value, or an int setting whose value is not
// a decimal integer, keeps the default.
void LoadSettings(CStream& stream);
// Writes a settings record of the given lines (the inverse of the reader, for the tool). A
// version other than 300 is written alone, as a record that was not read.
void SaveSettingsLines(CStream& stream, const std::vector<std::string>& lines,
                       int32_t version = 300);
