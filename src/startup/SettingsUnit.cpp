#include "startup/SettingsUnit.h"

#include <strings.h>

#include <cctype>
#include <charconv>
#include <cstring>

#include "platform/Dialogs.h"
#include "startup/RunnerUnit.h"
#include "startup/StreamClass.h"

TSettings Settings;

namespace {

const int32_t kSettingsVersion = 300;

// One key of the settings record and the field it sets; exactly one member pointer is set.
struct SettingKey {
    const char* key;
    bool TSettings::*flag;
    int TSettings::*number;
    std::string TSettings::*file;
};

constexpr SettingKey Flag(const char* key, bool TSettings::*field) {
    return {key, field, nullptr, nullptr};
}
constexpr SettingKey Int(const char* key, int TSettings::*field) {
    return {key, nullptr, field, nullptr};
}
constexpr SettingKey File(const char* key, std::string TSettings::*field) {
    return {key, nullptr, nullptr, field};
}

// The keys in the order they are looked up. "highscoreimage" follows "highscorefilename", so
// its own line decides over the effect of a background picture. "playlist" is not here: it is
// read only when a "music" line has a value.
const SettingKey kKeys[] = {
    Flag("fullscreen", &TSettings::fullscreen),
    Flag("showcursor", &TSettings::showcursor),
    Flag("exclusive", &TSettings::exclusive),
    Int("resolution", &TSettings::resolution),
    Flag("screenkey", &TSettings::screenkey),
    Flag("helpkey", &TSettings::helpkey),
    Flag("quitkey", &TSettings::quitkey),
    Flag("savekey", &TSettings::savekey),
    Flag("showscore", &TSettings::showscore),
    File("highscorefilename", &TSettings::highscorefilename),
    Flag("highscoreimage", &TSettings::highscoreimage),
    Flag("highscoreborder", &TSettings::highscoreborder),
    Flag("music", &TSettings::music),
    Int("musicorder", &TSettings::musicorder),
    Int("start", &TSettings::start),
    File("startfilename", &TSettings::startfilename),
    Flag("startfull", &TSettings::startfull),
    Flag("startloop", &TSettings::startloop),
    Int("startdelay", &TSettings::startdelay),
    Int("startcolor", &TSettings::startcolor),
    Flag("startmusic", &TSettings::startmusic),
    Int("end", &TSettings::end),
    File("endfilename", &TSettings::endfilename),
    Flag("endfull", &TSettings::endfull),
    Flag("endloop", &TSettings::endloop),
    Int("enddelay", &TSettings::enddelay),
    Int("endcolor", &TSettings::endcolor),
    Flag("endmusic", &TSettings::endmusic),
    Int("collisions", &TSettings::collisions),
    Flag("continuous", &TSettings::continuous),
    Flag("continuousmouse", &TSettings::continuousmouse),
    Flag("scale", &TSettings::scale),
    Flag("preprocess", &TSettings::preprocess),
    Flag("stopmoving", &TSettings::stopmoving),
    Flag("precise", &TSettings::precise),
    Flag("freeze", &TSettings::freeze),
    Flag("discardvideo", &TSettings::discardvideo),
};

// The value of the first line whose part before its first "=" equals key without regard to
// case; empty when no line has that key (or its value is empty).
std::string LookUp(const std::vector<std::string>& lines, const char* key) {
    for (const std::string& line : lines) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        if (eq == std::strlen(key) && ::strncasecmp(line.c_str(), key, eq) == 0)
            return line.substr(eq + 1);
    }
    return std::string();
}

// A decimal integer with an optional sign, within the int range; false for anything else.
bool ParseDecimal(const std::string& text, int& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') {
        ++first;
        if (first == last || !std::isdigit(static_cast<unsigned char>(*first))) return false;
    }
    int value = 0;
    auto [end, error] = std::from_chars(first, last, value, 10);
    if (error != std::errc() || end != last) return false;
    out = value;
    return true;
}

bool IsBlank(char c) {
    return c > 0 && c <= ' ';
}

// A quoted item starting at the opening quote: up to the closing quote, a doubled quote
// standing for one. An item whose closing quote is missing runs to the end of the text.
std::string QuotedItem(const std::string& text, size_t& pos) {
    std::string item;
    ++pos;
    while (pos < text.size()) {
        if (text[pos] == '"') {
            if (pos + 1 < text.size() && text[pos + 1] == '"') {
                item += '"';
                pos += 2;
                continue;
            }
            ++pos;
            break;
        }
        item += text[pos++];
    }
    return item;
}

size_t SkipBlanks(const std::string& text, size_t pos) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    return pos;
}

void ApplyKey(const SettingKey& entry, const std::string& value) {
    if (entry.flag) {
        Settings.*entry.flag = value == "1";
    } else if (entry.number) {
        ParseDecimal(value, Settings.*entry.number); // not a number: the default stays
    } else {
        Settings.*entry.file = DataFolder + value;
        if (entry.file == &TSettings::highscorefilename) Settings.highscoreimage = true;
    }
}

// The items of a comma-separated list. Items are separated by commas; blanks (control
// characters included) around a comma and between unquoted items separate too; a comma at the
// very end adds an empty item. The list ends at a NUL character, as a C string would.
std::vector<std::string> SplitCommaText(const std::string& value) {
    const std::string text = value.substr(0, value.find('\0'));
    std::vector<std::string> items;
    size_t pos = SkipBlanks(text, 0);
    while (pos < text.size()) {
        if (text[pos] == '"') {
            items.push_back(QuotedItem(text, pos));
        } else {
            size_t start = pos;
            while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != ',') ++pos;
            items.push_back(text.substr(start, pos - start));
        }
        pos = SkipBlanks(text, pos);
        if (pos < text.size() && text[pos] == ',') {
            if (pos + 1 == text.size()) items.emplace_back();
            pos = SkipBlanks(text, pos + 1);
        }
    }
    return items;
}

} // namespace

void ResetSettings() {
    Settings = TSettings();
}

void LoadSettings(CStream& stream) {
    ResetSettings();
    Settings.version = stream.ReadInt();
    if (Settings.version != kSettingsVersion) {
        if (!stream.Failed()) ShowMessageBox("Internal error in options version.");
        return;
    }
    int32_t count = stream.ReadInt();
    for (int32_t i = 0; i < count && !stream.Failed(); ++i) {
        std::string line = stream.ReadString();
        if (!stream.Failed()) Settings.lines.push_back(std::move(line));
    }
    if (stream.Failed()) return;
    for (const SettingKey& entry : kKeys) {
        std::string value = LookUp(Settings.lines, entry.key);
        if (!value.empty()) ApplyKey(entry, value);
    }
    if (!LookUp(Settings.lines, "music").empty()) {
        for (const std::string& item : SplitCommaText(LookUp(Settings.lines, "playlist")))
            Settings.playlist.push_back(DataFolder + item);
    }
}

void SaveSettingsLines(CStream& stream, const std::vector<std::string>& lines, int32_t version) {
    stream.WriteInt(version);
    if (version != kSettingsVersion) return;
    stream.WriteInt(int32_t(lines.size()));
    for (const std::string& line : lines) stream.WriteString(line);
}
