/*
 * Turns a game loaded into the global lists into a JSON tree and a set of BMP files. DumpGame
 * drives it: LoadGameQuietly fills the globals, Dumpable decides whether the result may be used,
 * and DumpLoadedGame builds the tree from the object, room and sound dumpers. Values equal to
 * their defaults are mostly left out, so the defaults here have to agree with what pack assumes
 * for an absent key. DumpImage only collects file names and pointers into the loaded objects, so
 * the BMP files have to be written before the globals are reset.
 */
#include "GameDump.h"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <set>
#include <sstream>

#include "GameCheck.h"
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

namespace {

// Both values are left out of the JSON when the game has them, so they must stay equal to the
// constants of the same names in GamePack.cpp, which stand in for absent keys.
const int32_t kFormat = 320;
const int32_t kDefaultCheckFactor = 1;
// File names made from object names keep at most this many characters of the name.
const size_t kMaxBaseName = 40;

// The BMP files of a dump, with names chosen from the object names.
struct TImageFiles {
    // The bytes are borrowed from the subimages of the loaded objects. An entry is valid only
    // while its object stays loaded and its subimage list does not change.
    std::vector<std::pair<std::string, const std::vector<uint8_t>*>> files;
    // The names taken, in lower case: the folder may be on a file system that ignores case.
    std::set<std::string> taken;
};

// The cast matters for bytes above 127: as a plain char they may be negative, and tolower is
// undefined for negative values other than EOF.
std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Letters, digits, "-" and "_" of the object's name; nothing else may reach a file name.
std::string SafeBaseName(const std::string& name, int index) {
    // Works byte by byte, replacing what is not allowed instead of dropping it: "Big Ball!"
    // becomes "Big_Ball_".
    std::string base;
    for (unsigned char c : name) {
        if (base.size() >= kMaxBaseName) break;
        base += std::isalnum(c) || c == '-' || c == '_' ? char(c) : '_';
    }
    bool meaningful = std::any_of(base.begin(), base.end(), [](char c) { return c != '_'; });
    return meaningful ? base : "object" + std::to_string(index);
}

// One name per subimage: base.bmp for a single one, base_0.bmp, base_1.bmp, ... for several;
// a base whose names are taken becomes base_2, base_3, ...
std::vector<std::string> SubimageNames(TImageFiles& files, const std::string& base, size_t count) {
    // Tries stems until a whole set of names is free. If ball.bmp is taken, a single subimage of
    // "Ball" clashes on the first attempt, because names are compared in lower case, and gets
    // Ball_2.bmp on the second. With two subimages a second attempt gives Ball_2_0.bmp and
    // Ball_2_1.bmp.
    for (int attempt = 1;; ++attempt) {
        std::string stem = attempt == 1 ? base : base + "_" + std::to_string(attempt);
        std::vector<std::string> names;
        for (size_t i = 0; i < count; ++i)
            names.push_back(count == 1 ? stem + ".bmp" : stem + "_" + std::to_string(i) + ".bmp");
        // Names are reserved in a copy. A clash halfway through leaves files.taken as it was, so a
        // failed attempt blocks no names; only a full success is moved back.
        std::set<std::string> taken = files.taken;
        auto take = [&](const std::string& name) { return taken.insert(Lower(name)).second; };
        if (!std::all_of(names.begin(), names.end(), take)) continue;
        files.taken = std::move(taken);
        return names;
    }
}

TJson Text(const std::string& game_text) {
    return ToJsonText(game_text);
}

TJson Color(int32_t color) {
    // The unsigned cast turns negative values into large ones, so one comparison catches both
    // ends. A value outside 0 to 0xFFFFFF does not fit "#RRGGBB" and stays a number, which
    // ReadColor accepts as well.
    if (uint32_t(color) > 0xFFFFFF) return color;
    return ColorText(color);
}

// --- Objects -----------------------------------------------------------------------------

TJson DumpAction(const CAction& action, const TObjectNames& names) {
    TJson json;
    // Written even when it is 0, since ReadAction refuses an action without a kind.
    json["kind"] = action.kind;
    // -2 is written as "other", and -1, the "self" of ReadAction, is left out. The two words are
    // handed to Reference because ReadAction matches them before it looks for object names, so an
    // object that bears one of them cannot be referred to by name here.
    if (action.applies_to == -2)
        json["applies_to"] = "other";
    else if (action.applies_to != -1)
        json["applies_to"] = names.Reference(action.applies_to, {"self", "other"});
    // A value other than 0 and 1 is kept as a number, so that it survives the way through the
    // JSON.
    if (action.relative == 1)
        json["relative"] = true;
    else if (action.relative != 0)
        json["relative"] = action.relative;
    // As many arguments as the writer writes: the record's count, or up to the last one set.
    int count = action.argument_count;
    // With a stored count of 1 and text in the third argument, i = 2 raises count to 3, and the
    // empty second argument is written as "" to keep the positions.
    for (int i = 0; i < kMaxActionArguments; ++i)
        if (!action.arguments[size_t(i)].empty()) count = std::max(count, i + 1);
    if (count > 0) {
        TJson arguments = TJson::array();
        for (int i = 0; i < count; ++i) arguments.push_back(Text(action.arguments[size_t(i)]));
        json["arguments"] = arguments;
    }
    if (action.object_index != 1) json["object"] = names.Reference(action.object_index);
    return json;
}

TJson DumpEvents(const CObject& object, const TObjectNames& names) {
    TJson events = TJson::array();
    for (int kind = 0; kind < kEventKindCount; ++kind) {
        const auto& table = object.events[size_t(kind)];
        for (const REventEntry& entry : table) {
            const int sub = entry.sub;
            const CActionList& list = *entry.list;
            // An entry that is marked as listed is kept even without actions and gets an empty
            // "actions" list; one that is neither listed nor filled is left out.
            if (!list.listed && list.Count() == 0) continue;
            TJson event;
            // A kind without a word is written as its number; ReadEventKind takes either form.
            const char* word = EventKindWord(kind);
            event["kind"] = word ? TJson(word) : TJson(kind);
            // Sub-kind 0 is what ReadEvent assumes when the key is absent. For a Meeting the value
            // is an object index, so it goes through the name table.
            if (sub != 0)
                event["sub"] = kind == kEventMeeting ? names.Reference(int(sub)) : TJson(sub);
            event["actions"] = TJson::array();
            for (int p = 1; p <= list.Count(); ++p)
                event["actions"].push_back(DumpAction(*list.Get(p), names));
            events.push_back(event);
        }
    }
    return events;
}

// The frame size pack takes when the JSON gives none: the first subimage's, else 1 x 1.
void DefaultFrameSize(const CImage& image, int32_t& width, int32_t& height) {
    // Set first, so that both early returns leave 1 x 1: no subimages, or a first one that
    // ParseBmp rejects.
    width = height = 1;
    RBmpInfo info;
    std::string error;
    if (image.subimages.empty()) return;
    const std::vector<uint8_t>& first = image.subimages[0];
    if (!ParseBmp(first.data(), first.size(), info, error)) return;
    width = info.width;
    height = info.height;
}

TJson DumpImage(const CImage& image, const std::string& base, TImageFiles& files) {
    TJson json = TJson::object();
    int32_t width, height;
    DefaultFrameSize(image, width, height);
    // Both sides are written when either differs: a first subimage of 32 x 32 in an image of 32 x
    // 48 gives width 32 and height 48.
    if (image.width != width || image.height != height) {
        json["width"] = image.width;
        json["height"] = image.height;
    }
    if (std::any_of(image.reserved.begin(), image.reserved.end(), [](int32_t v) { return v; }))
        json["reserved"] = image.reserved;
    if (image.subimages.empty()) return json;
    // Reserving the names here makes them depend on the order of the objects: the first object to
    // ask for a base gets it without a suffix.
    std::vector<std::string> names = SubimageNames(files, base, image.subimages.size());
    for (size_t i = 0; i < names.size(); ++i)
        files.files.push_back({names[i], &image.subimages[i]});
    json["subimages"] = names;
    return json;
}

TJson DumpObject(const CObject& object, int index, const TObjectNames& names, TImageFiles& files) {
    TJson json;
    json["name"] = Text(object.name);
    if (object.version != kObjectVersion) json["version"] = object.version;
    if (object.solid) json["solid"] = true;
    if (!object.active) json["active"] = false;
    if (object.parent != 0) json["parent"] = names.Reference(object.parent);
    // The four sides go together, in the order left, top, right, bottom that ReadObject expects.
    if (object.bb_left || object.bb_top || object.bb_right || object.bb_bottom)
        json["box"] = {object.bb_left, object.bb_top, object.bb_right, object.bb_bottom};
    if (object.reserved != 0) json["reserved"] = object.reserved;
    TJson image = DumpImage(object.image, SafeBaseName(object.name, index), files);
    if (!image.empty()) json["image"] = image;
    TJson events = DumpEvents(object, names);
    if (!events.empty()) json["events"] = events;
    return json;
}

// --- Rooms -------------------------------------------------------------------------------

TJson DumpView(const RRoomView& view, const RRoomView& standard, const TObjectNames& names) {
    // Starts as an empty object, not null: a view at its defaults must come out as {}, because
    // ReadView accepts only objects.
    TJson json = TJson::object();
    auto field = [&](const char* key, int value, int default_value) {
        if (value != default_value) json[key] = value;
    };
    field("visible", view.view_visible, standard.view_visible);
    field("l", view.view_l, standard.view_l);
    field("t", view.view_t, standard.view_t);
    field("w", view.view_w, standard.view_w);
    field("h", view.view_h, standard.view_h);
    field("x", view.view_x, standard.view_x);
    field("y", view.view_y, standard.view_y);
    field("hborder", view.view_hborder, standard.view_hborder);
    field("vborder", view.view_vborder, standard.view_vborder);
    if (view.view_object != standard.view_object)
        json["object"] = names.Reference(view.view_object);
    return json;
}

// Views 1 to 4 up to the last one that differs from its default; the ones before it as {}.
TJson DumpViews(const CRoom& room, const TObjectNames& names) {
    const CRoom standard;
    TJson views = TJson::array();
    // A view is known by its position alone, so only trailing defaults can be cut. If just the
    // third view differs, the list is [{}, {}, {...}] and the fourth is dropped.
    for (size_t v = 0; v < room.views.size(); ++v)
        views.push_back(DumpView(room.views[v], standard.views[v], names));
    while (!views.empty() && views.back().empty()) views.erase(views.size() - 1);
    return views;
}

TJson DumpRoom(const CRoom& room, const TObjectNames& names) {
    // A freshly made room supplies the defaults. Pack fills a new CRoom too, so a key left out
    // here comes back with the same value.
    const CRoom standard;
    // The fields guarded by this flag must not appear for an older room at all: CheckOldRoom
    // refuses their keys whatever the value.
    const bool v320 = room.version == kRoomVersion;
    TJson json;
    auto field = [&](const char* key, int value, int default_value) {
        if (value != default_value) json[key] = value;
    };
    json["name"] = Text(room.name);
    field("version", room.version, standard.version);
    field("speed", room.speed, standard.speed);
    field("width", room.width, standard.width);
    field("height", room.height, standard.height);
    field("cell_size", room.cell_size, standard.cell_size);
    // The kind as stored: a picture whose file is missing still says 1 in the file.
    bool stored_picture = room.picture_missing && room.background_kind == 0;
    field("background_kind", stored_picture ? 1 : room.background_kind, standard.background_kind);
    if (room.back_color != standard.back_color) json["back_color"] = Color(room.back_color);
    if (v320 && room.back_color2 != standard.back_color2)
        json["back_color2"] = Color(room.back_color2);
    if (v320) field("gradient_direction", room.gradient_direction, standard.gradient_direction);
    if (!room.image_name.empty()) json["image_file"] = Text(room.image_name);
    field("image_mode", room.image_mode, standard.image_mode);
    field("back_hspeed", room.back_hspeed, standard.back_hspeed);
    field("back_vspeed", room.back_vspeed, standard.back_vspeed);
    field("views_used", room.views_used, standard.views_used);
    TJson views = DumpViews(room, names);
    if (!views.empty()) json["views"] = views;
    if (v320) {
        field("transition_kind", room.transition_kind, standard.transition_kind);
        field("transition_time", room.transition_time, standard.transition_time);
        field("transition_steps", room.transition_steps, standard.transition_steps);
    }
    if (room.placements.empty()) return json;
    TJson placements = TJson::array();
    // Each placement is the triple x, y, object that ReadPlacement reads by position.
    for (const RPlacement& p : room.placements)
        placements.push_back({p.x, p.y, names.Reference(p.object)});
    json["placements"] = placements;
    return json;
}

// --- Sounds and the game -----------------------------------------------------------------

TJson DumpSound(const CSound& sound) {
    TJson json;
    json["name"] = Text(sound.name);
    if (!sound.stored_file_name.empty()) json["file"] = Text(sound.stored_file_name);
    // ReadSound assumes that a sound with a file name exists and one without does not, so the flag
    // is written only when it says otherwise, such as a stored name whose flag is false.
    if (sound.stored_exists != !sound.stored_file_name.empty())
        json["exists"] = sound.stored_exists;
    if (sound.effects) json["effects"] = true;
    if (sound.buffers != 1) json["buffers"] = sound.buffers;
    return json;
}

TJson DumpLoadedGame(TImageFiles& files) {
    // The name table has to be complete before the first object is dumped, since a parent, an
    // action or a Meeting may refer to an object further down the list.
    std::vector<std::string> object_names;
    for (int i = 1; i <= ObjectList.Count(); ++i) object_names.push_back(ObjectList.Get(i)->name);
    const TObjectNames names(object_names);
    TJson json;
    if (LoadInfo.version != kFormat) json["version"] = LoadInfo.version;
    if (LoadInfo.check_factor != kDefaultCheckFactor) json["check_factor"] = LoadInfo.check_factor;
    if (!Settings.lines.empty()) {
        json["settings"] = TJson::array();
        for (const std::string& line : Settings.lines) json["settings"].push_back(Text(line));
    }
    json["objects"] = TJson::array();
    for (int i = 1; i <= ObjectList.Count(); ++i)
        json["objects"].push_back(DumpObject(*ObjectList.Get(i), i, names, files));
    json["rooms"] = TJson::array();
    for (int i = 1; i <= RoomList.Count(); ++i)
        json["rooms"].push_back(DumpRoom(*RoomList.Get(i), names));
    if (SoundList.Count() > 0) {
        json["sounds"] = TJson::array();
        for (int i = 1; i <= SoundList.Count(); ++i)
            json["sounds"].push_back(DumpSound(*SoundList.Get(i)));
    }
    return json;
}

// Only a file whose records were all read can be dumped; a check value that does not match is
// dumped with a warning, since pack writes the right one.
bool Dumpable(const std::vector<std::string>& messages, std::vector<std::string>& warnings) {
    // A load that succeeded but left a message is refused too.
    if (LoadInfo.status == TLoadStatus::Loaded) return messages.empty();
    // Exactly one message is required, so that a failed check value is the sole complaint and no
    // other problem passes along with it.
    if (LoadInfo.status != TLoadStatus::CheckFailed || messages.size() != 1) return false;
    warnings.push_back(
        messages[0] + " The check value " + std::to_string(LoadInfo.check_value) +
        " does not match; pack writes " +
        std::to_string(ExpectedCheckValue(LoadInfo.check_factor, ObjectList.Count())) + ".");
    return true;
}

bool WriteFile(const std::string& path, const std::string& text, std::vector<std::string>& errors) {
    std::string error;
    // The error text gets the path in front, with a general wording when WriteFileAtomic gives
    // none.
    if (WriteFileAtomic(path, std::vector<uint8_t>(text.begin(), text.end()), &error)) return true;
    errors.push_back(path + ": " + (error.empty() ? "cannot be written" : error));
    return false;
}

} // namespace

bool DumpGame(const std::string& game_path, const std::string& json_path, std::ostream& out,
              std::vector<std::string>& warnings, std::vector<std::string>& errors) {
    std::vector<std::string> messages;
    // The result is not used: Dumpable judges by LoadInfo.status and the recorded messages.
    LoadGameQuietly(game_path, messages);
    if (!Dumpable(messages, warnings)) {
        errors = messages;
        InitGameData();
        return false;
    }
    // Entries the loader skipped do not stop the dump; their texts are converted to UTF-8 for the
    // warnings.
    for (const std::string& problem : ObjectList.problems)
        warnings.push_back(ToJsonText(problem) + " (not in the dump)");
    TImageFiles files;
    TJson json = DumpLoadedGame(files);
    std::string folder = json_path.empty() ? std::string() : ExtractFileDir(json_path);
    bool ok = true;
    for (const auto& [name, bytes] : files.files) {
        std::string text(bytes->begin(), bytes->end());
        // WriteFile stands before "&& ok" so that it still runs after an earlier failure; the
        // other way round, the first failure would skip the remaining files and their errors.
        ok = WriteFile(folder + name, text, errors) && ok;
    }
    // Comes after the loop above, which reads bytes owned by the loaded objects. The JSON tree
    // holds copies and can still be written.
    InitGameData();
    std::ostringstream text;
    WriteReadableJson(text, json);
    if (json_path.empty()) {
        out << text.str();
        return ok;
    }
    // The JSON is written even if a BMP file failed, but the result is then false.
    return WriteFile(json_path, text.str(), errors) && ok;
}
