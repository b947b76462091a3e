// IOUnit: the store of values that lasts from one game to the next (read and write of game
// code), and the text-file primitives that it and the file functions share.
//
// The store is a list of (key, value) entries in the order their keys were first stored. It is
// loaded from "iodata" in the data folder at every game start (or from the older "values" when
// there is no "iodata") and written back at the game's end, only when a new key was stored.
//
// "iodata": lines ending with CR LF: "version 1.4", the count, then one line per entry:
//   key, blank, kind (0 real, 1 string), blank, value
// with a real in its 23-character form ("-" or blank, a digit, ".", 14 digits, "E", the
// exponent's sign and 4 digits). "values": the count, then count lines of key and real.
//
// Text files are read as the runner always read them: numbers after skipping blanks, tabs and
// line ends, a byte 26 counting as the end of the file, integers and reals reading 0 at the
// end; both CR LF and a lone LF end a line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "script/ValueClass.h"

// --- The store -------------------------------------------------------------------------------

// No entries, not changed.
void ClearValues();
// Game start: ClearValues, then the entries of "iodata" (or "values"). A file with another
// version line gives "Unexpected version for IOdata" to the game-error reporter and an empty
// store; a damaged file gives an empty store; the game runs on either way.
void LoadValues();
// Game end: writes "iodata" when a new key was stored (and there is an entry). A missing data
// folder gives "Cannot save values for unsaved game." to the game-error reporter.
void SaveValues();
// The value under key; the real 0 when there is none.
RValue ReadValue(int32_t key);
// Replaces the value of an existing key (changed untouched) or appends a new entry (changed).
void WriteValue(int32_t key, const RValue& value);

int ValueCount();
bool ValuesChanged();

// --- Text files ------------------------------------------------------------------------------

constexpr char kTextEnd = 26; // the end-of-file character; a byte 26 counts as the end
constexpr size_t kMaxNumberChars = 64;

// A real in the 23-character text form: " 1.50000000000000E+0000", "-2.50000000000000E-0001".
// Infinities and NaN are "+Inf", "-Inf" and "Nan", right-aligned in 23 characters.
std::string RealToFileText(double value);

// Reads a text file through a stdio stream it does not own.
class CTextReader {
public:
    explicit CTextReader(std::FILE* file) : file_(file) {}

    // At the end of the file, or before a byte 26.
    bool AtEnd();
    // An integer after blanks, tabs and line ends; 0 at the end. False (value untouched) when
    // the text there is not a 32-bit decimal integer, or on an input failure.
    bool ReadInt(int32_t& value);
    // A number with a decimal point, likewise (at most 64 characters are taken).
    bool ReadReal(double& value);
    // One character; 26 at the end.
    bool ReadChar(char& c);
    // The rest of the line, without its line end and without moving past it; empty at the end.
    bool ReadRestOfLine(std::string& text);
    // Past the next line end (CR LF, LF or a lone CR); nothing at the end.
    bool SkipLine();

private:
    int Peek();
    void Take();
    bool Token(std::string& text);
    bool Ok() const;

    std::FILE* file_;
};
