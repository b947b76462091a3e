/*
 * Turns the text of an input script into a list of events and stops at the first line it cannot
 * accept. ParseInputScript cuts the text into lines and hands those with content to ParseLine,
 * which reads fields from left to right through one shared position. The helpers that check a line
 * return a message, empty for success, and ParseInputScript puts the file name and line number in
 * front of it. Events come out in file order; sorting them by step is left to the code that
 * delivers them.
 */
#include "startup/InputScript.h"

#include <cerrno>
#include <cstdlib>

#include "platform/Files.h"

namespace {

struct EventName {
    const char* name;
    ScriptEventKind kind;
    int int_args; // number of integer arguments
};

// The count may be at most 3, the size of the arrays ParseLine fills. It is 0 for chars and answer
// because ParseLine reads their arguments in branches of their own.
const EventName kEvents[] = {
    {"key_down", ScriptEventKind::KeyDown, 1},
    {"key_up", ScriptEventKind::KeyUp, 1},
    {"key", ScriptEventKind::Key, 1},
    {"chars", ScriptEventKind::Chars, 0},
    {"mouse_move", ScriptEventKind::MouseMove, 2},
    {"mouse_down", ScriptEventKind::MouseDown, 1},
    {"mouse_up", ScriptEventKind::MouseUp, 1},
    {"close", ScriptEventKind::Close, 0},
    {"joystick", ScriptEventKind::Joystick, 3},
    {"answer", ScriptEventKind::Answer, 0},
};

// These words must agree with those of DialogAnswerWord: delivery compares against that function,
// and a word known only here would queue no answer.
const char* const kAnswerWords[] = {"ok", "yes", "no", "abort", "ignore", "cancel", "text"};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Splits off the next blank-separated field of line from pos.
std::string NextField(const std::string& line, size_t& pos) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    // The position ends on the blank after the field, not past it, which RestOfLine depends on. At
    // the end of the line the field is empty.
    size_t start = pos;
    while (pos < line.size() && !IsBlank(line[pos])) ++pos;
    return line.substr(start, pos - start);
}

// The rest of the line after the one blank that separates it from the previous field.
std::string RestOfLine(const std::string& line, size_t pos) {
    // Further blanks belong to the text: "chars" followed by three blanks and "a" gives two blanks
    // and "a".
    if (pos < line.size() && IsBlank(line[pos])) ++pos;
    return line.substr(pos);
}

// Leaves value untouched when it fails.
bool ParseInt(const std::string& field, int64_t& value) {
    // Without this test an empty field would pass as 0, since strtoll would stop at the terminator
    // at once.
    if (field.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    long long v = std::strtoll(field.c_str(), &end, 10);
    // "12x" fails here because parsing stops at the x.
    if (errno != 0 || *end != '\0') return false;
    value = v;
    return true;
}

bool InRange(int64_t v, int64_t lo, int64_t hi) {
    return v >= lo && v <= hi;
}

// Checks the integer arguments of an event; empty when they are fine.
std::string CheckArguments(ScriptEventKind kind, const int64_t* a) {
    // The values are still 64 bits wide here, so key code 4294967297 is refused instead of being
    // narrowed to 1 by ParseLine.
    switch (kind) {
    case ScriptEventKind::KeyDown:
    case ScriptEventKind::KeyUp:
    case ScriptEventKind::Key:
        return InRange(a[0], 0, 255) ? "" : "key code must be 0..255";
    case ScriptEventKind::MouseDown:
    case ScriptEventKind::MouseUp:
        return InRange(a[0], 1, 3) ? "" : "mouse button must be 1, 2 or 3";
    // Negative positions are allowed.
    case ScriptEventKind::MouseMove:
        return InRange(a[0], -100000, 100000) && InRange(a[1], -100000, 100000)
                   ? ""
                   : "mouse position out of range";
    case ScriptEventKind::Joystick:
        if (!InRange(a[0], 0, 65535) || !InRange(a[1], 0, 65535))
            return "joystick axes must be 0..65535";
        return InRange(a[2], 0, 0xFFFF) ? "" : "joystick buttons must be a mask of 0..65535";
    default:
        return "";
    }
}

// Parses one non-blank, non-comment line; empty result when it is fine.
std::string ParseLine(const std::string& line, TScriptEvent& ev) {
    size_t pos = 0;
    std::string step_field = NextField(line, pos);
    if (!ParseInt(step_field, ev.step))
        return "STEP must be a whole number, not \"" + step_field + "\"";
    if (ev.step < 1) return "STEP must be 1 or more";
    std::string name = NextField(line, pos);
    const EventName* found = nullptr;
    for (const EventName& e : kEvents)
        if (name == e.name) found = &e;
    // The name is empty when the line ends after the step number.
    if (!found) return name.empty() ? "missing EVENT" : "unknown event \"" + name + "\"";
    ev.kind = found->kind;
    // The text runs to the end of the line, trailing blanks included, so this branch returns
    // before the check for extra fields.
    if (ev.kind == ScriptEventKind::Chars) {
        ev.text = RestOfLine(line, pos);
        return ev.text.empty() ? "chars needs a text" : "";
    }
    if (ev.kind == ScriptEventKind::Answer) {
        ev.word = NextField(line, pos);
        bool known = false;
        for (const char* w : kAnswerWords) known = known || ev.word == w;
        if (!known) return "unknown answer \"" + ev.word + "\"";
        // Unlike chars, a text answer may be empty.
        if (ev.word == "text") {
            ev.text = RestOfLine(line, pos);
            return "";
        }
    } else {
        // Arguments the event does not take stay 0. "12 mouse_move 40 -5" gives step 12 and the
        // arguments 40, -5, 0.
        int64_t values[3] = {0, 0, 0};
        for (int i = 0; i < found->int_args; ++i) {
            std::string field = NextField(line, pos);
            if (field.empty())
                return name + " needs " + std::to_string(found->int_args) + " argument(s)";
            if (!ParseInt(field, values[i]))
                return "argument \"" + field + "\" is not a whole number";
        }
        std::string problem = CheckArguments(ev.kind, values);
        if (!problem.empty()) return problem;
        for (int i = 0; i < 3; ++i) ev.args[i] = int(values[i]);
    }
    // Numeric events and the answers other than text get here, so "3 close now" is refused because
    // of "now".
    std::string extra = NextField(line, pos);
    return extra.empty() ? "" : "unexpected \"" + extra + "\" after the arguments";
}

} // namespace

bool ParseInputScript(const std::string& text, const std::string& file_name,
                      std::vector<TScriptEvent>& out, std::string& error) {
    // On failure out keeps the events read before the bad line.
    out.clear();
    // A byte-order mark that an editor put in front of the first line is no part of it.
    const std::string bom = "\xEF\xBB\xBF";
    size_t start = text.starts_with(bom) ? bom.size() : 0;
    int line_number = 0;
    // The last line needs no line feed: its end is the text size, and the next start lies one past
    // it, which ends the loop. Text that does end in a line feed gives one more, empty line, which
    // is skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Counted before blank and comment lines are skipped, so that the number in a message is
        // the line's place in the file.
        ++line_number;
        start = end + 1;
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == ';') continue;
        TScriptEvent ev;
        std::string problem = ParseLine(line, ev);
        if (!problem.empty()) {
            error = file_name + ":" + std::to_string(line_number) + ": " + problem;
            return false;
        }
        out.push_back(ev);
    }
    return true;
}

// When the file cannot be read, out is left as it was and the message has no line number.
bool LoadInputScript(const std::string& path, std::vector<TScriptEvent>& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        error = path + ": cannot read the input script";
        return false;
    }
    return ParseInputScript(std::string(bytes.begin(), bytes.end()), path, out, error);
}
