/*
 * Describes a game, or a start that failed, as JSON text. GameStateDump and StartupFailureDump
 * each create a TJsonOut, open the top object, let the Write helpers add their members in a fixed
 * order and take the text with Finish. TJsonOut places commas, line breaks and indentation itself,
 * so the helpers only have to pair each Begin with its End and put a Key before each value inside
 * an object. Storing the text is a separate step, WriteStateDump.
 */
#include "world/StateDump.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "presentation/RoomDisplay.h"
#include "resources/ObjectClass.h"
#include "script/VariableClass.h"
#include "script/VariableUnit.h"
#include "startup/RunnerUnit.h"
#include "world/InstanceClass.h"
#include "world/RunState.h"

namespace {

// A JSON text written front to back. Members of the top object and the elements of the arrays
// directly inside it go on lines of their own; everything deeper stays on its element's line.
class TJsonOut {
public:
    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }

    // A member name (a game string, converted); the next value belongs to it.
    void Key(const std::string& name) {
        // The separator goes before the name. Setting keyed_ afterwards makes the next Separate
        // add nothing, so the value follows the colon directly.
        Separate();
        Quoted(Cp1252ToUtf8(name));
        text_ += ": ";
        keyed_ = true;
    }
    void Real(double v) {
        Separate();
        // JSON has no literal for infinities or NaN, so they are written as quoted words. NaN is
        // tested first because it compares false with 0 and would otherwise come out as "-inf".
        if (!std::isfinite(v)) {
            Quoted(std::isnan(v) ? "nan" : v > 0 ? "inf" : "-inf");
            return;
        }
        char digits[32];
        // The longest result has a sign, 17 digits, a point and an exponent such as e-308, 24
        // characters in all, so 32 are enough and the error code needs no check. Unlike printf,
        // to_chars ignores the locale and always writes a point. The value 0.1 becomes
        // 0.10000000000000001.
        auto end = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 17);
        text_.append(digits, end.ptr);
    }
    void Int(int64_t v) {
        Separate();
        text_ += std::to_string(v);
    }
    void Bool(bool v) {
        Separate();
        text_ += v ? "true" : "false";
    }
    void Null() {
        Separate();
        text_ += "null";
    }
    // A game string, converted to UTF-8.
    void Text(const std::string& game_text) {
        Separate();
        Quoted(Cp1252ToUtf8(game_text));
    }
    void Value(const RValue& v) {
        if (v.IsString())
            Text(v.str);
        else
            Real(v.real);
    }

    void IntField(const char* name, int64_t v) {
        Key(name);
        Int(v);
    }
    void RealField(const char* name, double v) {
        Key(name);
        Real(v);
    }
    void BoolField(const char* name, bool v) {
        Key(name);
        Bool(v);
    }
    void TextField(const char* name, const std::string& v) {
        Key(name);
        Text(v);
    }

    // Moves the text out, so the writer is spent afterwards. Call it once, after the last End.
    std::string Finish() {
        text_ += '\n';
        return std::move(text_);
    }

private:
    struct Level {
        // True until the level gets its first member. It decides both whether a comma is due and
        // whether the closing bracket needs its own line.
        bool first = true;
    };

    void Open(char c) {
        // Must come before the push: the bracket is itself a member of the enclosing level, which
        // has to supply the comma and the line break.
        Separate();
        text_ += c;
        levels_.push_back(Level());
    }
    // The level is popped before the line break so that the bracket is indented like the level
    // around it. Closing a filled "instances" array leaves one level, giving a new line with two
    // spaces; closing an instance inside it leaves two levels and no line break. An empty
    // container stays together as [] or {}.
    void Close(char c) {
        bool had_members = !levels_.back().first;
        levels_.pop_back();
        if (had_members && levels_.size() < 2) NewLine();
        text_ += c;
    }
    // The comma before a value and the line break of the outer levels; nothing after a key.
    void Separate() {
        // A value after a key: Key has already placed the comma and line break for the pair.
        if (keyed_) {
            keyed_ = false;
            return;
        }
        // The outermost value has nothing before it.
        if (levels_.empty()) return;
        Level& level = levels_.back();
        // One open level means members of the top object, two mean the entries of a container
        // directly inside it; both get a line break, so their comma needs no space. From the third
        // level on the comma is followed by a space instead. The globals object is a second level
        // too, so each global variable starts a line.
        if (!level.first) text_ += levels_.size() <= 2 ? "," : ", ";
        level.first = false;
        if (levels_.size() <= 2) NewLine();
    }
    void NewLine() {
        text_ += '\n';
        text_.append(levels_.size() * 2, ' ');
    }
    // Expects UTF-8. Bytes from 0x80 up pass unchanged, which keeps multi-byte characters whole.
    void Quoted(const std::string& utf8) {
        static const char kHex[] = "0123456789abcdef";
        text_ += '"';
        // The unsigned type matters: as signed char, bytes from 0x80 up would be negative and be
        // taken for control characters below 0x20.
        for (unsigned char c : utf8) {
            switch (c) {
            case '"':
                text_ += "\\\"";
                break;
            case '\\':
                text_ += "\\\\";
                break;
            case '\n':
                text_ += "\\n";
                break;
            case '\r':
                text_ += "\\r";
                break;
            case '\t':
                text_ += "\\t";
                break;
            default:
                if (c < 0x20) {
                    text_ += "\\u00";
                    text_ += kHex[c >> 4];
                    text_ += kHex[c & 15];
                } else {
                    text_ += char(c);
                }
            }
        }
        text_ += '"';
    }

    std::string text_;
    std::vector<Level> levels_;
    bool keyed_ = false;
};

// {"name": [value, ...], ...} of every variable of a list, every element.
void WriteVariables(TJsonOut& out, const CVariableList& list) {
    out.BeginObject();
    // The list counts from 1. A variable with a single value is still written as an array, so a
    // consumer finds one shape for scalars and arrays.
    for (int i = 1; i <= list.Count(); ++i) {
        const CVariable* variable = list.Item(i);
        out.Key(variable->name);
        out.BeginArray();
        for (const RValue& v : variable->values) out.Value(v);
        out.EndArray();
    }
    out.EndObject();
}

// An index without an object gives an empty name, so an instance with such an index can still be
// dumped.
std::string ObjectName(int index) {
    const CObject* object = ObjectList.Get(index);
    return object ? object->name : std::string();
}

void WriteInstance(TJsonOut& out, const CInstance& i) {
    out.BeginObject();
    out.IntField("id", i.id);
    out.IntField("object", i.object);
    out.TextField("object_name", ObjectName(i.object));
    out.RealField("x", i.x);
    out.RealField("y", i.y);
    out.RealField("xprevious", i.xprevious);
    out.RealField("yprevious", i.yprevious);
    out.RealField("direction", i.direction);
    out.RealField("speed", i.speed);
    out.RealField("hdir", i.hdir);
    out.RealField("vdir", i.vdir);
    out.RealField("hspeed", i.hspeed);
    out.RealField("vspeed", i.vspeed);
    out.RealField("friction", i.friction);
    out.RealField("gravity", i.gravity);
    out.RealField("gravitydir", i.gravitydir);
    out.IntField("image_index", i.image_index);
    out.RealField("image_position", i.image_position);
    out.RealField("image_speed", i.image_speed);
    out.RealField("image_scale", i.image_scale);
    out.RealField("image_depth", i.image_depth);
    out.IntField("precise_mode", i.precise_mode);
    out.BoolField("visible", i.visible);
    out.BoolField("active", i.active);
    out.BoolField("solid", i.solid);
    out.BoolField("destroyed", i.destroyed);
    out.Key("alarm");
    out.BeginArray();
    // The position in the array is the alarm number, counted from 0.
    for (int a : i.alarm) out.Int(a);
    out.EndArray();
    out.Key("box");
    out.BeginArray();
    // The order is left, top, right, bottom; the array has no names, so consumers rely on it.
    for (int edge : {i.box_left, i.box_top, i.box_right, i.box_bottom}) out.Int(edge);
    out.EndArray();
    out.Key("variables");
    WriteVariables(out, *i.variables);
    out.EndObject();
}

void WriteView(TJsonOut& out, const RDisplayView& v) {
    out.BeginObject();
    out.BoolField("visible", v.visible);
    out.RealField("x", v.x);
    out.RealField("y", v.y);
    out.IntField("l", v.l);
    out.IntField("t", v.t);
    out.IntField("w", v.w);
    out.IntField("h", v.h);
    out.RealField("hborder", v.hborder);
    out.RealField("vborder", v.vborder);
    out.IntField("object", v.object);
    out.EndObject();
}

void WriteDialogs(TJsonOut& out) {
    out.Key("dialogs");
    out.BeginArray();
    for (const DialogRecord& d : RecordedDialogs()) {
        out.BeginObject();
        out.TextField("kind", DialogKindName(d.kind));
        out.TextField("text", d.text);
        out.TextField("answer", d.answer);
        out.EndObject();
    }
    out.EndArray();
}

void WriteRoomState(TJsonOut& out) {
    const RRunState& s = RunState;
    out.IntField("room", s.room);
    out.TextField("roomname", s.roomname);
    // These two are cells times cell size, unlike the RunState fields of the same name: 40 cells
    // of 16 give 640. One factor is widened first so that the product cannot overflow an int.
    out.IntField("room_width", int64_t(s.cellsize) * s.room_width);
    out.IntField("room_height", int64_t(s.cellsize) * s.room_height);
    out.IntField("cellsize", s.cellsize);
    out.RealField("gamespeed", s.gamespeed);
    out.IntField("fps", s.fps);
    out.IntField("score", s.score);
    out.BoolField("showscore", s.showscore);
    out.IntField("room_request", s.room_request);
}

void WriteDisplayState(TJsonOut& out) {
    out.Key("views");
    out.BeginArray();
    for (const RDisplayView& v : RoomDisplay.views) WriteView(out, v);
    out.EndArray();
    out.BoolField("view_used", RoomDisplay.view_used);
    out.IntField("back_color", RoomDisplay.back_color);
    out.RealField("back_x", RoomDisplay.back_x);
    out.RealField("back_y", RoomDisplay.back_y);
}

} // namespace

std::string FirstLine(const std::string& message) {
    // Without a line break find_first_of answers npos, and substr then takes the whole message.
    // "bad\r\nmore" gives "bad".
    return message.substr(0, message.find_first_of("\r\n"));
}

std::string GameStateDump(int64_t steps) {
    TJsonOut out;
    out.BeginObject();
    out.IntField("steps", steps);
    out.BoolField("running", RunState.running);
    out.Key("startup_error");
    // Written as null so that the key is present here as well as in StartupFailureDump and can be
    // used to tell the two dumps apart.
    out.Null();
    WriteRoomState(out);
    out.Key("instances");
    out.BeginArray();
    for (int i = 1; i <= InstanceList.Count(); ++i) WriteInstance(out, *InstanceList.Get(i));
    out.EndArray();
    out.Key("globals");
    WriteVariables(out, GlobalVariables);
    WriteDisplayState(out);
    WriteDialogs(out);
    out.EndObject();
    return out.Finish();
}

std::string StartupFailureDump(const std::string& message) {
    // Takes nothing from RunState or the instance list, as a failed start may have left no world
    // to describe. The dialogs are still included.
    TJsonOut out;
    out.BeginObject();
    out.IntField("steps", 0);
    out.BoolField("running", false);
    out.TextField("startup_error", FirstLine(message));
    WriteDialogs(out);
    out.EndObject();
    return out.Finish();
}

bool WriteStateDump(const std::string& path, const std::string& dump, std::string* error) {
    // The text is already UTF-8, so its bytes are copied unchanged, without any line-end
    // conversion.
    return WriteFileAtomic(path, std::vector<uint8_t>(dump.begin(), dump.end()), error);
}
