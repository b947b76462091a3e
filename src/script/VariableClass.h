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

#include <string>
#include <vector>

#include "script/ValueClass.h"

class CStream;

constexpr int kVariableListVersion = 300;
// Array writes take indexes 0..kMaxArrayIndex - 1; any other index is dropped.
constexpr int kMaxArrayIndex = 32000;

class CVariable {
public:
    CVariable() : values(1) {}
    explicit CVariable(std::string variable_name) : name(std::move(variable_name)), values(1) {}

    // Element i, or real 0 when i lies outside the array.
    const RValue& GetValue(int i) const;
    // Stores v in element i for 0 <= i < 32000, growing the array with real 0 as needed;
    // any other i is ignored.
    void SetValue(int i, const RValue& v);
    int Count() const { return static_cast<int>(values.size()); }

    std::string name;
    std::vector<RValue> values;
};

class CVariableList {
public:
    CVariableList() = default;

    // Frees all variables; count 0.
    void Clear() { variables_.clear(); }
    int Count() const { return static_cast<int>(variables_.size()); }
    // The variable at a 1-based position in creation order; nullptr outside 1..Count().
    // Pointers stay valid until the next variable is appended or the list is cleared.
    const CVariable* Item(int position) const;
    // The first variable with exactly this name, or nullptr.
    const CVariable* Find(const std::string& name) const;

    // Finds the variable (appending a new one when there is none) and sets element i.
    void SetAt(const std::string& name, const RValue& v, int i);
    void Set(const std::string& name, const RValue& v) { SetAt(name, v, 0); }
    // False when there is no such variable; otherwise v = element i (real 0 beyond the end).
    bool GetAt(const std::string& name, RValue& v, int i) const;
    bool Get(const std::string& name, RValue& v) const { return GetAt(name, v, 0); }

    void SaveToStream(CStream& stream) const;
    // Clears, then reads the stream form. A version other than 300 shows "Internal error in
    // variable version." and leaves the list empty. A stream that ends early keeps the
    // variables read whole before the end (the stream's failed flag tells the caller).
    void LoadFromStream(CStream& stream);

private:
    CVariable* FindMutable(const std::string& name);

    std::vector<CVariable> variables_;
};
