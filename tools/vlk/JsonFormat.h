// JsonFormat: the vocabulary that the JSON form of a game file shares between dump and pack.
//
// The JSON form names event kinds by words, colours as "#RRGGBB", and objects by their names
// where an object index is expected; game strings (Windows-1252) are UTF-8 there. README.md of
// this folder documents the whole format.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Objects keep their keys in the order they were written, so a dump reads like the format.
using TJson = nlohmann::ordered_json;

// The word of an event kind ("creation" ... "meeting"); nullptr for 7, 8, 12 and outside 0..12.
const char* EventKindWord(int kind);
// The kind a word names; -1 for no kind.
int EventKindFromWord(const std::string& word);

// A game colour (0x00BBGGRR) as "#RRGGBB", and back. ColorFromText accepts exactly "#" and six
// hexadecimal digits.
std::string ColorText(int32_t color);
bool ColorFromText(const std::string& text, int32_t& color);

// Game strings to JSON strings and back. FromJsonText fails when a character has no
// Windows-1252 form.
std::string ToJsonText(const std::string& game_text);
bool FromJsonText(const std::string& json_text, std::string& game_text);

// The objects' names: a name stands for an object where exactly one object bears it.
class TObjectNames {
public:
    TObjectNames() = default;
    explicit TObjectNames(std::vector<std::string> names) : names_(std::move(names)) {}

    // The 1-based index of the one object named name; 0 when none is, -1 when several are.
    int Find(const std::string& name) const;
    // How dump writes a reference to an object index: the object's name when that name finds
    // it, else the number. Names in reserved (like "self") are never used.
    TJson Reference(int index, const std::vector<std::string>& reserved = {}) const;

private:
    std::vector<std::string> names_; // 8-bit, object 1 first
};

// Writes JSON for people: a value goes on one line when it fits in the line width, otherwise
// its members go one a line, indented by two blanks. Ends with a newline.
void WriteReadableJson(std::ostream& out, const TJson& value);
