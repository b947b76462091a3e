#include "functions/IOUnit.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Files.h"
#include "script/ErrorUnit.h"
#include "startup/RunnerUnit.h"

namespace {

const char* const kValuesFile = "iodata";
const char* const kOldValuesFile = "values";
const char* const kVersionLine = "version 1.4";
const char* const kLineEnd = "\r\n";
constexpr size_t kRealTextWidth = 23;
// The longest line a read takes in one piece; the rest stays for the next read.
constexpr size_t kMaxLineChars = size_t(64) << 20;

struct RValueEntry {
    int32_t key = 0;
    RValue value;
};

struct RValueStore {
    std::vector<RValueEntry> entries; // in the order their keys were first stored
    bool changed = false;             // a new key was stored since the store was loaded
};
RValueStore Store;

// --- numbers in text -------------------------------------------------------------------------

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// [sign] digits, within 32 bits.
bool ParseInt(const std::string& text, int32_t& value) {
    size_t start = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (start == text.size()) return false;
    int64_t result = 0;
    for (size_t i = start; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return false;
        result = result * 10 + (text[i] - '0');
        if (result > int64_t(INT32_MAX) + 1) return false;
    }
    if (text[0] == '-') result = -result;
    if (result > INT32_MAX || result < INT32_MIN) return false;
    value = int32_t(result);
    return true;
}

// The forms RealToFileText gives for the values that have no digits.
bool ParseSpecialReal(const std::string& text, double& value) {
    if (text == "+Inf" || text == "Inf")
        value = HUGE_VAL;
    else if (text == "-Inf")
        value = -HUGE_VAL;
    else if (text == "Nan")
        value = std::nan("");
    else
        return false;
    return true;
}

// [sign] digits [. digits] [E [sign] digits], at least one digit before the exponent, with a
// point as the decimal separator whatever the locale.
bool ParseReal(const std::string& text, double& value) {
    if (ParseSpecialReal(text, value)) return true;
    size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponent_digits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i) ++exponent_digits;
        if (exponent_digits == 0) return false;
    }
    if (i != text.size()) return false;
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    double result = 0;
    auto [end, error] = std::from_chars(first, text.data() + text.size(), result);
    if (end != text.data() + text.size()) return false;
    // Out of range: from_chars leaves the value; a negative exponent means an underflow.
    if (error == std::errc::result_out_of_range) {
        size_t e = text.find_first_of("eE");
        bool tiny = e != std::string::npos && e + 1 < text.size() && text[e + 1] == '-';
        result = tiny ? 0.0 : HUGE_VAL;
        if (text[0] == '-') result = -result;
    }
    value = result;
    return true;
}

// --- the store's files -----------------------------------------------------------------------

RValueEntry* FindEntry(int32_t key) {
    for (RValueEntry& entry : Store.entries)
        if (entry.key == key) return &entry;
    return nullptr;
}

// A closing owner of a stdio stream.
struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

TFilePtr OpenForReading(const std::string& name) {
    return TFilePtr(std::fopen(ResolvePath(name).c_str(), "rbe"));
}

// Whether the file could hold count entries of at least one byte each; a larger count marks a
// damaged file, which must not make the store grow beyond what the file holds.
bool PlausibleCount(std::FILE* file, int32_t count) {
    struct stat st;
    return count >= 0 && ::fstat(fileno(file), &st) == 0 && int64_t(count) <= int64_t(st.st_size);
}

// One "iodata" entry: key, kind, the blank, and a real or the rest of the line.
bool ReadEntry(CTextReader& reader, RValueEntry& entry) {
    int32_t kind = 0;
    char blank = 0;
    if (!reader.ReadInt(entry.key) || !reader.ReadInt(kind) || !reader.ReadChar(blank))
        return false;
    if (kind == int32_t(ValueKind::Real)) {
        entry.value = RValue(0.0);
        return reader.ReadReal(entry.value.real) && reader.SkipLine();
    }
    if (kind == int32_t(ValueKind::String)) {
        entry.value = RValue(std::string());
        return reader.ReadRestOfLine(entry.value.str) && reader.SkipLine();
    }
    return false;
}

// One "values" entry: key and real.
bool ReadOldEntry(CTextReader& reader, RValueEntry& entry) {
    entry.value = RValue(0.0);
    return reader.ReadInt(entry.key) && reader.ReadReal(entry.value.real) && reader.SkipLine();
}

// The count line and count entries; false (nothing kept) for a damaged file.
template <typename ReadOne> bool ReadEntries(std::FILE* file, CTextReader& reader, ReadOne read) {
    int32_t count = 0;
    if (!reader.ReadInt(count) || !reader.SkipLine() || !PlausibleCount(file, count)) return false;
    std::vector<RValueEntry> entries(static_cast<size_t>(count));
    for (RValueEntry& entry : entries)
        if (!read(reader, entry)) return false;
    Store.entries = std::move(entries);
    return true;
}

void LoadOldValues() {
    TFilePtr file = OpenForReading(DataFolder + kOldValuesFile);
    if (!file) return;
    CTextReader reader(file.get());
    if (!ReadEntries(file.get(), reader, ReadOldEntry)) ClearValues();
}

void LoadCurrentValues() {
    TFilePtr file = OpenForReading(DataFolder + kValuesFile);
    if (!file) return;
    CTextReader reader(file.get());
    std::string version;
    if (!reader.ReadRestOfLine(version) || version != kVersionLine) {
        ShowGameError("Unexpected version for IOdata", false);
        return;
    }
    if (!reader.SkipLine() || !ReadEntries(file.get(), reader, ReadEntry)) ClearValues();
}

// A string value as one line: a line break inside it would end the entry early, so each one
// (CR LF, CR or LF) is written as "#", the game's own line separator.
std::string OneLine(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        line += c == '\r' || c == '\n' ? '#' : c;
    }
    return line;
}

std::string EntryLine(const RValueEntry& entry) {
    bool real = entry.value.IsReal();
    std::string text = real ? RealToFileText(entry.value.real) : OneLine(entry.value.str);
    return std::to_string(entry.key) + " " + (real ? "0" : "1") + " " + text + kLineEnd;
}

std::string ValuesText() {
    std::string text = std::string(kVersionLine) + kLineEnd;
    text += std::to_string(Store.entries.size()) + kLineEnd;
    for (const RValueEntry& entry : Store.entries) text += EntryLine(entry);
    return text;
}

} // namespace

// --- the store -------------------------------------------------------------------------------

void ClearValues() {
    Store = RValueStore();
}

void LoadValues() {
    ClearValues();
    if (FileExists(DataFolder + kValuesFile))
        LoadCurrentValues();
    else
        LoadOldValues();
}

void SaveValues() {
    if (!Store.changed || Store.entries.empty()) return;
    if (!DirectoryExists(DataFolder)) {
        ShowGameError("Cannot save values for unsaved game.", false);
        return;
    }
    std::string text = ValuesText();
    std::string error;
    if (!WriteFileAtomic(DataFolder + kValuesFile, std::vector<uint8_t>(text.begin(), text.end()),
                         &error))
        ShowGameError("Cannot save values: " + error, false);
}

RValue ReadValue(int32_t key) {
    const RValueEntry* entry = FindEntry(key);
    return entry ? entry->value : RValue(0.0);
}

void WriteValue(int32_t key, const RValue& value) {
    if (RValueEntry* entry = FindEntry(key)) {
        entry->value = value;
        return;
    }
    Store.entries.push_back({key, value});
    Store.changed = true;
}

int ValueCount() {
    return int(Store.entries.size());
}

bool ValuesChanged() {
    return Store.changed;
}

// --- text files ------------------------------------------------------------------------------

std::string RealToFileText(double value) {
    if (!std::isfinite(value)) {
        std::string word = std::isnan(value) ? "Nan" : value > 0 ? "+Inf" : "-Inf";
        return std::string(kRealTextWidth - word.size(), ' ') + word;
    }
    // d.dddddddddddddde+XX from the shortest exact conversion, then the exponent widened.
    char buffer[40];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                             std::chars_format::scientific, 14)
                   .ptr;
    std::string digits(buffer, end);
    size_t e = digits.find('e');
    std::string exponent = digits.substr(e + 2);
    exponent.insert(0, 4 - std::min<size_t>(4, exponent.size()), '0');
    return std::string(value < 0 ? "-" : " ") + digits.substr(0, e) + "E" + digits[e + 1] +
           exponent;
}

int CTextReader::Peek() {
    int c = std::getc(file_);
    if (c != EOF) std::ungetc(c, file_);
    return c;
}

void CTextReader::Take() {
    std::getc(file_);
}

bool CTextReader::Ok() const {
    return !std::ferror(file_);
}

bool CTextReader::AtEnd() {
    int c = Peek();
    return c == EOF || c == kTextEnd;
}

// The characters up to the next blank or control character (at most 64), after skipping
// blanks, tabs, line ends and other control characters; empty at the end.
bool CTextReader::Token(std::string& text) {
    text.clear();
    while (!AtEnd() && Peek() <= ' ') Take();
    while (text.size() < kMaxNumberChars && !AtEnd() && Peek() > ' ') {
        text += char(Peek());
        Take();
    }
    return Ok();
}

bool CTextReader::ReadInt(int32_t& value) {
    std::string text;
    if (!Token(text)) return false;
    if (text.empty()) {
        value = 0;
        return true;
    }
    return ParseInt(text, value);
}

bool CTextReader::ReadReal(double& value) {
    std::string text;
    if (!Token(text)) return false;
    if (text.empty()) {
        value = 0;
        return true;
    }
    return ParseReal(text, value);
}

bool CTextReader::ReadChar(char& c) {
    if (AtEnd()) {
        c = kTextEnd;
    } else {
        c = char(Peek());
        Take();
    }
    return Ok();
}

bool CTextReader::ReadRestOfLine(std::string& text) {
    text.clear();
    while (text.size() < kMaxLineChars && !AtEnd()) {
        int c = Peek();
        if (c == '\r' || c == '\n') break;
        text += char(c);
        Take();
    }
    return Ok();
}

bool CTextReader::SkipLine() {
    while (!AtEnd()) {
        int c = std::getc(file_);
        if (c == '\n') break;
        if (c == '\r') {
            if (Peek() == '\n') Take();
            break;
        }
    }
    return Ok();
}
