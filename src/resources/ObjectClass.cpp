/*
 * Reads, writes and queries game objects, whose actions sit in one table per event kind, sorted by
 * sub-kind. Loading fills the tables through EventList, which creates entries as needed; play-time
 * lookups go through FindEventList, which never does. GetEvent, HasEvents and GetMeetingEvent fall
 * back on the parent chain, following 1-based indices through the owning CObjectList, where 0
 * means no parent. Parent indices are not checked on loading, so each walk is bounded by the
 * list's size and ends at an index outside the list.
 */
#include "resources/ObjectClass.h"

#include <algorithm>

#include "platform/Dialogs.h"
#include "startup/StreamClass.h"

namespace {

// What a lookup gives when no list applies. Never changed.
const CActionList kNoActions;

// Indexed by event kind, so the order is fixed. Kinds 7, 8 and 12 have an empty label here, while
// kEventKindNames gives them a printable name for problem lines.
const char* const kEventLabels[kEventKindCount] = {"Creation event",
                                                   "Destroy event",
                                                   "Alarm event",
                                                   "Step event",
                                                   "Collision event",
                                                   "Mouse event",
                                                   "Other event",
                                                   "",
                                                   "",
                                                   "Drawing event",
                                                   "Keyboard event",
                                                   "Meeting event",
                                                   ""};

const char* const kEventKindNames[kEventKindCount] = {
    "Creation", "Destroy", "Alarm",   "Step",     "Collision", "Mouse",  "Other",
    "Kind 7",   "Kind 8",  "Drawing", "Keyboard", "Meeting",   "Kind 12"};

bool ValidKind(int kind) {
    return kind >= 0 && kind < kEventKindCount;
}
bool ValidPair(int kind, int sub) {
    return ValidKind(kind) && sub >= 0 && sub <= kMaxEventSub;
}
// The ordering for lower_bound; it works only while each table stays sorted by ascending sub-kind,
// which EventList ensures by inserting in place.
bool SubBelow(const REventEntry& entry, int sub) {
    return entry.sub < sub;
}
bool AcceptedVersion(int version) {
    return version == kObjectVersionOld || version == kObjectVersion;
}

// True when some sub-kind of kind has at least one action in the object's own table.
bool HasOwnEvents(const CObject& object, int kind) {
    for (const REventEntry& entry : object.events[kind]) {
        // An entry with an empty list does not count as an event, the same rule GetEvent uses when
        // it decides whether to look at ancestors.
        if (entry.list->Count() > 0) return true;
    }
    return false;
}

// The longest walk up a parent chain that can visit every ancestor once: a chain without a
// cycle has fewer ancestors than the list has objects.
int ChainLimit(const CObject& object) {
    return object.owner ? object.owner->Count() : 0;
}

std::string ActionCount(const CActionList& list) {
    return std::to_string(list.Count()) + (list.Count() == 1 ? " action was" : " actions were");
}

void AddPrefixed(std::vector<std::string>& to, const std::string& prefix,
                 const std::vector<std::string>& lines) {
    for (const std::string& line : lines) to.push_back(prefix + line);
}

} // namespace

const char* EventLabel(int kind) {
    return ValidKind(kind) ? kEventLabels[kind] : "";
}

std::string EventKindName(int kind) {
    return ValidKind(kind) ? kEventKindNames[kind] : "Kind " + std::to_string(kind);
}

// --- CObject ---

CObject::CObject(CObjectList* owner_list) : owner(owner_list) {
    Reset();
}

// Returns every loaded field to its default but leaves owner alone, so the object still finds its
// parent through the same list.
void CObject::Reset() {
    name = "<new>";
    image.Reset();
    bb_left = bb_right = bb_top = bb_bottom = 0;
    solid = false;
    active = true;
    parent = 0;
    for (auto& table : events) table.clear();
    version = kObjectVersion;
    reserved = 0;
}

namespace {

// Reads the entries of one kind up to its negative terminator. An entry whose sub-kind has no
// place in the table has its action list read and dropped, and is reported.
void ReadEventTable(CObject& object, CStream& stream, int kind,
                    std::vector<std::string>* problems) {
    std::vector<std::string> lines;
    while (true) {
        const int sub = stream.ReadInt();
        // The failure test matters as much as the terminator: without it a truncated file might
        // never deliver a negative number to end the loop.
        if (stream.Failed() || sub < 0) return;
        const std::string entry = EventKindName(kind) + " event " + std::to_string(sub);
        // A repeated sub-kind gets the same list again, not a second entry. With a valid kind and
        // sub at 0 or more, nullptr can only mean a sub-kind above kMaxEventSub.
        CActionList* list = object.EventList(kind, sub);
        if (list) {
            list->LoadFromStream(stream, problems ? &lines : nullptr);
        } else {
            // The unwanted list must still be read in full, because only reading it shows where
            // the next entry starts.
            CActionList dropped;
            dropped.LoadFromStream(stream);
            if (problems) {
                problems->push_back(entry + ": sub-kind above " + std::to_string(kMaxEventSub) +
                                    "; its " + ActionCount(dropped) + " skipped");
            }
        }
        // Puts the event in front of each action's line, as in "Step event 2, ";
        // CObjectList::LoadFromStream later puts the object in front of that.
        if (problems) AddPrefixed(*problems, entry + ", ", lines);
        lines.clear();
    }
}

} // namespace

void CObject::LoadFromStream(CStream& stream, std::vector<std::string>* problems) {
    Reset();
    version = stream.ReadInt();
    if (!AcceptedVersion(version)) {
        if (!stream.Failed()) ShowMessageBox("Internal error in object version.");
        return;
    }
    name = stream.ReadString();
    solid = stream.ReadBool();
    active = stream.ReadBool();
    // Records of a lower accepted version have no parent field, so the 0 from Reset stays.
    // SaveToStream applies the same test, which keeps the layout of the version that was read.
    if (version >= kObjectVersion) parent = stream.ReadInt();
    for (int kind = 0; kind < kEventKindCount; ++kind) {
        ReadEventTable(*this, stream, kind, problems);
    }
    reserved = stream.ReadInt();
    image.LoadFromStream(stream);
    bb_left = stream.ReadInt();
    bb_right = stream.ReadInt();
    // Bottom comes before top in the record; SaveToStream writes the same order.
    bb_bottom = stream.ReadInt();
    bb_top = stream.ReadInt();
}

void CObject::SaveToStream(CStream& stream) const {
    stream.WriteInt(version);
    if (!AcceptedVersion(version)) return;
    stream.WriteString(name);
    stream.WriteBool(solid);
    stream.WriteBool(active);
    if (version >= kObjectVersion) stream.WriteInt(parent);
    for (const auto& table : events) {
        for (const REventEntry& entry : table) {
            // Skips gap entries, which nobody listed and which hold no actions. A listed entry is
            // written even when empty, so it survives a load and save.
            if (!entry.list->listed && entry.list->Count() == 0) continue;
            stream.WriteInt(entry.sub);
            entry.list->SaveToStream(stream);
        }
        // Every kind gets its terminator, even with no entries, since the reader expects one table
        // for each kind in turn.
        stream.WriteInt(-1);
    }
    stream.WriteInt(reserved);
    image.SaveToStream(stream);
    stream.WriteInt(bb_left);
    stream.WriteInt(bb_right);
    stream.WriteInt(bb_bottom);
    stream.WriteInt(bb_top);
}

CActionList* CObject::EventList(int kind, int sub) {
    if (!ValidPair(kind, sub)) return nullptr;
    auto& table = events[kind];
    auto at = std::lower_bound(table.begin(), table.end(), sub, SubBelow);
    // Inserting at the lower bound keeps the table sorted. It may move other entries, but their
    // lists are separate heap objects, so list pointers handed out earlier stay valid.
    if (at == table.end() || at->sub != sub)
        at = table.insert(at, REventEntry{sub, std::make_unique<CActionList>()});
    // Merely asking for a list marks it for saving, so code that only wants to look should use
    // FindEventList.
    at->list->listed = true;
    return at->list.get();
}

const CActionList* CObject::FindEventList(int kind, int sub) const {
    if (!ValidKind(kind) || sub < 0) return nullptr;
    const auto& table = events[kind];
    if (table.empty()) return nullptr;
    auto at = std::lower_bound(table.begin(), table.end(), sub, SubBelow);
    return at != table.end() && at->sub == sub ? at->list.get() : nullptr;
}

const CObject* CObject::Parent() const {
    if (!owner || parent == 0) return nullptr;
    // An index outside the list gives nullptr, so a bad parent number simply ends the chain.
    return owner->Get(parent);
}

// The object's own actions win, then those of the nearest ancestor that has some. An empty list of
// its own does not block inheritance.
const CActionList& CObject::GetEvent(int kind, int sub) const {
    const CActionList* own = FindEventList(kind, sub);
    if (own && own->Count() > 0) return *own;
    const CObject* ancestor = Parent();
    // The step limit ends a cycle: if objects 1 and 2 are each other's parent in a list of two, a
    // lookup from 1 visits 2, then 1, and stops.
    for (int steps = ChainLimit(*this); ancestor && steps > 0; --steps) {
        const CActionList* list = ancestor->FindEventList(kind, sub);
        if (list && list->Count() > 0) return *list;
        ancestor = ancestor->Parent();
    }
    return own ? *own : kNoActions;
}

bool CObject::HasEvents(int kind) const {
    if (!ValidKind(kind)) return false;
    const CObject* object = this;
    // One step more than in GetEvent, because this walk starts at the object itself and not at its
    // parent.
    for (int steps = ChainLimit(*this); object && steps >= 0; --steps) {
        if (HasOwnEvents(*object, kind)) return true;
        object = object->Parent();
    }
    return false;
}

// Tries the other object's index first, then its parent's, and so on up. Each try is a full
// GetEvent, so an ancestor's actions for the exact object come before this object's own actions
// for the other's parent. If object 5 has parent 2, everything for 5 is searched before anything
// for 2.
const CActionList& CObject::GetMeetingEvent(int other_object) const {
    int index = other_object;
    for (int steps = ChainLimit(*this); steps >= 0; --steps) {
        const CActionList& list = GetEvent(kEventMeeting, index);
        if (list.Count() > 0) return list;
        index = owner ? owner->ParentOf(index) : 0;
        if (index == 0) break;
    }
    return kNoActions;
}

// --- CObjectList ---

void CObjectList::Clear() {
    objects_.clear();
    problems.clear();
}

void CObjectList::LoadFromStream(CStream& stream) {
    Clear();
    if (stream.ReadInt() != kObjectListVersion) {
        if (!stream.Failed()) ShowMessageBox("Internal error in objects version.");
        return;
    }
    const int count = stream.ReadInt();
    std::vector<std::string> lines;
    // A negative count reads nothing. An object is added before it is read, so one cut short by a
    // failing stream stays in the list with what it got.
    for (int i = 0; i < count && !stream.Failed(); ++i) {
        CObject& object = Add();
        object.LoadFromStream(stream, &lines);
        // The prefix is built after loading because it needs the object's name; the number is the
        // 1-based index that Get takes.
        AddPrefixed(problems,
                    "object " + std::to_string(i + 1) + " \"" + object.name + "\": ", lines);
        lines.clear();
    }
}

void CObjectList::SaveToStream(CStream& stream) const {
    stream.WriteInt(kObjectListVersion);
    stream.WriteInt(Count());
    for (const auto& object : objects_) object->SaveToStream(stream);
}

void CObjectList::PrepareActions() {
    // Only each object's own tables are visited; inherited actions are prepared through the
    // ancestor that holds them.
    for (auto& object : objects_) {
        for (auto& table : object->events) {
            for (REventEntry& entry : table) entry.list->PrepareArguments();
        }
    }
}

CObject* CObjectList::Get(int index) {
    if (index < 1 || index > Count()) return nullptr;
    return objects_[index - 1].get();
}

const CObject* CObjectList::Get(int index) const {
    if (index < 1 || index > Count()) return nullptr;
    return objects_[index - 1].get();
}

CObject& CObjectList::Add() {
    // The object keeps a pointer to this list as its owner, so the list must stay at its address
    // while its objects live. Growing the vector does not move the objects themselves.
    objects_.push_back(std::make_unique<CObject>(this));
    return *objects_.back();
}

int CObjectList::ParentOf(int index) const {
    const CObject* object = Get(index);
    // A parent number that names no object is reported as 0, so GetMeetingEvent stops there as it
    // does at a real root.
    if (!object || !Get(object->parent)) return 0;
    return object->parent;
}
