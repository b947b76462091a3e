/*
 * Converts between the values of a game file and their JSON form, and lays JSON out for reading.
 * Small lookups translate event kinds, colours, strings and object references, reporting bad input
 * through their return values. The layout half is recursive: a value is first rendered on one
 * line, and if that is too long it is split into members, each of which goes through the same
 * choice one level deeper.
 */
#include "JsonFormat.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "platform/TextCodec.h"

namespace {

// Indexed by kind; kinds 7, 8 and 12 are never dispatched and have no word.
const char* const kKindWords[13] = {"creation", "destroy", "alarm", "step",  "collision",
                                    "mouse",    "other",   nullptr, nullptr, "drawing",
                                    "keyboard", "meeting", nullptr};

const size_t kLineWidth = 100;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Puts a blank after each comma and colon, which dump() without an indent does not. Keys go
// through dump() too, so they come out quoted and escaped.
std::string Compact(const TJson& value) {
    if (value.is_object()) {
        std::string text = "{";
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it != value.begin()) text += ", ";
            text += TJson(it.key()).dump() + ": " + Compact(it.value());
        }
        return text + "}";
    }
    if (value.is_array()) {
        std::string text = "[";
        for (size_t i = 0; i < value.size(); ++i) {
            if (i > 0) text += ", ";
            text += Compact(value[i]);
        }
        return text + "]";
    }
    return value.dump();
}

// A list of short lists (placements) fills its lines instead of taking a line per entry.
bool IsTable(const TJson& value) {
    if (!value.is_array() || value.empty()) return false;
    for (const TJson& row : value) {
        if (!row.is_array()) return false;
        for (const TJson& cell : row)
            if (cell.is_structured()) return false;
    }
    return true;
}

// Expects a table as IsTable accepts it. The line length starts at the indent, so a length above
// that means a row already stands on the line; a row too long for any line therefore gets its own
// without a blank line before it.
void WriteTable(std::ostream& out, const TJson& value, size_t indent) {
    std::string inner(indent + 2, ' ');
    out << "[\n" << inner;
    size_t line = inner.size();
    for (size_t i = 0; i < value.size(); ++i) {
        std::string row = Compact(value[i]) + (i + 1 < value.size() ? "," : "");
        if (line > inner.size() && line + 1 + row.size() > kLineWidth) {
            out << "\n" << inner;
            line = inner.size();
        } else if (line > inner.size()) {
            out << " ";
            ++line;
        }
        out << row;
        line += row.size();
    }
    out << "\n" << std::string(indent, ' ') << "]";
}

// Writes value at the current position of a line that already holds used characters, with
// its members (if it is expanded) indented by indent + 2.
void WriteValue(std::ostream& out, const TJson& value, size_t indent, size_t used) {
    std::string compact = Compact(value);
    bool empty = value.is_structured() && value.empty();
    if (!value.is_structured() || empty || used + compact.size() <= kLineWidth) {
        out << compact;
        return;
    }
    if (IsTable(value)) {
        WriteTable(out, value, indent);
        return;
    }
    std::string inner(indent + 2, ' ');
    out << (value.is_object() ? "{" : "[");
    size_t i = 0;
    for (auto it = value.begin(); it != value.end(); ++it, ++i) {
        out << (i > 0 ? ",\n" : "\n") << inner;
        size_t line = inner.size();
        if (value.is_object()) {
            std::string key = TJson(it.key()).dump() + ": ";
            out << key;
            line += key.size();
        }
        // Members take the room of the comma that may follow them.
        WriteValue(out, it.value(), indent + 2, line + 1);
    }
    out << "\n" << std::string(indent, ' ') << (value.is_object() ? "}" : "]");
}

} // namespace

const char* EventKindWord(int kind) {
    return kind >= 0 && kind < 13 ? kKindWords[kind] : nullptr;
}

// The null test must come first, since comparing a std::string with a null pointer is undefined.
int EventKindFromWord(const std::string& word) {
    for (int kind = 0; kind < 13; ++kind)
        if (kKindWords[kind] && word == kKindWords[kind]) return kind;
    return -1;
}

// Red is the lowest byte, so 0x0080FF gives "#FF8000"; the top byte is dropped.
std::string ColorText(int32_t color) {
    uint32_t c = uint32_t(color);
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return text;
}

bool ColorFromText(const std::string& text, int32_t& color) {
    if (text.size() != 7 || text[0] != '#') return false;
    uint32_t rgb = 0;
    for (size_t i = 1; i < 7; ++i) {
        int digit = HexDigit(text[i]);
        if (digit < 0) return false;
        rgb = rgb << 4 | uint32_t(digit);
    }
    // Swaps the outer bytes and leaves green in place: "#FF8000" is read as 0xFF8000 and stored as
    // 0x0080FF.
    color = int32_t(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16));
    return true;
}

std::string ToJsonText(const std::string& game_text) {
    return Cp1252ToUtf8(game_text);
}

// Detects loss by converting back and comparing. game_text is overwritten even when the result is
// false.
bool FromJsonText(const std::string& json_text, std::string& game_text) {
    game_text = Utf8ToCp1252(json_text);
    return Cp1252ToUtf8(game_text) == json_text;
}

// Compares 8-bit names, so JSON text has to go through FromJsonText first.
int TObjectNames::Find(const std::string& name) const {
    int found = 0;
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] != name) continue;
        if (found != 0) return -1;
        found = int(i) + 1;
    }
    return found;
}

TJson TObjectNames::Reference(int index, const std::vector<std::string>& reserved) const {
    if (index < 1 || size_t(index) > names_.size()) return index;
    const std::string& name = names_[size_t(index - 1)];
    bool taken = std::find(reserved.begin(), reserved.end(), name) != reserved.end();
    // With names A, B, A, index 2 becomes "B", but 1 and 3 stay numbers because Find("A") gives
    // -1.
    if (taken || Find(name) != index) return index;
    return ToJsonText(name);
}

void WriteReadableJson(std::ostream& out, const TJson& value) {
    WriteValue(out, value, 0, 0);
    out << "\n";
}
