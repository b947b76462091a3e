// FunctionUnit: the table of functions that game code can call.
//
// Every function is a native handler entered under its script name with a fixed number of
// arguments. The tokenizer turns a call's name into the function's number once (FindFunction);
// the evaluator checks the argument count and calls the handler through CallFunction. The
// registry knows nothing about what the functions do.
//
// Each library describes its functions in one table of RFunctionDef (name, handler, argument
// count) and registers it whole; RegisterAllFunctions registers the libraries in their fixed
// order (interaction, files, mathematics and strings, game, drawing), which gives each
// function its number. The table is filled when the program starts.
//
// Handlers get the calling instance and the other instance (either may be nullptr), the result
// (real 0 on entry; it stays so unless the handler sets another) and the arguments in call
// order. They take numbers from the real field and texts from the str field of an argument,
// whatever its kind, through the helpers below. A handler that meets a problem reports it
// with ShowGameError itself and returns normally.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "script/ValueClass.h"

class CInstance;

constexpr int kMaxFunctions = 200;
constexpr int kMaxFunctionArgs = 10;
constexpr size_t kFunctionNameLength = 64;
constexpr int kNoFunction = -1;

using FunctionHandler = void (*)(CInstance* self, CInstance* other, RValue& result,
                                 const RValue* args, int n);

struct RFunctionDef {
    const char* name;
    FunctionHandler handler;
    int arg_count; // 0..10
};

// Appends an entry (the name cut to 64 characters). With 200 entries already there, a plain
// message box shows "Too many functions" and the entry is dropped.
void RegisterFunction(const std::string& name, FunctionHandler handler, int arg_count);
// Registers a library's table in its order.
void RegisterFunctions(const RFunctionDef* defs, size_t count);
template <size_t N> void RegisterFunctions(const RFunctionDef (&defs)[N]) {
    RegisterFunctions(defs, N);
}

// The number (1-based, registration order) of the first entry with this name, or -1.
int FindFunction(const std::string& name);
// The registered argument count of entry number (1..count), -1 outside that range.
int FunctionArgCount(int number);
int FunctionCount();
// The name of entry number; empty outside 1..count.
const std::string& FunctionName(int number);
// Runs the handler of entry number when number lies in 1..count and n is its argument count:
// result becomes the handler's result (real 0 unless it set another) and the answer is true.
// Otherwise false, with result untouched.
bool CallFunction(int number, CInstance* self, CInstance* other, RValue& result, const RValue* args,
                  int n);

// Empties the table (tests of the registry).
void ClearFunctions();
// Empties the table, then registers every library in the fixed order. This is the table the
// program starts with; call it again to get back to it.
void RegisterAllFunctions();

// Argument conversions shared by the libraries.
inline double ArgReal(const RValue& v) {
    return v.real;
}
inline const std::string& ArgString(const RValue& v) {
    return v.str;
}
// nearest(real) as a 32-bit integer (the ends of the range beyond it, 0 for NaN).
inline int32_t ArgInt(const RValue& v) {
    return RoundToInt(v.real);
}
// nearest(real) as a 64-bit integer, likewise bounded.
int64_t RoundToInt64(double v);

// Results.
inline void SetReal(RValue& result, double value) {
    result.kind = ValueKind::Real;
    result.real = value;
}
inline void SetString(RValue& result, std::string value) {
    result.kind = ValueKind::String;
    result.str = std::move(value);
}
inline void SetBool(RValue& result, bool value) {
    SetReal(result, value ? 1.0 : 0.0);
}
