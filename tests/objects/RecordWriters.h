// Byte-level writers of object and action records, built field by field as the game file
// lays them out, independent of the classes under test.
#pragma once

#include <string>
#include <vector>

#include "startup/StreamClass.h"

struct ActionSpec {
    int kind = 101;
    std::vector<std::string> arguments;
    int applies_to = -1;
    int relative = 0;
    int object_index = 1;
};

struct EntrySpec {
    int kind = 0;
    int sub = 0;
    std::vector<ActionSpec> actions;
};

struct ObjectSpec {
    int version = 320;
    std::string name = "obj";
    int solid = 0;
    int active = 1;
    int parent = 0;                 // written for version 320 only
    std::vector<EntrySpec> entries; // written kind by kind, in the given order within a kind
    int reserved = 0;
    int box[4] = {0, 0, 0, 0}; // in file order: left, right, bottom, top
};

inline void WriteAction(CStream& s, const ActionSpec& a) {
    s.WriteInt(300);
    s.WriteInt(a.kind);
    s.WriteInt(a.applies_to);
    s.WriteInt(a.relative);
    s.WriteInt(static_cast<int>(a.arguments.size()));
    for (const std::string& text : a.arguments) s.WriteString(text);
    s.WriteInt(a.object_index);
}

inline void WriteActionList(CStream& s, const std::vector<ActionSpec>& actions) {
    s.WriteInt(300);
    s.WriteInt(static_cast<int>(actions.size()));
    for (const ActionSpec& a : actions) WriteAction(s, a);
}

// An image record with no subimages.
inline void WriteEmptyImage(CStream& s) {
    s.WriteInt(300);
    s.WriteInt(32);
    s.WriteInt(16);
    for (int i = 0; i < 4; ++i) s.WriteInt(0);
    s.WriteInt(0);
}

inline void WriteObject(CStream& s, const ObjectSpec& o) {
    s.WriteInt(o.version);
    s.WriteString(o.name);
    s.WriteInt(o.solid);
    s.WriteInt(o.active);
    if (o.version >= 320) s.WriteInt(o.parent);
    for (int kind = 0; kind < 13; ++kind) {
        for (const EntrySpec& e : o.entries) {
            if (e.kind != kind) continue;
            s.WriteInt(e.sub);
            WriteActionList(s, e.actions);
        }
        s.WriteInt(-1);
    }
    s.WriteInt(o.reserved);
    WriteEmptyImage(s);
    for (int v : o.box) s.WriteInt(v);
}

inline void WriteObjectList(CStream& s, const std::vector<ObjectSpec>& objects) {
    s.WriteInt(300);
    s.WriteInt(static_cast<int>(objects.size()));
    for (const ObjectSpec& o : objects) WriteObject(s, o);
}

template <typename Writer> std::vector<uint8_t> Bytes(Writer write) {
    CStream s;
    write(s);
    return s.Bytes();
}
