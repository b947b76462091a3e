// VariableClass: named arrays of values, the storage of instance variables, global variables
// and the constant table.
//
// Every variable is an array: element 0 is the plain value (x and x[0] are the same value),
// elements 1 and up are the array elements. A new variable holds one element, real 0.
//
// Stream form of a list:
//   int 300 (version), int count,
//   count variables: string name, int n, n elements (int kind, double real, string str).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/ValueClass.h"

class CStream;

constexpr int kVariableListVersion = 300;
inline constexpr const char* kVariableVersionMessage = "Internal error in variable version.";
// Array writes take indexes 0..kMaxArrayIndex - 1; any other index is dropped.
constexpr int kMaxArrayIndex = 32000;

class CVariable {
public:
    CVariable() : values(1) {}
    explicit CVariable(std::string variable_name) : name(std::move(variable_name)), values(1) {}

    // Element i, or real 0 when i lies outside the array.
    const RValue& GetValue(int i) const {
        return i >= 0 && i < Count() ? values[size_t(i)] : kZero;
    }
    // Stores v in element i for 0 <= i < 32000, growing the array with real 0 as needed;
    // any other i is ignored.
    void SetValue(int i, const RValue& v) {
        if (i >= 0 && i < kMaxArrayIndex && i < Count()) {
            AssignValue(values[size_t(i)], v);
            return;
        }
        SetBeyondEnd(i, v);
    }
    int Count() const { return static_cast<int>(values.size()); }

    std::string name;
    std::vector<RValue> values;

private:
    // What reading outside the array gives: real 0.
    static const RValue kZero;
    // SetValue of an element the array does not hold yet.
    void SetBeyondEnd(int i, const RValue& v);
};

class CVariableList;

// Where a name was found last: in which list, in which generation of that list, which
// variable, at which place. Running code keeps one per variable token so that it finds the
// variable again without a search by name. It answers only for the same list in the same
// generation; every other list, and the same list after a change that can move or drop its
// variables, searches again, trying the same place first.
struct RVariableSlot {
    const CVariableList* list = nullptr;
    uint64_t generation = 0;
    const CVariable* variable = nullptr;
    int position = 0; // 0-based
};

class CVariableList {
public:
    CVariableList();
    // A copy or a moved list is a new generation, and so is the list moved from (left empty):
    // a slot remembered for the old contents never answers for the new ones.
    CVariableList(const CVariableList& other);
    CVariableList(CVariableList&& other) noexcept;
    CVariableList& operator=(const CVariableList& other);
    CVariableList& operator=(CVariableList&& other) noexcept;

    // Frees all variables; count 0.
    void Clear();
    int Count() const { return static_cast<int>(variables_.size()); }
    // The variable at a 1-based position in creation order; nullptr outside 1..Count().
    // Pointers stay valid until the next variable is appended or the list is cleared.
    const CVariable* Item(int position) const;
    // The first variable with exactly this name, or nullptr.
    const CVariable* Find(const std::string& name) const;
    // The same, answered from slot when slot was remembered for this list in this generation;
    // after a search that finds the variable, slot remembers it.
    const CVariable* Find(const std::string& name, RVariableSlot& slot) const {
        if (Remembers(slot)) return slot.variable;
        return Search(name, slot);
    }

    // Finds the variable (appending a new one when there is none) and sets element i.
    void SetAt(const std::string& name, const RValue& v, int i);
    void Set(const std::string& name, const RValue& v) { SetAt(name, v, 0); }
    // False when there is no such variable; otherwise v = element i (real 0 beyond the end).
    bool GetAt(const std::string& name, RValue& v, int i) const;
    bool Get(const std::string& name, RValue& v) const { return GetAt(name, v, 0); }
    // SetAt and GetAt through a remembered slot (see Find).
    void SetAt(const std::string& name, const RValue& v, int i, RVariableSlot& slot) {
        if (!Remembers(slot) && Search(name, slot) == nullptr) Append(name, slot);
        // The slot holds a variable of this list, which the list may change.
        const_cast<CVariable*>(slot.variable)->SetValue(i, v);
    }
    bool GetAt(const std::string& name, RValue& v, int i, RVariableSlot& slot) const {
        const CVariable* variable = Find(name, slot);
        if (variable == nullptr) return false;
        AssignValue(v, variable->GetValue(i));
        return true;
    }

    void SaveToStream(CStream& stream) const;
    // Clears, then reads the stream form. A version other than 300 leaves the list empty and
    // fails the stream with kVariableVersionMessage, for the caller to report; nothing is shown
    // here. A stream that ends early keeps the variables read whole before the end (the
    // stream's failed flag tells the caller).
    void LoadFromStream(CStream& stream);

private:
    // Whether slot was remembered in this list in its present generation. Within a generation
    // no variable moves or goes, and appending never changes which variable is the first of
    // its name, so such a slot is right.
    bool Remembers(const RVariableSlot& slot) const {
        return slot.list == this && slot.generation == generation_;
    }
    // The first variable with this name by a search; slot remembers it when there is one.
    const CVariable* Search(const std::string& name, RVariableSlot& slot) const;
    // The variable at the place where slot found its variable last, when it has this name and
    // is sure to be the first of it.
    const CVariable* Guess(const std::string& name, const RVariableSlot& slot) const;
    // Appends a variable of this name; slot remembers it.
    void Append(const std::string& name, RVariableSlot& slot);
    void Remember(RVariableSlot& slot, const CVariable* variable) const;

    std::vector<CVariable> variables_;
    // Changes whenever variables may have moved or gone: Clear, LoadFromStream, assignment, and
    // an append that has to move the array to make room. Generations are unique across all
    // lists for the whole run, so a list made at the address of a freed one never has the
    // freed one's generation.
    uint64_t generation_;
    // No two variables share a name. SetAt keeps it so; only a loaded list may break it.
    bool unique_names_ = true;
};
