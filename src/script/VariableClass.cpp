#include "script/VariableClass.h"

#include "platform/Dialogs.h"
#include "startup/StreamClass.h"

namespace {

const RValue kZero;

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

} // namespace

const RValue& CVariable::GetValue(int i) const {
    if (i < 0 || i >= Count()) return kZero;
    return values[size_t(i)];
}

void CVariable::SetValue(int i, const RValue& v) {
    if (i < 0 || i >= kMaxArrayIndex) return;
    if (i >= Count()) values.resize(size_t(i) + 1);
    values[size_t(i)] = v;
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

CVariable* CVariableList::FindMutable(const std::string& name) {
    return const_cast<CVariable*>(Find(name));
}

void CVariableList::SetAt(const std::string& name, const RValue& v, int i) {
    CVariable* variable = FindMutable(name);
    if (variable == nullptr) variable = &variables_.emplace_back(name);
    variable->SetValue(i, v);
}

bool CVariableList::GetAt(const std::string& name, RValue& v, int i) const {
    const CVariable* variable = Find(name);
    if (variable == nullptr) return false;
    v = variable->GetValue(i);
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
    if (stream.ReadInt() != kVariableListVersion) {
        ShowMessageBox("Internal error in variable version.");
        return;
    }
    int32_t count = stream.ReadInt();
    for (int32_t k = 0; k < count && !stream.Failed(); ++k) {
        CVariable variable;
        if (ReadVariable(stream, variable)) variables_.push_back(std::move(variable));
    }
}
