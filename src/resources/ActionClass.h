// ActionClass: the actions of an event and the lists that hold them.
//
// An action is stored as the author placed it: its kind number, whom it applies to, the
// relative flag, up to four argument texts and an object index. What a kind does is the action
// library's business; this module only stores, reads, writes and tokenizes.
//
// Records in the game file (all ints little-endian, strings with an int length):
//   action list: int version (300), int count, count action records
//   action:      int version (300), int kind, int applies_to, int relative,
//                int argument count, that many strings, int object_index
//
// A record with another version shows its message ("Internal error in action version." or
// "Internal error in action list version.") and keeps its defaults, having consumed only the
// version int. Reading stops as soon as the stream has failed, so a damaged count never makes
// the reader loop on, and no memory is reserved from a count read from the file.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/Font.h"
#include "script/TokenClass.h"

class CStream;

constexpr int kActionVersion = 300;
constexpr int kActionListVersion = 300;
constexpr int kMaxActionArguments = 4;

class CAction {
public:
    CAction();

    // kind 0, applies_to -1, relative 0, arguments empty, object_index 1, token lists cleared.
    void Reset();
    // Reads one action record. An argument count above 4 stores the first four strings and
    // reads and drops the rest; a negative count reads no strings. When problems is given, such
    // a count is reported there (one line, no object named; the caller adds its context).
    void LoadFromStream(CStream& stream, std::vector<std::string>* problems = nullptr);
    // Writes the action record. The count written is argument_count, raised to cover the last
    // non-empty argument, so a record read and written again gives the same bytes.
    void SaveToStream(CStream& stream) const;
    // Clears the four token lists and tokenizes every non-empty argument into its list.
    void PrepareArguments();

    int kind = 0;
    int applies_to = -1; // -1 self, -2 other, 0 or more: every instance of that object
    int relative = 0;    // 1: coordinate arguments are relative to the instance
    std::array<std::string, kMaxActionArguments> arguments; // arguments 1 to 4 at [0] to [3]
    std::array<CTokenList, kMaxActionArguments> argument_tokens;
    int object_index = 1;
    // The argument count of the record as read, clamped to 0..4.
    int argument_count = 0;
};

class CActionList {
public:
    CActionList() = default;

    // Frees all actions; count 0.
    void Clear();
    // Reads an action list record. Actions are created as they are read; problems as for
    // CAction::LoadFromStream, each line prefixed with the action's position.
    void LoadFromStream(CStream& stream, std::vector<std::string>* problems = nullptr);
    void SaveToStream(CStream& stream) const;
    // Prepares the arguments of every action.
    void PrepareArguments();

    // The action at a 1-based position; nullptr outside 1..Count().
    CAction* Get(int position);
    const CAction* Get(int position) const;
    int Count() const { return static_cast<int>(actions_.size()); }
    // Appends a new action with defaults and returns it (for tools and tests building lists).
    CAction& Add();

    // True when this list is an entry of its object's event table: it was read from the file
    // or asked for through CObject::EventList. Lists that only fill a gap below a higher
    // sub-kind are not entries. Entries are written back even when empty; gaps are not.
    bool listed = false;

private:
    std::vector<std::unique_ptr<CAction>> actions_;
};

// Builds a font from a font description "name#size#colour#flags" (flags: four characters for
// bold, italic, underline, strike-out; "1" sets one). Size and colour take every character
// between their separators as a digit: value = value * 10 + code - 48 (wrapping like a 32-bit
// int). An empty text gives the default font.
//
// A damaged description is read only as far as it goes. A part is there when the "#" before it
// is: a part that is not there keeps the default (no "#" at all: the whole text is the name;
// "Arial#12" keeps the default colour and plain style; "Arial#" gives size 0), a part that runs
// to the end without its closing "#" still counts, and flag characters missing at the end are
// unset. Characters after the fourth flag are ignored.
TFontDesc ParseFontDescription(const std::string& text);
