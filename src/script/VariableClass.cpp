#include "script/VariableClass.h"

#include <string_view>
#include <unordered_set>

#include "startup/StreamClass.h"

namespace {

// The source of list generations, one for the whole program so that no two lists ever share a
// generation, not even a new list made where a freed one lived. It has no reset: live lists
// and remembered slots hold the generations it has handed out.
uint64_t last_generation = 0;

uint64_t NewGeneration() {
    return ++last_generation;
}

RValue ReadValue(CStream& stream) {
    RValue v;
    v.kind = stream.ReadInt() == int(ValueKind::String) ? ValueKind::String : ValueKind::Real;
    v.real = stream.ReadReal();
    v.str = stream.ReadString();
    return v;
}

void WriteValue(CStream& stream, const RValue& v) {
    stream.WriteInt(int(v.kind));
    stream.WriteReal(v.real);
    stream.WriteString(v.str);
}

// Reads one variable; false when the stream ended inside it.
bool ReadVariable(CStream& stream, CVariable& variable) {
    variable.name = stream.ReadString();
    int32_t n = stream.ReadInt();
    variable.values.clear();
    for (int32_t i = 0; i < n && !stream.Failed(); ++i)
        variable.values.push_back(ReadValue(stream));
    return !stream.Failed();
}

// Whether two variables share a name (a stream may hold such a list).
bool HasRepeatedName(const std::vector<CVariable>& variables) {
    std::unordered_set<std::string_view> names;
    for (const CVariable& variable : variables)
        if (!names.insert(variable.name).second) return true;
    return false;
}

} // namespace

const RValue CVariable::kZero;

void CVariable::SetBeyondEnd(int i, const RValue& v) {
    if (i < 0 || i >= kMaxArrayIndex) return;
    values.resize(size_t(i) + 1);
    AssignValue(values.back(), v);
}

CVariableList::CVariableList() : generation_(NewGeneration()) {}

CVariableList::CVariableList(const CVariableList& other)
    : variables_(other.variables_), generation_(NewGeneration()),
      unique_names_(other.unique_names_) {}

CVariableList::CVariableList(CVariableList&& other) noexcept
    : variables_(std::move(other.variables_)), generation_(NewGeneration()),
      unique_names_(other.unique_names_) {
    other.Clear();
}

CVariableList& CVariableList::operator=(const CVariableList& other) {
    if (this != &other) {
        variables_ = other.variables_;
        generation_ = NewGeneration();
        unique_names_ = other.unique_names_;
    }
    return *this;
}

CVariableList& CVariableList::operator=(CVariableList&& other) noexcept {
    if (this != &other) {
        variables_ = std::move(other.variables_);
        generation_ = NewGeneration();
        unique_names_ = other.unique_names_;
        other.Clear();
    }
    return *this;
}

void CVariableList::Clear() {
    variables_.clear();
    generation_ = NewGeneration();
    unique_names_ = true;
}

const CVariable* CVariableList::Item(int position) const {
    if (position < 1 || position > Count()) return nullptr;
    return &variables_[size_t(position) - 1];
}

const CVariable* CVariableList::Find(const std::string& name) const {
    for (const CVariable& variable : variables_)
        if (variable.name == name) return &variable;
    return nullptr;
}

const CVariable* CVariableList::Search(const std::string& name, RVariableSlot& slot) const {
    const CVariable* variable = Guess(name, slot);
    if (variable == nullptr) variable = Find(name);
    if (variable != nullptr) Remember(slot, variable);
    return variable;
}

// Instances of one object mostly create the same variables in the same order, so the place a
// name had in one instance's list is worth a look in the next one's.
const CVariable* CVariableList::Guess(const std::string& name, const RVariableSlot& slot) const {
    if (slot.list == nullptr || !unique_names_ || slot.position >= Count()) return nullptr;
    const CVariable& variable = variables_[size_t(slot.position)];
    return variable.name == name ? &variable : nullptr;
}

void CVariableList::Append(const std::string& name, RVariableSlot& slot) {
    // A full array moves when it grows, and every variable with it.
    if (variables_.size() == variables_.capacity()) generation_ = NewGeneration();
    Remember(slot, &variables_.emplace_back(name));
}

void CVariableList::Remember(RVariableSlot& slot, const CVariable* variable) const {
    slot.list = this;
    slot.generation = generation_;
    slot.variable = variable;
    slot.position = int(variable - variables_.data());
}

void CVariableList::SetAt(const std::string& name, const RValue& v, int i) {
    RVariableSlot slot;
    SetAt(name, v, i, slot);
}

bool CVariableList::GetAt(const std::string& name, RValue& v, int i) const {
    const CVariable* variable = Find(name);
    if (variable == nullptr) return false;
    AssignValue(v, variable->GetValue(i));
    return true;
}

void CVariableList::SaveToStream(CStream& stream) const {
    stream.WriteInt(kVariableListVersion);
    stream.WriteInt(Count());
    for (const CVariable& variable : variables_) {
        stream.WriteString(variable.name);
        stream.WriteInt(variable.Count());
        for (const RValue& v : variable.values) WriteValue(stream, v);
    }
}

void CVariableList::LoadFromStream(CStream& stream) {
    Clear();
    // The list is read only inside a larger record (an instance, a saved game), whose reader
    // reports the failure once; a dialog here would come on top of that report, and even in
    // exclusive mode.
    if (stream.ReadInt() != kVariableListVersion) {
        stream.Fail(kVariableVersionMessage);
        return;
    }
    int32_t count = stream.ReadInt();
    for (int32_t k = 0; k < count && !stream.Failed(); ++k) {
        CVariable variable;
        if (ReadVariable(stream, variable)) variables_.push_back(std::move(variable));
    }
    unique_names_ = !HasRepeatedName(variables_);
}
