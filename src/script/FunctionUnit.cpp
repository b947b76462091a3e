/*
 * Keeps native handlers in one vector and uses their 1-based positions as function numbers.
 * Registration appends, lookup turns a name into a number, and a call checks number and argument
 * count before running the handler. Tokens store these numbers, so refilling the table in another
 * order makes existing token lists call different functions.
 */
#include "script/FunctionUnit.h"

#include <cmath>
#include <limits>
#include <vector>

#include "functions/FunctionFileUnit.h"
#include "functions/FunctionGameUnit.h"
#include "functions/FunctionGraphicUnit.h"
#include "functions/FunctionMathUnit.h"
#include "platform/Dialogs.h"

namespace {

struct RFunctionEntry {
    std::string name;
    FunctionHandler handler;
    int arg_count;
};

struct RFunctionTable {
    std::vector<RFunctionEntry> entries;
};
// Must stay defined above kRegistered, whose initializer fills it: initializers here run in order
// of definition.
RFunctionTable Functions;

const std::string kNoName;

bool ValidNumber(int number) {
    return number >= 1 && number <= FunctionCount();
}

const RFunctionEntry& Entry(int number) {
    return Functions.entries[size_t(number) - 1];
}

// The table the program starts with.
[[maybe_unused]] const bool kRegistered = (RegisterAllFunctions(), true);

} // namespace

void RegisterFunction(const std::string& name, FunctionHandler handler, int arg_count) {
    if (FunctionCount() >= kMaxFunctions) {
        ShowMessageBox("Too many functions");
        return;
    }
    Functions.entries.push_back({name.substr(0, kFunctionNameLength), handler, arg_count});
}

void RegisterFunctions(const RFunctionDef* defs, size_t count) {
    for (size_t i = 0; i < count; ++i)
        RegisterFunction(defs[i].name, defs[i].handler, defs[i].arg_count);
}

int FindFunction(const std::string& name) {
    // With duplicate names the earliest entry wins; later ones stay reachable by number only.
    for (int number = 1; number <= FunctionCount(); ++number)
        if (Entry(number).name == name) return number;
    return kNoFunction;
}

int FunctionArgCount(int number) {
    return ValidNumber(number) ? Entry(number).arg_count : -1;
}

int FunctionCount() {
    return static_cast<int>(Functions.entries.size());
}

const std::string& FunctionName(int number) {
    return ValidNumber(number) ? Entry(number).name : kNoName;
}

bool CallFunction(int number, CInstance* self, CInstance* other, RValue& result, const RValue* args,
                  int n) {
    if (!ValidNumber(number) || n != Entry(number).arg_count) return false;
    // An entry registered with 11 arguments is refused even when n is 11.
    if (n < 0 || n > kMaxFunctionArgs || (n > 0 && args == nullptr)) return false;
    // The handler writes to a separate value, so args may include result itself without being
    // overwritten mid-call.
    RValue fresh;
    Entry(number).handler(self, other, fresh, args, n);
    result = std::move(fresh);
    return true;
}

void ClearFunctions() {
    Functions.entries.clear();
}

void RegisterAllFunctions() {
    ClearFunctions();
    // Library order fixes the function numbers: interaction, files, mathematics and strings,
    // game, drawing.
    RegisterFileFunctions();
    RegisterMathFunctions();
    RegisterGameFunctions();
    RegisterGraphicFunctions();
}

int64_t RoundToInt64(double v) {
    double r = std::nearbyint(v);
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(r)) return 0;
    // As a double this literal is 2^63, the first value too large; the next double below, 2^63 -
    // 1024, still converts exactly.
    if (r >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (r <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}
