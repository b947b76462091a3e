/*
 * Reads and writes versioned lists of actions, turns their argument texts into tokens, and parses
 * font descriptions. A list loads by adding an empty action for each entry and letting that action
 * read itself; a wrong version leaves the list empty or the action at its defaults. Loading does
 * not produce tokens, so PrepareArguments has to run after the arguments are loaded or changed.
 * The font parser at the end is independent of the actions.
 */
#include "resources/ActionClass.h"

#include <algorithm>
#include <cstdint>

#include "platform/Dialogs.h"
#include "startup/StreamClass.h"

// --- CAction ---

CAction::CAction() {
    Reset();
}

void CAction::Reset() {
    kind = 0;
    applies_to = -1;
    relative = 0;
    for (std::string& argument : arguments) argument.clear();
    for (CTokenList& tokens : argument_tokens) tokens.Clear();
    object_index = 1;
    argument_count = 0;
}

namespace {

// Reads count strings into the arguments (at most four kept) and drops the rest. Stops once the
// stream has failed, so a damaged count ends with the file.
void ReadArguments(CStream& stream, int count, std::array<std::string, 4>& arguments) {
    for (int i = 0; i < count && !stream.Failed(); ++i) {
        // Surplus strings are read as well, because object_index follows them in the stream.
        std::string text = stream.ReadString();
        if (i < kMaxActionArguments) arguments[i] = std::move(text);
    }
}

// The number of argument strings to write: the count read, raised to cover the last
// non-empty argument.
int ArgumentCountToWrite(const CAction& action) {
    int count = std::clamp(action.argument_count, 0, kMaxActionArguments);
    // Looks only past the stored count: with a count of 1 and text in arguments[2] the result is
    // 3, and the empty arguments[1] is written too, so that positions survive a reload.
    for (int i = count; i < kMaxActionArguments; ++i) {
        if (!action.arguments[i].empty()) count = i + 1;
    }
    return count;
}

} // namespace

void CAction::LoadFromStream(CStream& stream, std::vector<std::string>* problems) {
    Reset();
    if (stream.ReadInt() != kActionVersion) {
        // A stream that has ended also yields a wrong version; the message is kept for data that
        // could be read.
        if (!stream.Failed()) ShowMessageBox("Internal error in action version.");
        return;
    }
    kind = stream.ReadInt();
    applies_to = stream.ReadInt();
    relative = stream.ReadInt();
    const int count = stream.ReadInt();
    ReadArguments(stream, count, arguments);
    object_index = stream.ReadInt();
    // The unclamped count had to drive the reading above; from here on only 0..4 is kept. A count
    // of 6 becomes 4 and is reported, a negative one becomes 0.
    argument_count = std::clamp(count, 0, kMaxActionArguments);
    if (problems && !stream.Failed() && count != argument_count) {
        problems->push_back("action of kind " + std::to_string(kind) + " has " +
                            std::to_string(count) + " arguments; " +
                            std::to_string(argument_count) + " kept");
    }
}

void CAction::SaveToStream(CStream& stream) const {
    stream.WriteInt(kActionVersion);
    stream.WriteInt(kind);
    stream.WriteInt(applies_to);
    stream.WriteInt(relative);
    const int count = ArgumentCountToWrite(*this);
    stream.WriteInt(count);
    for (int i = 0; i < count; ++i) stream.WriteString(arguments[i]);
    stream.WriteInt(object_index);
}

void CAction::PrepareArguments() {
    for (int i = 0; i < kMaxActionArguments; ++i) {
        // Cleared even for an empty argument, so that tokens of an earlier text do not linger.
        argument_tokens[i].Clear();
        if (!arguments[i].empty()) argument_tokens[i].Tokenize(arguments[i]);
    }
}

// --- CActionList ---

void CActionList::Clear() {
    actions_.clear();
}

void CActionList::LoadFromStream(CStream& stream, std::vector<std::string>* problems) {
    Clear();
    if (stream.ReadInt() != kActionListVersion) {
        if (!stream.Failed()) ShowMessageBox("Internal error in action list version.");
        return;
    }
    const int count = stream.ReadInt();
    std::vector<std::string> action_problems;
    for (int i = 0; i < count && !stream.Failed(); ++i) {
        // Problems go to a separate list first, so that each line can be given the action's
        // position. Without a problems list nothing is collected, and the loop below never touches
        // the null pointer.
        Add().LoadFromStream(stream, problems ? &action_problems : nullptr);
        for (std::string& line : action_problems) {
            problems->push_back("action " + std::to_string(i + 1) + ": " + line);
        }
        action_problems.clear();
    }
}

void CActionList::SaveToStream(CStream& stream) const {
    stream.WriteInt(kActionListVersion);
    stream.WriteInt(Count());
    for (const auto& action : actions_) action->SaveToStream(stream);
}

void CActionList::PrepareArguments() {
    for (auto& action : actions_) action->PrepareArguments();
}

CAction* CActionList::Get(int position) {
    if (position < 1 || position > Count()) return nullptr;
    return actions_[position - 1].get();
}

const CAction* CActionList::Get(int position) const {
    if (position < 1 || position > Count()) return nullptr;
    return actions_[position - 1].get();
}

CAction& CActionList::Add() {
    // Each action is allocated on its own, so the returned reference stays valid when the vector
    // grows, until the list is cleared or loaded again.
    actions_.push_back(std::make_unique<CAction>());
    return *actions_.back();
}

// --- Font descriptions ---

namespace {

// Takes the text from pos up to the next "#" (or the end) into part and moves pos past it.
// True when the part ended at a "#", so that another part follows.
bool TakePart(const std::string& text, size_t& pos, std::string& part) {
    const size_t end = text.find('#', pos);
    if (end == std::string::npos) {
        part.assign(text, pos, std::string::npos);
        pos = text.size();
        return false;
    }
    part.assign(text, pos, end - pos);
    // After a final "#" pos equals the text's length; the next call then finds no "#" and returns
    // an empty part.
    pos = end + 1;
    return true;
}

// value := value * 10 + code - 48 for every character, wrapping like a 32-bit int.
int32_t AccumulateDigits(const std::string& part) {
    uint32_t value = 0;
    // "12" gives 1, then 10 + 50 - 48 = 12. Characters are not checked: "-5" gives -3, then -30 +
    // 5 = -25. Unsigned arithmetic makes the wrapping well defined.
    for (unsigned char c : part) value = value * 10u + c - 48u;
    return static_cast<int32_t>(value);
}

} // namespace

TFontDesc ParseFontDescription(const std::string& text) {
    TFontDesc font;
    if (text.empty()) return font;
    size_t pos = 0;
    std::string part;
    bool more = TakePart(text, pos, part);
    font.name = part;
    // A description may stop after any part, and the fields not reached keep their defaults:
    // "Arial#12" sets name and size only. An empty part does count, so "Arial##255" sets the size
    // to 0.
    if (!more) return font;
    more = TakePart(text, pos, part);
    font.size = AccumulateDigits(part);
    if (!more) return font;
    more = TakePart(text, pos, part);
    font.color = AccumulateDigits(part);
    if (!more) return font;
    bool* const flags[4] = {&font.bold, &font.italic, &font.underline, &font.strikeout};
    // The rest is read by position, one character per flag: "1010" sets bold and underline and
    // turns the other two off. A shorter text leaves the remaining flags at their defaults.
    for (size_t i = 0; i < 4 && pos + i < text.size(); ++i) *flags[i] = text[pos + i] == '1';
    return font;
}
