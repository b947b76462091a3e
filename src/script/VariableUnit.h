// VariableUnit: the built-in variables, the global variables, and the reading and writing of
// variables that the interpreter calls.
//
// Two tables of built-in variables, global and instance, each of up to 200 entries numbered
// from 1 in registration order. A global built-in is known by its entry number, an instance
// built-in by 10000 + its entry number, and -1 means no built-in; tokens store these numbers.
// Getters return reals unless the entry is a text; setters convert the value without looking
// at its kind (numbers from the real field, texts from the str field).
//
// Array built-ins: alarm takes indexes 0..3 (any other means 0); the view arrays take 1..4
// (any other, 0 included, means 1). Every other built-in ignores its index.
#pragma once

#include <string>

#include "script/ValueClass.h"
#include "script/VariableClass.h"

class CInstance;

constexpr int kMaxBuiltins = 200;
constexpr int kInstanceBuiltinBase = 10000;
constexpr int kNoBuiltin = -1;
constexpr size_t kBuiltinNameLength = 64;

// Getters fill v and answer success; setters store v. Global entries get no instance.
using BuiltinGetter = bool (*)(CInstance* instance, int index, RValue& v);
using BuiltinSetter = bool (*)(CInstance* instance, int index, const RValue& v);

// The global variables of game code (the prefix global), emptied at every game start.
extern CVariableList GlobalVariables;

// Appends an entry (name cut to 64 characters). With 200 entries already there a plain
// message box shows "Too many global variables." or "Too many local variables." and the entry
// is dropped.
void RegisterGlobalBuiltin(const std::string& name, BuiltinGetter getter, BuiltinSetter setter,
                           bool writable);
void RegisterInstanceBuiltin(const std::string& name, BuiltinGetter getter, BuiltinSetter setter,
                             bool writable);
// Both tables back to the standard entries, in their order (the state at program start).
void ResetBuiltins();

int GlobalBuiltinCount();
int InstanceBuiltinCount();
// The name of a built-in number (1..count, 10001..10000 + count); empty for any other.
const std::string& BuiltinName(int number);
bool BuiltinWritable(int number);

// The global table in entry order, then the instance table: the first match's number, or -1.
int FindBuiltin(const std::string& name);
// "self" -1, "other" -2, "sound" -4, "global" -3, "instance" -5, then the object names in
// object order (the object's number); otherwise -100.
int FindPrefix(const std::string& name);

// The entry of a built-in number with the instance (global entries get none); false for a
// number of neither table, and for SetBuiltin also for a read-only entry.
bool GetBuiltin(CInstance* instance, int number, int index, RValue& v);
bool SetBuiltin(CInstance* instance, int number, int index, const RValue& v);

// A variable reference as game code wrote it: prefix (0 none, -1 self, -2 other, -3 global,
// -4 sound, -5 instance with id, an object number, or -100), array index, name and built-in
// number. Both answer success; the interpreter turns a failure into its message.
bool ReadVariable(CInstance* self, CInstance* other, int prefix, int index, const std::string& name,
                  int builtin, int id, RValue& v);
bool WriteVariable(CInstance* self, CInstance* other, int prefix, const RValue& v, int index,
                   const std::string& name, int builtin, int id);

// The same reference as one record, as the interpreter parses it:
//   [prefix ["[" id "]"] "."] name ["[" index "]"], or a prefix alone.
struct RVariableRef {
    const std::string* name = nullptr; // as written (at most 32 characters); empty for none
    RVariableSlot* slot = nullptr;     // where the name's token remembers its variable
    int builtin = kNoBuiltin;          // built-in variable number
    int prefix = 0;                    // 0 none, prefix code or object number
    int index = 0;                     // array index
    int id = 0;                        // instance id after instance[...]
    bool has_name = false;             // false: a prefix alone
};
// ReadVariable and WriteVariable of a parsed reference with a name; the variable is looked up
// through ref.slot.
bool ReadVariable(CInstance* self, CInstance* other, const RVariableRef& ref, RValue& v);
bool WriteVariable(CInstance* self, CInstance* other, const RVariableRef& ref, const RValue& v);
