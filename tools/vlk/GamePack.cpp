/*
 * Builds a game file from its JSON form. PackGame parses the JSON, ReadGame checks it and fills
 * the global object, room, sound and settings lists, and SaveGameToStream writes those lists to a
 * stream that is then saved. The To... functions convert one value, and the Read... functions
 * mostly look up a key and leave the output alone when it is absent, so a new record's own
 * defaults stand. Problems go into the shared TReader, which keeps the first one; many results are
 * ignored on the way and checked later through Ok. Object names are collected before any record is
 * read.
 */
#include "GamePack.h"

#include <initializer_list>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "JsonFormat.h"
#include "platform/Files.h"
#include "resources/ActionClass.h"
#include "resources/BmpCodec.h"
#include "resources/ImageClass.h"
#include "resources/ObjectClass.h"
#include "resources/RoomClass.h"
#include "sound/SoundClass.h"
#include "startup/RunnerUnit.h"
#include "startup/SettingsUnit.h"
#include "startup/StreamClass.h"

namespace {

// The two versions ReadGame accepts for the whole file. Object and room records carry versions of
// their own, checked separately.
const int32_t kOldFormat = 300;
const int32_t kFormat = 320;
const int32_t kDefaultCheckFactor = 1;

// Reading keeps the first problem found. After one, reading goes on harmlessly with defaults,
// but nothing is written.
struct TReader {
    // Also serves as the state of the reading: empty means that nothing has failed so far.
    std::string error;
    std::string folder; // the JSON file's folder, "" or ending with "/"
    // Filled by CollectNames before the first record is read; ToObject looks names up here.
    TObjectNames names;

    // Returns false in every case, so that a caller can report and leave in one statement. Later
    // messages are dropped, as they may only follow from the first.
    bool Fail(const std::string& path, const std::string& message) {
        if (error.empty()) error = (path.empty() ? "" : path + ": ") + message;
        return false;
    }
    bool Ok() const { return error.empty(); }
};

// Builds the place shown in messages: "rooms[0]" and "speed" give "rooms[0].speed", and at the top
// level, where the path is empty, just "speed".
std::string Member(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

// Places count from 0 as JSON lists do, while object references count from 1: the entry shown as
// objects[0] is object 1.
std::string Element(const std::string& path, size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// nullptr means that the key is absent. A key with the value null gives a pointer, so it goes on
// to the type checks and fails there instead of counting as absent. The pointer leads into the
// tree and is valid as long as the tree is unchanged.
const TJson* Find(const TJson& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// value must be a JSON object whose keys are among keys; keys starting with "//" are comments.
bool CheckObject(TReader& r, const TJson& value, const std::string& path,
                 std::initializer_list<const char*> keys) {
    if (!value.is_object()) return r.Fail(path, "must be an object {...}");
    for (auto it = value.begin(); it != value.end(); ++it) {
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        if (it.key().rfind("//", 0) == 0) continue;
        bool known = false;
        for (const char* key : keys) known = known || it.key() == key;
        // An unknown key is an error, so that a misspelt field is reported instead of quietly
        // leaving a default in place.
        if (!known) return r.Fail(Member(path, it.key()), "is not a field here");
    }
    return true;
}

bool ToInt(TReader& r, const TJson& value, const std::string& path, int32_t& out) {
    const int64_t low = std::numeric_limits<int32_t>::min();
    const int64_t high = std::numeric_limits<int32_t>::max();
    // Unsigned and signed values are tested apart, because a large unsigned number read as int64_t
    // could turn negative and seem to fit. 4294967295 fails the first test, -5 passes the second,
    // and 2.0 is refused as it is not stored as an integer. On failure out keeps its value.
    bool fits = (value.is_number_unsigned() && value.get<uint64_t>() <= uint64_t(high)) ||
                (value.is_number_integer() && !value.is_number_unsigned() &&
                 value.get<int64_t>() >= low && value.get<int64_t>() <= high);
    if (!fits) return r.Fail(path, "must be a whole number of 32 bits");
    out = int32_t(value.get<int64_t>());
    return true;
}

bool ReadInt(TReader& r, const TJson& object, const char* key, const std::string& path,
             int32_t& out) {
    // An absent key is a success that leaves out untouched; the other readers of optional fields
    // follow the same rule.
    const TJson* value = Find(object, key);
    return !value || ToInt(r, *value, Member(path, key), out);
}

// An int field that may be written as true (1) or false (0).
bool ReadIntOrBool(TReader& r, const TJson& object, const char* key, const std::string& path,
                   int32_t& out) {
    // Dump writes a relative action's 1 as true, so both forms have to be understood. Numbers
    // other than 0 and 1 are kept as they are, unlike in ReadBool.
    const TJson* value = Find(object, key);
    if (value && value->is_boolean()) {
        out = value->get<bool>() ? 1 : 0;
        return true;
    }
    return !value || ToInt(r, *value, Member(path, key), out);
}

bool ReadBool(TReader& r, const TJson& object, const char* key, const std::string& path,
              bool& out) {
    const TJson* value = Find(object, key);
    if (!value) return true;
    if (value->is_boolean()) {
        out = value->get<bool>();
        return true;
    }
    // 0 and 1 are accepted in place of false and true; a number such as 2 has no meaning for a
    // bool and falls through to the failure.
    if (value->is_number_integer() && (*value == 0 || *value == 1)) {
        out = *value == 1;
        return true;
    }
    return r.Fail(Member(path, key), "must be true or false");
}

bool ToText(TReader& r, const TJson& value, const std::string& path, std::string& out) {
    if (!value.is_string()) return r.Fail(path, "must be a string");
    // The game's text is Windows-1252, so a string may be valid JSON and still have no stored
    // form.
    if (!FromJsonText(value.get<std::string>(), out))
        return r.Fail(path, "holds a character that Windows-1252 cannot store");
    return true;
}

bool ReadText(TReader& r, const TJson& object, const char* key, const std::string& path,
              std::string& out) {
    const TJson* value = Find(object, key);
    return !value || ToText(r, *value, Member(path, key), out);
}

bool ReadColor(TReader& r, const TJson& object, const char* key, const std::string& path,
               int32_t& out) {
    const TJson* value = Find(object, key);
    // Only strings are treated here. ReadInt takes the numbers and also the absent key, for which
    // it keeps the default.
    if (!value || !value->is_string()) return ReadInt(r, object, key, path, out);
    if (!ColorFromText(value->get<std::string>(), out))
        return r.Fail(Member(path, key), "must be \"#RRGGBB\" or a number");
    return true;
}

// An object index, or the name of exactly one object.
bool ToObject(TReader& r, const TJson& value, const std::string& path, int32_t& out) {
    // A number is taken as it stands, without a look at the object list, so a reference that names
    // no object passes through dump and pack unchanged.
    if (!value.is_string()) return ToInt(r, value, path, out);
    std::string name;
    if (!ToText(r, value, path, name)) return false;
    // The name was converted first because the table holds names in the game's own encoding. The
    // result is an index from 1, 0 for no match, or a negative value for several.
    int index = r.names.Find(name);
    if (index == 0) return r.Fail(path, "no object is named \"" + value.get<std::string>() + "\"");
    if (index < 0)
        return r.Fail(path, "several objects are named \"" + value.get<std::string>() +
                                "\"; use the number");
    out = index;
    return true;
}

bool ReadObjectRef(TReader& r, const TJson& object, const char* key, const std::string& path,
                   int32_t& out) {
    const TJson* value = Find(object, key);
    return !value || ToObject(r, *value, Member(path, key), out);
}

// The array under key; nullptr when the key is absent (or is no array, which fails).
const TJson* ReadArray(TReader& r, const TJson& object, const char* key, const std::string& path) {
    // Both reasons for nullptr look the same to the caller, which is why callers return r.Ok()
    // afterwards: true for an absent key, false for a value of the wrong type.
    const TJson* value = Find(object, key);
    if (value && !value->is_array()) {
        r.Fail(Member(path, key), "must be a list [...]");
        return nullptr;
    }
    return value;
}

// An array of exactly n whole numbers.
bool ReadInts(TReader& r, const TJson& object, const char* key, const std::string& path,
              int32_t* out, size_t n) {
    const TJson* list = ReadArray(r, object, key, path);
    if (!list) return r.Ok();
    // The length is checked before any element is read, so a list of the wrong size changes
    // nothing in out. A bad element further on leaves the earlier ones stored, which does no harm
    // as nothing is written after a failure.
    if (list->size() != n)
        return r.Fail(Member(path, key), "must hold " + std::to_string(n) + " numbers");
    for (size_t i = 0; i < n; ++i)
        if (!ToInt(r, (*list)[i], Element(Member(path, key), i), out[i])) return false;
    return true;
}

// --- Objects -----------------------------------------------------------------------------

bool ReadAction(TReader& r, const TJson& json, const std::string& path, CAction& action) {
    if (!CheckObject(r, json, path, {"kind", "applies_to", "relative", "arguments", "object"}))
        return false;
    if (!Find(json, "kind")) return r.Fail(path, "an action needs its \"kind\"");
    // The results of this and the following reads are ignored on purpose: a failure stays in r,
    // and the closing r.Ok() reports it.
    ReadInt(r, json, "kind", path, action.kind);
    if (const TJson* applies = Find(json, "applies_to")) {
        // The two words are compared before any name lookup, so they win over an object of the
        // same name; such an object has to be given by its number.
        if (*applies == "self")
            action.applies_to = -1;
        else if (*applies == "other")
            action.applies_to = -2;
        else
            ToObject(r, *applies, Member(path, "applies_to"), action.applies_to);
    }
    ReadIntOrBool(r, json, "relative", path, action.relative);
    ReadObjectRef(r, json, "object", path, action.object_index);
    const TJson* arguments = ReadArray(r, json, "arguments", path);
    // Without the key the new action keeps its own argument count.
    if (!arguments) return r.Ok();
    std::string where = Member(path, "arguments");
    // Has to come before the loop, because action.arguments has just kMaxActionArguments places.
    if (arguments->size() > size_t(kMaxActionArguments))
        return r.Fail(where, "an action has at most 4 arguments");
    for (size_t i = 0; i < arguments->size(); ++i)
        ToText(r, (*arguments)[i], Element(where, i), action.arguments[i]);
    // The count follows the list's length, not its content: ["", "5"] gives 2, and a trailing ""
    // counts as well.
    action.argument_count = int(arguments->size());
    return r.Ok();
}

bool ReadEventKind(TReader& r, const TJson& json, const std::string& path, int32_t& kind) {
    const TJson* value = Find(json, "kind");
    if (!value) return r.Fail(path, "an event needs its \"kind\"");
    if (value->is_string()) {
        // A negative result means that the word is unknown.
        kind = EventKindFromWord(value->get<std::string>());
        if (kind < 0) return r.Fail(Member(path, "kind"), "is no event kind");
        return true;
    }
    if (!ToInt(r, *value, Member(path, "kind"), kind)) return false;
    // A word gives a valid kind by itself, but a number has to be limited to the table of
    // kEventKindCount kinds that each object has.
    if (kind < 0 || kind >= kEventKindCount)
        return r.Fail(Member(path, "kind"), "event kinds are 0 to 12");
    return true;
}

using TEventKeys = std::set<std::pair<int32_t, int32_t>>;

// Adds one event to the object. Unlike most readers it stops at the first bad kind or sub-kind,
// because these two choose the action list that the rest is put into.
bool ReadEvent(TReader& r, const TJson& json, const std::string& path, CObject& object,
               TEventKeys& seen) {
    if (!CheckObject(r, json, path, {"kind", "sub", "actions"})) return false;
    int32_t kind = 0;
    int32_t sub = 0;
    if (!ReadEventKind(r, json, path, kind)) return false;
    // A Meeting's sub-kind is an object, which may go by its name.
    bool ok = kind == kEventMeeting ? ReadObjectRef(r, json, "sub", path, sub)
                                    : ReadInt(r, json, "sub", path, sub);
    if (!ok) return false;
    // For a Meeting the same limit applies to the object index, whether it came from a name or a
    // number.
    if (sub < 0 || sub > kMaxEventSub)
        return r.Fail(Member(path, "sub"), "sub-kinds are 0 to 10000");
    // The insert reports whether the pair was new. An event of a kind without "sub" and one of the
    // same kind with "sub": 0 form the same pair, so the second is refused.
    if (!seen.insert({kind, sub}).second)
        return r.Fail(path, "this kind and sub-kind already have an event");
    // The pointer is used at once, which relies on the range checks above. The list is fetched
    // before the actions are looked at, so an event without actions reaches the object too.
    CActionList& list = *object.EventList(kind, sub);
    const TJson* actions = ReadArray(r, json, "actions", path);
    if (!actions) return r.Ok();
    for (size_t i = 0; i < actions->size(); ++i)
        if (!ReadAction(r, (*actions)[i], Element(Member(path, "actions"), i), list.Add()))
            return false;
    return true;
}

// Reads a BMP file for the image: the bytes its headers describe (a longer file loses what
// follows them, which no reader of the game file would see).
bool ReadSubimage(TReader& r, const TJson& value, const std::string& path,
                  std::vector<uint8_t>& bytes, RBmpInfo& info) {
    std::string name;
    if (!ToText(r, value, path, name)) return false;
    // A name that begins with "/" is used as it is; others are relative to the JSON file, not to
    // the current folder: "out/" and "ball.bmp" give "out/ball.bmp".
    std::string file = !name.empty() && name[0] == '/' ? name : r.folder + name;
    if (!ReadWholeFile(file, bytes)) return r.Fail(path, name + ": the file cannot be read");
    std::string error;
    // Has to succeed before the offset is taken from the header bytes, since that step does not
    // check the length itself.
    if (!ParseBmp(bytes.data(), bytes.size(), info, error))
        return r.Fail(path, name + ": " + error);
    // The game file's readers take the pixels from right after the colour table; a file whose
    // own offset puts them elsewhere would come out as other pixels.
    const size_t offset = size_t(bytes[10]) | size_t(bytes[11]) << 8 | size_t(bytes[12]) << 16 |
                          size_t(bytes[13]) << 24;
    // The offset is stored low byte first: bytes 36 04 00 00 in hex are 54 + 4 * 256 = 1078, which
    // fits 14 + 40 bytes of headers and 256 colours of 4 bytes.
    if (offset != info.pixel_offset)
        return r.Fail(path, name + ": the pixel data starts at byte " + std::to_string(offset) +
                                " instead of right after the colour table (byte " +
                                std::to_string(info.pixel_offset) + ")");
    bytes.resize(info.length);
    return true;
}

bool ReadImage(TReader& r, const TJson& json, const std::string& path, CImage& image) {
    if (!CheckObject(r, json, path, {"width", "height", "reserved", "subimages"})) return false;
    // The subimages come before width and height, because the first one supplies the values that
    // those keys may then replace.
    const TJson* subimages = ReadArray(r, json, "subimages", path);
    if (subimages) {
        for (size_t i = 0; i < subimages->size(); ++i) {
            std::vector<uint8_t> bytes;
            RBmpInfo info;
            if (!ReadSubimage(r, (*subimages)[i], Element(Member(path, "subimages"), i), bytes,
                              info))
                return false;
            // The frame size is the first subimage's unless the image says otherwise.
            if (i == 0) {
                image.width = info.width;
                image.height = info.height;
            }
            // Moves the bytes into the image, so the local buffer must not be used after this.
            image.subimages.push_back(std::move(bytes));
        }
    }
    // Taken from the list itself, so the stored count cannot disagree with the subimages.
    image.count = int32_t(image.subimages.size());
    // Read after the loop so that a given size wins: a first subimage of 32 x 32 with "height": 48
    // makes a frame of 32 x 48. Read earlier, it would be overwritten.
    ReadInt(r, json, "width", path, image.width);
    ReadInt(r, json, "height", path, image.height);
    ReadInts(r, json, "reserved", path, image.reserved.data(), image.reserved.size());
    // The loader's own rule, so that every file pack writes loads.
    if (image.count > 0 && !ValidFrameSize(image.width, image.height))
        return r.Fail(path, "width and height must be 1 to " + std::to_string(kMaxBitmapSide) +
                                ", " + std::to_string(kMaxFramePixels) + " pixels at most");
    // Comes last, when the subimages and the frame size are final.
    image.UpdateTransparentColor();
    return r.Ok();
}

bool ReadObject(TReader& r, const TJson& json, const std::string& path, CObject& object) {
    if (!CheckObject(
            r, json, path,
            {"name", "version", "solid", "active", "parent", "box", "reserved", "image", "events"}))
        return false;
    ReadText(r, json, "name", path, object.name);
    ReadInt(r, json, "version", path, object.version);
    // Checked right after reading because the rule for the parent below depends on it. If the
    // version could not be read, the default passes here and the error in r still stops the
    // packing.
    if (object.version != kObjectVersionOld && object.version != kObjectVersion)
        return r.Fail(Member(path, "version"), "object records are of version 300 or 320");
    ReadBool(r, json, "solid", path, object.solid);
    ReadBool(r, json, "active", path, object.active);
    ReadObjectRef(r, json, "parent", path, object.parent);
    // The value is tested, not the key: "parent": 0 is allowed in a version-300 object, since it
    // says the same as no parent.
    if (object.version == kObjectVersionOld && object.parent != 0)
        return r.Fail(Member(path, "parent"), "a version-300 object stores no parent");
    // Read into a local array because ReadInts needs the four numbers side by side. Without a
    // "box" the sides become 0, which matches the case in which dump leaves the key out.
    int32_t box[4] = {0, 0, 0, 0};
    ReadInts(r, json, "box", path, box, 4);
    object.bb_left = box[0];
    object.bb_top = box[1];
    object.bb_right = box[2];
    object.bb_bottom = box[3];
    ReadInt(r, json, "reserved", path, object.reserved);
    if (const TJson* image = Find(json, "image"))
        if (!ReadImage(r, *image, Member(path, "image"), object.image)) return false;
    const TJson* events = ReadArray(r, json, "events", path);
    if (!events) return r.Ok();
    // One set per object: the same kind and sub-kind may occur again in another object.
    TEventKeys seen;
    for (size_t i = 0; i < events->size(); ++i)
        if (!ReadEvent(r, (*events)[i], Element(Member(path, "events"), i), object, seen))
            return false;
    return true;
}

// --- Rooms -------------------------------------------------------------------------------

bool ReadView(TReader& r, const TJson& json, const std::string& path, RRoomView& view) {
    if (!CheckObject(r, json, path,
                     {"visible", "l", "t", "w", "h", "x", "y", "hborder", "vborder", "object"}))
        return false;
    ReadIntOrBool(r, json, "visible", path, view.view_visible);
    ReadInt(r, json, "l", path, view.view_l);
    ReadInt(r, json, "t", path, view.view_t);
    ReadInt(r, json, "w", path, view.view_w);
    ReadInt(r, json, "h", path, view.view_h);
    ReadInt(r, json, "x", path, view.view_x);
    ReadInt(r, json, "y", path, view.view_y);
    ReadInt(r, json, "hborder", path, view.view_hborder);
    ReadInt(r, json, "vborder", path, view.view_vborder);
    // This result covers the object reference only. A failure in an earlier field stays in r,
    // where the r.Ok() at the end of ReadList finds it.
    return ReadObjectRef(r, json, "object", path, view.view_object);
}

// A version-300 room stores only one view's size, one border and the followed object, and no
// second colour, gradient or transition: fields it cannot hold are refused, not dropped.
bool CheckOldRoom(TReader& r, const TJson& json, const std::string& path, RRoomView& first) {
    // The presence of the key is what counts, so even a default value is refused here.
    for (const char* key : {"back_color2", "gradient_direction", "transition_kind",
                            "transition_time", "transition_steps"})
        if (Find(json, key))
            return r.Fail(Member(path, key), "a version-300 room has no " + std::string(key));
    const TJson* views = Find(json, "views");
    // ReadRoomViews has run before, so "views" is known to be a list here and first already holds
    // the values of its first entry.
    if (!views || views->empty()) return true;
    if (views->size() > 1) return r.Fail(Member(path, "views"), "a version-300 room has one view");
    const TJson& view = (*views)[0];
    std::string where = Element(Member(path, "views"), 0);
    // A second check with a shorter list of keys: "visible", "l", "t", "x" and "y" passed ReadView
    // but have no place in a version-300 room.
    if (!CheckObject(r, view, where, {"w", "h", "hborder", "vborder", "object"})) return false;
    // One border serves both directions.
    bool h = Find(view, "hborder") != nullptr;
    bool v = Find(view, "vborder") != nullptr;
    // Compared only when both keys are given; with one of them missing, the other view border is
    // still a default and would seem to disagree.
    if (h && v && first.view_hborder != first.view_vborder)
        return r.Fail(where, "a version-300 room has one border: hborder and vborder must agree");
    // Leaves the two borders equal. With only "vborder": 20, hborder becomes 20 here and the next
    // line changes nothing; with only "hborder": 16, this line is skipped and vborder becomes 16.
    // With neither, vborder takes hborder's default.
    if (v && !h) first.view_hborder = first.view_vborder;
    first.view_vborder = first.view_hborder;
    return true;
}

bool ReadPlacement(TReader& r, const TJson& json, const std::string& path, RPlacement& p) {
    if (!json.is_array() || json.size() != 3) return r.Fail(path, "a placement is [x, y, object]");
    // Stops at the first bad value. The third may be an object's name, as dump writes it where it
    // can.
    return ToInt(r, json[0], Element(path, 0), p.x) && ToInt(r, json[1], Element(path, 1), p.y) &&
           ToObject(r, json[2], Element(path, 2), p.object);
}

bool ReadRoomViews(TReader& r, const TJson& json, const std::string& path, CRoom& room) {
    const TJson* views = ReadArray(r, json, "views", path);
    if (!views) return r.Ok();
    // Fewer views than places are fine: the rest keep their defaults, and so does a view written
    // as {}.
    if (views->size() > room.views.size())
        return r.Fail(Member(path, "views"), "a room has 4 views");
    for (size_t i = 0; i < views->size(); ++i)
        if (!ReadView(r, (*views)[i], Element(Member(path, "views"), i), room.views[i]))
            return false;
    return true;
}

// The keys CheckObject lets through for a room. A field that ReadRoom is to read has to be added
// here too, or its key is refused before it is reached.
const std::initializer_list<const char*> kRoomFields = {"name",
                                                        "version",
                                                        "speed",
                                                        "width",
                                                        "height",
                                                        "cell_size",
                                                        "background_kind",
                                                        "back_color",
                                                        "back_color2",
                                                        "gradient_direction",
                                                        "image_file",
                                                        "image_mode",
                                                        "back_hspeed",
                                                        "back_vspeed",
                                                        "views_used",
                                                        "views",
                                                        "transition_kind",
                                                        "transition_time",
                                                        "transition_steps",
                                                        "placements"};

bool ReadRoom(TReader& r, const TJson& json, const std::string& path, CRoom& room) {
    if (!CheckObject(r, json, path, kRoomFields)) return false;
    ReadText(r, json, "name", path, room.name);
    ReadInt(r, json, "version", path, room.version);
    // Decides further down whether the limits of an old room apply.
    if (room.version != kRoomVersionOld && room.version != kRoomVersion)
        return r.Fail(Member(path, "version"), "room records are of version 300 or 320");
    ReadInt(r, json, "speed", path, room.speed);
    ReadInt(r, json, "width", path, room.width);
    ReadInt(r, json, "height", path, room.height);
    ReadInt(r, json, "cell_size", path, room.cell_size);
    ReadInt(r, json, "background_kind", path, room.background_kind);
    ReadColor(r, json, "back_color", path, room.back_color);
    ReadColor(r, json, "back_color2", path, room.back_color2);
    ReadInt(r, json, "gradient_direction", path, room.gradient_direction);
    // The name goes through a local variable because the room takes it through SetImageName, which
    // is called with an empty text when the key is absent.
    std::string picture;
    ReadText(r, json, "image_file", path, picture);
    room.SetImageName(picture);
    ReadInt(r, json, "image_mode", path, room.image_mode);
    ReadInt(r, json, "back_hspeed", path, room.back_hspeed);
    ReadInt(r, json, "back_vspeed", path, room.back_vspeed);
    ReadIntOrBool(r, json, "views_used", path, room.views_used);
    // The views are read before CheckOldRoom, which compares and evens out the borders stored in
    // the first of them.
    if (!ReadRoomViews(r, json, path, room)) return false;
    if (room.version == kRoomVersionOld && !CheckOldRoom(r, json, path, room.views[0]))
        return false;
    ReadInt(r, json, "transition_kind", path, room.transition_kind);
    ReadInt(r, json, "transition_time", path, room.transition_time);
    ReadInt(r, json, "transition_steps", path, room.transition_steps);
    const TJson* placements = ReadArray(r, json, "placements", path);
    // True only if none of the reads above failed, since their results were not looked at one by
    // one.
    if (!placements) return r.Ok();
    for (size_t i = 0; i < placements->size(); ++i) {
        RPlacement p;
        if (!ReadPlacement(r, (*placements)[i], Element(Member(path, "placements"), i), p))
            return false;
        room.placements.push_back(p);
    }
    return true;
}

// --- Sounds, settings, the game ----------------------------------------------------------

bool ReadSound(TReader& r, const TJson& json, const std::string& path, CSound& sound) {
    if (!CheckObject(r, json, path, {"name", "file", "exists", "effects", "buffers"})) return false;
    ReadText(r, json, "name", path, sound.name);
    ReadText(r, json, "file", path, sound.stored_file_name);
    // The writer's own flag says whether the file was there; the runner looks again at load.
    sound.stored_exists = !sound.stored_file_name.empty();
    // Reads over the value derived from the file name, so a given "exists" wins and an absent one
    // leaves the same assumption that DumpSound makes.
    ReadBool(r, json, "exists", path, sound.stored_exists);
    ReadBool(r, json, "effects", path, sound.effects);
    ReadInt(r, json, "buffers", path, sound.buffers);
    return r.Ok();
}

bool ReadSettings(TReader& r, const TJson& json) {
    const TJson* lines = ReadArray(r, json, "settings", "");
    if (!lines) return r.Ok();
    for (size_t i = 0; i < lines->size(); ++i) {
        std::string line;
        if (!ToText(r, (*lines)[i], Element("settings", i), line)) return false;
        // Appends to the global settings, so it counts on PackGame having reset the game data
        // first.
        Settings.lines.push_back(line);
    }
    return true;
}

// Names are known before anything refers to them, so a parent may come after its child.
void CollectNames(TReader& r, const TJson* objects) {
    std::vector<std::string> names;
    for (size_t i = 0; objects && i < objects->size(); ++i) {
        const TJson& object = (*objects)[i];
        const TJson* name = object.is_object() ? Find(object, "name") : nullptr;
        // Adds a name for every entry, even one that is no object or has no name, so that position
        // i always stands for object i + 1. The placeholder is the name a new CObject has.
        names.push_back(CObject().name);
        // A failed conversion is not reported here; ReadObject reads the same name again and names
        // the place of the error.
        if (name && name->is_string()) FromJsonText(name->get<std::string>(), names.back());
    }
    r.names = TObjectNames(std::move(names));
}

// The lists' Add gives a reference or a pointer; either way the new record.
template <typename T> T& NewRecord(T& record) {
    return record;
}
template <typename T> T& NewRecord(T* record) {
    return *record;
}

template <typename Record, typename List, typename ReadOne>
bool ReadList(TReader& r, const TJson& json, const char* key, List& list, ReadOne read) {
    // Absent keys and values that are no list both skip the loop; the r.Ok() at the end tells them
    // apart.
    const TJson* items = ReadArray(r, json, key, "");
    for (size_t i = 0; items && i < items->size(); ++i) {
        // The record is added first and filled in place, so records keep the order of the JSON,
        // which the object numbers depend on. A failure leaves a half-filled record behind, and
        // PackGame then resets the lists.
        Record& record = NewRecord(list.Add());
        if (!read(r, (*items)[i], Element(key, i), record)) return false;
    }
    // Catches failures that a read function noted in r without returning false.
    return r.Ok();
}

bool ReadGame(TReader& r, const TJson& json, int32_t& version, int32_t& check_factor) {
    if (!CheckObject(r, json, "",
                     {"version", "check_factor", "settings", "objects", "rooms", "sounds"}))
        return false;
    version = kFormat;
    check_factor = kDefaultCheckFactor;
    ReadInt(r, json, "version", "", version);
    // Refused before any list is filled; the same version is later handed to SaveGameToStream.
    if (version != kOldFormat && version != kFormat)
        return r.Fail("version", "the format version is 300 or 320");
    ReadInt(r, json, "check_factor", "", check_factor);
    // Has to come before the lists are read: objects refer to each other by name in any order, and
    // rooms refer to objects.
    CollectNames(r, ReadArray(r, json, "objects", ""));
    // The chain stops at the first part that fails, so later parts are not read after an error.
    return ReadSettings(r, json) && ReadList<CObject>(r, json, "objects", ObjectList, ReadObject) &&
           ReadList<CRoom>(r, json, "rooms", RoomList, ReadRoom) &&
           ReadList<CSound>(r, json, "sounds", SoundList, ReadSound);
}

bool ParseJsonFile(const std::string& path, TJson& json, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        error = "the file cannot be read";
        return false;
    }
    try {
        json = TJson::parse(bytes.begin(), bytes.end());
    } catch (const TJson::exception& e) {
        // The JSON library's messages begin with a tag in brackets, such as
        // "[json.exception.parse_error.101] ". The text after the first "] " is kept, or the whole
        // message if there is none.
        std::string what = e.what();
        size_t end = what.find("] ");
        error = end == std::string::npos ? what : what.substr(end + 2);
        return false;
    }
    return true;
}

} // namespace

bool PackGame(const std::string& json_path, const std::string& game_path, std::string& error) {
    TJson json;
    // Parsing comes before the globals are touched, so an unreadable or malformed JSON file leaves
    // a loaded game alone.
    if (!ParseJsonFile(json_path, json, error)) return false;
    // Start from an empty game: the readers only add to the global lists.
    InitGameData();
    TReader reader;
    reader.folder = ExtractFileDir(json_path);
    int32_t version = kFormat;
    int32_t check_factor = kDefaultCheckFactor;
    if (!ReadGame(reader, json, version, check_factor)) {
        error = reader.error;
        // Discards what was read up to the failure, so that no partial game stays in the globals;
        // the game file has not been touched at this point.
        InitGameData();
        return false;
    }
    CStream stream;
    // Takes the records from the global lists, so it must run before the reset below. The check
    // value is worked out from the factor and the number of objects, which is why the JSON has no
    // key for it.
    SaveGameToStream(stream, version, check_factor,
                     ExpectedCheckValue(check_factor, ObjectList.Count()));
    InitGameData();
    // The stream holds the finished bytes by now, so the file does not depend on the lists that
    // were just reset.
    if (!stream.SaveToFile(game_path, &error)) {
        if (error.empty()) error = game_path + ": cannot be written";
        return false;
    }
    return true;
}
