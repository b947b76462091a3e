// ObjectClass: the game's objects with their event tables, and the list that owns them.
//
// An object is the definition instances are made from: name, image, solid and active flags,
// bounding box, an optional parent and an event table. The table holds one action list per
// event kind (0..12) and sub-kind (0..10000); an entry with no actions inherits the parent's
// entry of the same kind and sub-kind.
//
// Records in the game file:
//   object list: int version (300), int count, count object records
//   object:      int version (300 or 320), string name, bool solid, bool active,
//                [int parent: version 320 only], event tables, int reserved, image record,
//                int bb_left, int bb_right, int bb_bottom, int bb_top
//   event tables: for kind 0..12 in turn, entries "int sub-kind >= 0, action list record",
//                ended by a negative int.
//
// Parent indices are taken as they stand in the file. Every walk up a parent chain stops at an
// index outside 1..count and after count steps, so a damaged parent or a cycle can neither read
// outside the list nor loop without end.
//
// Load problems that do not stop the reading (an entry with a sub-kind above 10000, whose
// action list is read and dropped; an action with an argument count outside 0..4) are kept as
// lines of text in CObjectList::problems, each naming the object, for the game-file checker.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "resources/ActionClass.h"
#include "resources/ImageClass.h"

class CStream;
class CObjectList;

constexpr int kObjectListVersion = 300;
constexpr int kObjectVersionOld = 300; // no parent field
constexpr int kObjectVersion = 320;
constexpr int kEventKindCount = 13;
constexpr int kMaxEventSub = 10000;

// Event kinds. 7, 8 and 12 are stored but never dispatched.
constexpr int kEventCreation = 0;
constexpr int kEventDestroy = 1;
constexpr int kEventAlarm = 2;     // sub-kind 0..3: the alarm clock
constexpr int kEventStep = 3;      // sub-kind 0
constexpr int kEventCollision = 4; // sub-kind 0: any solid instance with no Meeting match
constexpr int kEventMouse = 5;     // 0 left, 1 right, 2 middle, 3 no button
constexpr int kEventOther = 6;     // 0 outside the room, 1 on the boundary
constexpr int kEventDrawing = 9;
constexpr int kEventKeyboard = 10; // key code: 0 no key, 1 any key, 8..127 a key down
constexpr int kEventMeeting = 11;  // the other instance's object index

// The label set while an event runs ("Step event"); "" for 7, 8, 12 and kinds outside 0..12.
// Meeting gives "Meeting event"; the caller uses "Collision event" for a solid other.
const char* EventLabel(int kind);
// A short name of a kind for listings ("Creation", "Step", "Kind 7", ...).
std::string EventKindName(int kind);

// One entry of an event table: the sub-kind and its list.
struct REventEntry {
    int sub = 0;
    std::unique_ptr<CActionList> list;
};

class CObject {
public:
    explicit CObject(CObjectList* owner_list = nullptr);

    // name "<new>", empty image, solid false, active true, parent 0, box 0, every event list
    // freed; version 320, reserved 0.
    void Reset();
    // Reads one object record (version 300 or 320). Problems go to problems when given, one
    // line each, without the object's name (the list adds it).
    void LoadFromStream(CStream& stream, std::vector<std::string>* problems = nullptr);
    // Writes the object record in the version it was read in. An object whose version was not
    // accepted writes only that version int, as it was read. The event tables write every
    // entry (listed or holding actions) in ascending sub-kind, each kind ended by -1.
    void SaveToStream(CStream& stream) const;

    // The object's own list for the pair, created empty (with every gap below it) if missing
    // and marked as an entry of the table. nullptr for kind outside 0..12 or sub outside
    // 0..10000. Pointers stay valid until Reset.
    CActionList* EventList(int kind, int sub);
    // The own list for the pair when it exists, without creating it; nullptr otherwise.
    const CActionList* FindEventList(int kind, int sub) const;
    // The list that applies to the object: its own list when it holds actions, else the
    // nearest ancestor's list for the pair that holds actions, else the own list (empty). Never
    // creates lists; a pair without any list (or outside the table) gives a shared empty list.
    const CActionList& GetEvent(int kind, int sub) const;
    // Whether the object or an ancestor has at least one action in any sub-kind of kind.
    bool HasEvents(int kind) const;
    // The Meeting list for an other instance of object other_object: GetEvent(11, index) for
    // other_object, then for its parent and so on up the other object's chain, the first that
    // holds actions; the shared empty list when none does.
    const CActionList& GetMeetingEvent(int other_object) const;
    // The parent object, or nullptr when there is none or the index is outside the owner list.
    const CObject* Parent() const;

    std::string name = "<new>";
    CImage image;
    int bb_left = 0;
    int bb_right = 0;
    int bb_top = 0;
    int bb_bottom = 0;
    bool solid = false;
    bool active = true;
    CObjectList* owner = nullptr;
    int parent = 0; // 1-based index in owner; 0: no parent
    // events[kind]: the entries of that kind in ascending sub-kind. A sub-kind without an
    // entry reads as an empty list; the table is sparse, so a file that names sub-kind 10000
    // costs one entry, not ten thousand.
    std::array<std::vector<REventEntry>, kEventKindCount> events;

    // The record's version as read (300 or 320; anything else: the record was not read).
    int version = kObjectVersion;
    // The int between the event tables and the image, read and kept only to be written back.
    int reserved = 0;
};

class CObjectList {
public:
    CObjectList() = default;
    CObjectList(const CObjectList&) = delete;
    CObjectList& operator=(const CObjectList&) = delete;

    // Frees all objects and the problems; count 0.
    void Clear();
    // Reads the object list record. Objects are created as they are read (a count larger than
    // the file can hold creates only what the file holds, and the stream fails).
    void LoadFromStream(CStream& stream);
    void SaveToStream(CStream& stream) const;
    // Prepares the arguments of every action of every object.
    void PrepareActions();

    // The object at a 1-based index; nullptr outside 1..Count().
    CObject* Get(int index);
    const CObject* Get(int index) const;
    int Count() const { return static_cast<int>(objects_.size()); }
    // Appends a new object with defaults, owned by this list (for tools and tests).
    CObject& Add();

    // The parent index of object index when both are valid objects of this list, else 0.
    int ParentOf(int index) const;

    // Load problems of the last LoadFromStream, one line each, naming the object.
    std::vector<std::string> problems;

private:
    std::vector<std::unique_ptr<CObject>> objects_;
};
