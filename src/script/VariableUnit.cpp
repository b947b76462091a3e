/*
 * Turns a variable reference in game code into a read or a write, whether it names a built-in, an
 * instance's own variable, a global one or a sound. The built-ins sit in two tables of getters and
 * setters, filled at start-up, and a number tells which table it belongs to: global entries count
 * from 1, instance entries from kInstanceBuiltinBase + 1. ReadVariable and WriteVariable choose by
 * prefix first and by number second, then go to GetBuiltin or SetBuiltin or to a list searched by
 * name. A read or write that cannot be done is answered with false.
 */
#include "script/VariableUnit.h"

#include <ctime>
#include <unordered_map>
#include <vector>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "presentation/RoomDisplay.h"
#include "resources/ObjectClass.h"
#include "resources/RoomClass.h"
#include "script/TokenClass.h"
#include "sound/SoundClass.h"
#include "startup/RunnerUnit.h"
#include "world/InstanceClass.h"
#include "world/RunState.h"

// Holds what is written with the prefix global. That path looks only at the name and never at a
// built-in number, so global.score is an entry of this list while plain score is the built-in.
CVariableList GlobalVariables;

namespace {

// --- the tables ------------------------------------------------------------------------------

struct RBuiltinEntry {
    // Cut to kBuiltinNameLength on registration; the same cut name is the key in numbers.
    std::string name;
    BuiltinGetter getter;
    BuiltinSetter setter;
    // Kept apart from setter because both are needed: an entry with a setter but writable false
    // refuses writes, and so does one marked writable without a setter.
    bool writable;
};

// The two vectors and the map change together, only in Register and ResetBuiltins. An entry's
// place gives its number: global[0] is number 1 and instance[0] is kInstanceBuiltinBase + 1, so
// removing or reordering entries would make stored numbers point at other variables.
struct RBuiltinTables {
    std::vector<RBuiltinEntry> global;
    std::vector<RBuiltinEntry> instance;
    // Name to the number FindBuiltin answers: the first global entry of that name, else the
    // first instance entry.
    std::unordered_map<std::string, int> numbers;
};
RBuiltinTables Builtins;

// BuiltinName returns a reference, so its answer for an unknown number needs a string that
// outlives the call.
const std::string kNoName;

bool IsGlobalNumber(int number) {
    return number >= 1 && number <= GlobalBuiltinCount();
}

bool IsInstanceNumber(int number) {
    // The base itself is no entry, hence the strict comparison; the first instance entry is base +
    // 1 and the last is base + InstanceBuiltinCount().
    return number > kInstanceBuiltinBase && number <= kInstanceBuiltinBase + InstanceBuiltinCount();
}

// The pointer leads into a vector, so it holds only until the next registration or reset. Numbers
// outside both ranges give nullptr, which the callers turn into an empty name or a failure.
const RBuiltinEntry* EntryOf(int number) {
    if (IsGlobalNumber(number)) return &Builtins.global[size_t(number) - 1];
    if (IsInstanceNumber(number))
        return &Builtins.instance[size_t(number - kInstanceBuiltinBase) - 1];
    return nullptr;
}

void Register(std::vector<RBuiltinEntry>& table, int base, const std::string& name,
              BuiltinGetter getter, BuiltinSetter setter, bool writable, const char* full) {
    // A full table takes nothing more: the message appears, the name gets no number, and the
    // entries already there stay as they are.
    if (int(table.size()) >= kMaxBuiltins) {
        ShowMessageBox(full);
        return;
    }
    table.push_back({name.substr(0, kBuiltinNameLength), getter, setter, writable});
    // Taken after the push, so the size is already the 1-based place of the new entry: the first
    // global entry gets 0 + 1 = 1.
    int number = base + int(table.size());
    auto [it, inserted] = Builtins.numbers.try_emplace(table.back().name, number);
    // The first entry of a name keeps its number, except that a global entry displaces an instance
    // one. If x is known as base + 1 and a global x is registered later, x becomes the global
    // number; a second global x changes nothing. The result therefore doesn't depend on which
    // table is filled first.
    if (!inserted && base == 0 && it->second > kInstanceBuiltinBase) it->second = number;
}

// --- conversions -----------------------------------------------------------------------------

int Rounded(const RValue& v) {
    // Halves go to the even neighbour, so 2.5 stores 2 and 3.5 stores 4. Only the real part is
    // read, so a string, which normally carries real 0, stores 0.
    return RoundToInt(v.real);
}
bool Truth(const RValue& v) {
    // True from a rounded 1 upward: 0.5 rounds to 0 and is false, 0.6 rounds to 1 and is true.
    // Negative numbers and NaN are false.
    return RoundToInt(v.real) > 0;
}
double AsIs(const RValue& v) {
    return v.real;
}
std::string Str(const RValue& v) {
    // Takes the text without converting a number, so assigning the real 5 to a text built-in such
    // as roomname normally stores an empty string.
    return v.str;
}

// v = RValue(d) or RValue(s); getters answer through these.
void Give(RValue& v, double d) {
    AssignReal(v, d);
}
void Give(RValue& v, const std::string& s) {
    // The target may still hold an earlier number, so real is cleared too; code that wants the
    // number of a string then finds 0.
    v.kind = ValueKind::String;
    v.real = 0;
    v.str = s;
}

// Array indexes: alarm 0..3 (else 0); views 1..4 (else 1, which DisplayView does).
int AlarmIndex(int i) {
    // An index out of range falls back instead of failing, so alarm[7] reads and writes alarm 0.
    return i >= 0 && i < kAlarmCount ? i : 0;
}

// --- global built-ins ------------------------------------------------------------------------

template <auto Field> bool GetRun(CInstance*, int, RValue& v) {
    // The field is a template argument, so each table row gets a function of its own with the
    // common getter signature. Instance and index are ignored: score[3] reads the same field as
    // score. Numbers and flags reach the double form of Give, text fields the string form.
    Give(v, RunState.*Field);
    return true;
}
template <auto Field, auto Convert> bool SetRun(CInstance*, int, const RValue& v) {
    // Convert decides how the value is brought to the field's type. The rows below must pick one
    // that fits: Rounded for whole numbers, Truth for flags, AsIs for reals and Str for texts.
    RunState.*Field = Convert(v);
    return true;
}

template <auto Field> bool GetDisplay(CInstance*, int, RValue& v) {
    Give(v, RoomDisplay.*Field);
    return true;
}
template <auto Field, auto Convert> bool SetDisplay(CInstance*, int, const RValue& v) {
    RoomDisplay.*Field = Convert(v);
    return true;
}

template <auto Field> bool GetView(CInstance*, int i, RValue& v) {
    // Here the index does count, as it selects the view. Plain view_x has index 0, which is
    // outside 1..4 and so means view 1.
    Give(v, DisplayView(i).*Field);
    return true;
}
template <auto Field, auto Convert> bool SetView(CInstance*, int i, const RValue& v) {
    DisplayView(i).*Field = Convert(v);
    return true;
}

bool SetRoom(CInstance*, int, const RValue& v) {
    // RunState.room is not assigned here; the rounded number is only handed on as a request. That
    // is why room has its own setter while its getter reads the field directly.
    RequestGotoRoom(Rounded(v));
    return true;
}

bool SetFullScreen(CInstance*, int, const RValue& v) {
    RequestFullScreen(Truth(v));
    return true;
}

bool GetLastRoom(CInstance*, int, RValue& v) {
    Give(v, RoomList.Count());
    return true;
}

bool GetRoomWidth(CInstance*, int, RValue& v) {
    // The cell size is made a double before multiplying, so the product is not formed in int and
    // cannot overflow there. With cells of 16 and a width of 40 the answer is 640.
    Give(v, double(RunState.cellsize) * RunState.room_width);
    return true;
}

bool GetRoomHeight(CInstance*, int, RValue& v) {
    Give(v, double(RunState.cellsize) * RunState.room_height);
    return true;
}

bool GetGameName(CInstance*, int, RValue& v) {
    Give(v, GameName);
    return true;
}

bool GetDirectDraw(CInstance*, int, RValue& v) {
    Give(v, 1);
    return true;
}

bool GetDirectSound(CInstance*, int, RValue& v) {
    // Turns the stored value round: 0 is read as 2 and 1 as 1.
    Give(v, 2 - RunState.sound_support);
    return true;
}

bool GetCurrentTime(CInstance*, int, RValue& v) {
    Give(v, double(ClockTicks()));
    return true;
}

std::tm LocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's structure, whereas localtime would answer in a static buffer
    // shared with other code. Each date built-in comes through here on each read, so nothing is
    // cached between two reads.
    localtime_r(&now, &local);
    return local;
}

template <int std::tm::*Field, int Offset> bool GetDate(CInstance*, int, RValue& v) {
    // Offset moves the C library's counting to that of the game language. tm_year counts from
    // 1900, so 124 gives 2024; tm_mon starts at 0, so January gives 1; tm_wday starts at 0 for
    // Sunday, so Sunday gives 1.
    Give(v, LocalTime().*Field + Offset);
    return true;
}

// --- instance built-ins ----------------------------------------------------------------------

template <auto Field> bool GetField(CInstance* self, int, RValue& v) {
    // The instance is used without a test here and in the other instance getters and setters.
    // GetBuiltin and SetBuiltin refuse a null instance first, so these functions must be reached
    // through them.
    Give(v, self->*Field);
    return true;
}
template <auto Field, auto Convert> bool SetField(CInstance* self, int, const RValue& v) {
    self->*Field = Convert(v);
    return true;
}
template <auto Method> bool SetVia(CInstance* self, int, const RValue& v) {
    (self->*Method)(AsIs(v));
    return true;
}

bool SetX(CInstance* self, int, const RValue& v) {
    // SetPosition takes both coordinates, so the present y is passed back along with the new x;
    // SetY does the reverse.
    self->SetPosition(AsIs(v), self->y);
    return true;
}

bool SetY(CInstance* self, int, const RValue& v) {
    self->SetPosition(self->x, AsIs(v));
    return true;
}

bool GetAlarm(CInstance* self, int i, RValue& v) {
    Give(v, self->GetAlarm(AlarmIndex(i)));
    return true;
}

bool SetAlarm(CInstance* self, int i, const RValue& v) {
    self->SetAlarm(AlarmIndex(i), Rounded(v));
    return true;
}

template <int N> bool GetAlarmN(CInstance* self, int, RValue& v) {
    // The number in the name wins over the index in the code: alarm2[3] still means alarm 2.
    return GetAlarm(self, N, v);
}
template <int N> bool SetAlarmN(CInstance* self, int, const RValue& v) {
    return SetAlarm(self, N, v);
}

bool SetSolid(CInstance* self, int, const RValue& v) {
    self->SetSolid(Truth(v));
    return true;
}

// The object's image size times the scale (0 without an object).
double ImageWidth(const CInstance* self) {
    // An image 32 wide at scale 1.5 gives 48. The result is not rounded.
    return self->definition ? self->definition->image.width * self->image_scale : 0;
}
double ImageHeight(const CInstance* self) {
    return self->definition ? self->definition->image.height * self->image_scale : 0;
}

bool GetImageWidth(CInstance* self, int, RValue& v) {
    Give(v, ImageWidth(self));
    return true;
}

bool GetImageHeight(CInstance* self, int, RValue& v) {
    Give(v, ImageHeight(self));
    return true;
}

bool GetImageNumber(CInstance* self, int, RValue& v) {
    Give(v, self->SubimageCount());
    return true;
}

// --- the standard entries --------------------------------------------------------------------

struct RBuiltinDef {
    const char* name;
    BuiltinGetter getter;
    BuiltinSetter setter; // nullptr: read-only
};

using R = RRunState;
using D = RRoomDisplay;
using V = RDisplayView;
using I = CInstance;

// The order of the rows gives the numbers: room is 1, lastroom is 2. Some names share storage, so
// a write to one shows in the other: back_color with back_color1, and view_border with
// view_hborder. A nullptr setter makes the entry read-only.
constexpr RBuiltinDef kGlobalBuiltins[] = {
    {"room", GetRun<&R::room>, SetRoom},
    {"lastroom", GetLastRoom, nullptr},
    {"roomwidth", GetRoomWidth, nullptr},
    {"roomheight", GetRoomHeight, nullptr},
    {"cellsize", GetRun<&R::cellsize>, nullptr},
    {"mousex", GetRun<&R::mousex>, SetRun<&R::mousex, AsIs>},
    {"mousey", GetRun<&R::mousey>, SetRun<&R::mousey, AsIs>},
    {"mousebutton", GetRun<&R::mousebutton>, SetRun<&R::mousebutton, Rounded>},
    {"lastkeypressed", GetRun<&R::lastkeypressed>, SetRun<&R::lastkeypressed, Rounded>},
    {"keypressed", GetRun<&R::keypressed>, SetRun<&R::keypressed, Rounded>},
    {"lastcharpressed", GetRun<&R::lastcharpressed>, SetRun<&R::lastcharpressed, Str>},
    {"inputstring", GetRun<&R::inputstring>, SetRun<&R::inputstring, Str>},
    {"gamespeed", GetRun<&R::gamespeed>, SetRun<&R::gamespeed, AsIs>},
    {"back_color", GetDisplay<&D::back_color>, SetDisplay<&D::back_color, Rounded>},
    {"back_color1", GetDisplay<&D::back_color>, SetDisplay<&D::back_color, Rounded>},
    {"back_color2", GetDisplay<&D::back_color2>, SetDisplay<&D::back_color2, Rounded>},
    {"back_x", GetDisplay<&D::back_x>, SetDisplay<&D::back_x, AsIs>},
    {"back_y", GetDisplay<&D::back_y>, SetDisplay<&D::back_y, AsIs>},
    {"back_hspeed", GetDisplay<&D::back_hspeed>, SetDisplay<&D::back_hspeed, AsIs>},
    {"back_vspeed", GetDisplay<&D::back_vspeed>, SetDisplay<&D::back_vspeed, AsIs>},
    {"view_restrict", GetDisplay<&D::view_used>, nullptr},
    {"view_used", GetDisplay<&D::view_used>, nullptr},
    {"view_visible", GetView<&V::visible>, SetView<&V::visible, Truth>},
    {"view_x", GetView<&V::x>, SetView<&V::x, AsIs>},
    {"view_y", GetView<&V::y>, SetView<&V::y, AsIs>},
    {"view_l", GetView<&V::l>, SetView<&V::l, Rounded>},
    {"view_t", GetView<&V::t>, SetView<&V::t, Rounded>},
    {"view_w", GetView<&V::w>, SetView<&V::w, Rounded>},
    {"view_h", GetView<&V::h>, SetView<&V::h, Rounded>},
    {"view_border", GetView<&V::hborder>, SetView<&V::hborder, AsIs>},
    {"view_hborder", GetView<&V::hborder>, SetView<&V::hborder, AsIs>},
    {"view_vborder", GetView<&V::vborder>, SetView<&V::vborder, AsIs>},
    {"view_object", GetView<&V::object>, SetView<&V::object, Rounded>},
    {"score", GetRun<&R::score>, SetRun<&R::score, Rounded>},
    {"showscore", GetRun<&R::showscore>, SetRun<&R::showscore, Truth>},
    {"helpkey", GetRun<&R::helpkey>, SetRun<&R::helpkey, Rounded>},
    {"quitkey", GetRun<&R::quitkey>, SetRun<&R::quitkey, Rounded>},
    {"screenkey", GetRun<&R::screenkey>, SetRun<&R::screenkey, Rounded>},
    {"loadkey", GetRun<&R::loadkey>, SetRun<&R::loadkey, Rounded>},
    {"savekey", GetRun<&R::savekey>, SetRun<&R::savekey, Rounded>},
    {"gamename", GetGameName, nullptr},
    {"roomname", GetRun<&R::roomname>, SetRun<&R::roomname, Str>},
    {"directdraw", GetDirectDraw, nullptr},
    {"directsound", GetDirectSound, nullptr},
    {"fullscreenmode", GetRun<&R::fullscreenmode>, SetFullScreen},
    {"fps", GetRun<&R::fps>, nullptr},
    {"current_time", GetCurrentTime, nullptr},
    {"current_year", GetDate<&std::tm::tm_year, 1900>, nullptr},
    {"current_month", GetDate<&std::tm::tm_mon, 1>, nullptr},
    {"current_day", GetDate<&std::tm::tm_mday, 0>, nullptr},
    {"current_weekday", GetDate<&std::tm::tm_wday, 1>, nullptr},
    {"current_hour", GetDate<&std::tm::tm_hour, 0>, nullptr},
    {"current_minute", GetDate<&std::tm::tm_min, 0>, nullptr},
    {"current_second", GetDate<&std::tm::tm_sec, 0>, nullptr},
    {"continuous_keyboard", GetRun<&R::continuous_keyboard>,
     SetRun<&R::continuous_keyboard, Truth>},
    {"continuous_mouse", GetRun<&R::continuous_mouse>, SetRun<&R::continuous_mouse, Truth>},
    {"transition", GetDisplay<&D::transition>, SetDisplay<&D::transition, Rounded>},
    {"transition_time", GetDisplay<&D::transition_time>, SetDisplay<&D::transition_time, Rounded>},
    {"transition_steps", GetDisplay<&D::transition_steps>,
     SetDisplay<&D::transition_steps, Rounded>},
};

// Plain fields are stored directly, while position, motion, solidity, box edges and scale go
// through methods of the instance; a new row for such a property should do the same and not write
// the field itself. w and h use the getters of image_width and image_height.
constexpr RBuiltinDef kInstanceBuiltins[] = {
    {"x", GetField<&I::x>, SetX},
    {"y", GetField<&I::y>, SetY},
    {"xprevious", GetField<&I::xprevious>, SetField<&I::xprevious, AsIs>},
    {"yprevious", GetField<&I::yprevious>, SetField<&I::yprevious, AsIs>},
    {"hdir", GetField<&I::hdir>, SetVia<&I::SetHdir>},
    {"vdir", GetField<&I::vdir>, SetVia<&I::SetVdir>},
    {"hspeed", GetField<&I::hspeed>, SetVia<&I::SetHspeed>},
    {"vspeed", GetField<&I::vspeed>, SetVia<&I::SetVspeed>},
    {"direction", GetField<&I::direction>, SetVia<&I::SetDirection>},
    {"speed", GetField<&I::speed>, SetVia<&I::SetSpeed>},
    {"friction", GetField<&I::friction>, SetField<&I::friction, AsIs>},
    {"gravity", GetField<&I::gravity>, SetField<&I::gravity, AsIs>},
    {"gravitydir", GetField<&I::gravitydir>, SetField<&I::gravitydir, AsIs>},
    {"alarm", GetAlarm, SetAlarm},
    {"alarm0", GetAlarmN<0>, SetAlarmN<0>},
    {"alarm1", GetAlarmN<1>, SetAlarmN<1>},
    {"alarm2", GetAlarmN<2>, SetAlarmN<2>},
    {"alarm3", GetAlarmN<3>, SetAlarmN<3>},
    {"active", GetField<&I::active>, SetField<&I::active, Truth>},
    {"solid", GetField<&I::solid>, SetSolid},
    {"visible", GetField<&I::visible>, SetField<&I::visible, Truth>},
    {"bb_l", GetField<&I::bb_l>, SetVia<&I::SetBoxLeft>},
    {"bb_r", GetField<&I::bb_r>, SetVia<&I::SetBoxRight>},
    {"bb_t", GetField<&I::bb_t>, SetVia<&I::SetBoxTop>},
    {"bb_b", GetField<&I::bb_b>, SetVia<&I::SetBoxBottom>},
    {"image_index", GetField<&I::image_index>, SetField<&I::image_index, Rounded>},
    {"image_speed", GetField<&I::image_speed>, SetField<&I::image_speed, AsIs>},
    {"image_depth", GetField<&I::image_depth>, SetField<&I::image_depth, AsIs>},
    {"image_scale", GetField<&I::image_scale>, SetVia<&I::SetScale>},
    {"image_width", GetImageWidth, nullptr},
    {"image_height", GetImageHeight, nullptr},
    {"w", GetImageWidth, nullptr},
    {"h", GetImageHeight, nullptr},
    {"image_number", GetImageNumber, nullptr},
    {"object", GetField<&I::object>, nullptr},
    {"id", GetField<&I::id>, nullptr},
};

// Fills the tables during static initialisation, before main starts. Objects in one source file
// are initialised from top to bottom, so this line has to stay below Builtins; above it, the
// entries would go into a map and vectors not yet constructed.
[[maybe_unused]] const bool kFilled = (ResetBuiltins(), true);

// --- reading and writing ---------------------------------------------------------------------

bool ReadInstanceVariable(CInstance* instance, const RVariableRef& ref, RValue& v) {
    if (instance == nullptr) return false;
    // Numbers below the base fall through to the named list, even those of global built-ins. With
    // a prefix such as self or other, a name like score therefore means a variable of that
    // instance.
    if (ref.builtin >= kInstanceBuiltinBase) return GetBuiltin(instance, ref.builtin, ref.index, v);
    return instance->variables->GetAt(*ref.name, v, ref.index, *ref.slot);
}

bool WriteInstanceVariable(CInstance* instance, const RVariableRef& ref, const RValue& v) {
    if (instance == nullptr) return false;
    if (ref.builtin >= kInstanceBuiltinBase) return SetBuiltin(instance, ref.builtin, ref.index, v);
    // Creates the variable when the instance lacks it, so this path always succeeds. An index the
    // array does not take, such as -1 or 32000, is dropped and still answers true.
    instance->variables->SetAt(*ref.name, v, ref.index, *ref.slot);
    return true;
}

bool IsGlobalBuiltin(int builtin) {
    // Tests the range, not the registered count. A number above the last global entry still goes
    // to GetBuiltin or SetBuiltin and fails there, instead of quietly becoming an instance
    // variable.
    return builtin >= 1 && builtin < kInstanceBuiltinBase;
}

// The first live instance with this id, or of this object.
CInstance* InstanceWithId(int id) {
    for (int i = 1; i <= InstanceList.Count(); ++i) {
        CInstance* instance = InstanceList.Get(i);
        // Destroyed instances can still be in the list, so each search has to pass over them.
        if (!instance->destroyed && instance->id == id) return instance;
    }
    return nullptr;
}

CInstance* FirstOfObject(int object) {
    for (int i = 1; i <= InstanceList.Count(); ++i) {
        CInstance* instance = InstanceList.Get(i);
        if (!instance->destroyed && instance->object == object) return instance;
    }
    return nullptr;
}

// The number of the first sound with this name; 0 for none.
int SoundNumber(const std::string& name) {
    for (int i = 1; i <= SoundList.Count(); ++i)
        if (SoundList.Get(i)->name == name) return i;
    return 0;
}

// sound.name: the sound's number; false when no sound has that name.
bool ReadSoundNumber(const std::string& name, RValue& v) {
    int number = SoundNumber(name);
    // When the name is unknown v is left alone, so it keeps the real 0 ReadVariable put there.
    if (number > 0) AssignReal(v, double(number));
    return number > 0;
}

// The one instance whose variable a reference without the prefixes global and sound names:
// self (no prefix, or self), other, the live instance of the id, or the first live instance
// of the object; nullptr for none.
CInstance* InstanceOf(CInstance* self, CInstance* other, const RVariableRef& ref) {
    switch (ref.prefix) {
    case 0:
    case prefix::Self:
        return self;
    case prefix::Other:
        return other;
    case prefix::Instance:
        return InstanceWithId(ref.id);
    default:
        // Any other prefix is taken as an object number. prefix::NotFound also ends up here and
        // finds nothing unless an object carries that number.
        return FirstOfObject(ref.prefix);
    }
}

// Writes every live instance of the object of the prefix, over the count taken before the first
// write; the result is that of the last write, success when there is none.
bool WriteObjectInstances(const RVariableRef& ref, const RValue& v) {
    bool ok = true;
    // The bound is fixed, so the loop ends even if a setter makes the list longer. Should a write
    // shorten it, the null test below covers places that no longer hold an instance.
    int count = InstanceList.Count();
    for (int i = 1; i <= count; ++i) {
        CInstance* instance = InstanceList.Get(i);
        // All these writes share one slot though each instance has its own variable list. The slot
        // never counts as remembered for the next list, but its position is tried there first,
        // which often saves the search by name.
        if (instance != nullptr && !instance->destroyed && instance->object == ref.prefix)
            ok = WriteInstanceVariable(instance, ref, v);
    }
    return ok;
}

} // namespace

void RegisterGlobalBuiltin(const std::string& name, BuiltinGetter getter, BuiltinSetter setter,
                           bool writable) {
    Register(Builtins.global, 0, name, getter, setter, writable, "Too many global variables.");
}

void RegisterInstanceBuiltin(const std::string& name, BuiltinGetter getter, BuiltinSetter setter,
                             bool writable) {
    Register(Builtins.instance, kInstanceBuiltinBase, name, getter, setter, writable,
             "Too many local variables.");
}

void ResetBuiltins() {
    // Drops everything, including entries added through the two Register functions, which have to
    // be registered again afterwards. The standard entries get the same numbers as before, because
    // they are added in table order to empty tables.
    Builtins = RBuiltinTables();
    for (const RBuiltinDef& def : kGlobalBuiltins)
        RegisterGlobalBuiltin(def.name, def.getter, def.setter, def.setter != nullptr);
    for (const RBuiltinDef& def : kInstanceBuiltins)
        RegisterInstanceBuiltin(def.name, def.getter, def.setter, def.setter != nullptr);
}

int GlobalBuiltinCount() {
    return int(Builtins.global.size());
}
int InstanceBuiltinCount() {
    return int(Builtins.instance.size());
}

const std::string& BuiltinName(int number) {
    // The reference returned points into the table for a known number, so copy the name if it must
    // survive a later registration.
    const RBuiltinEntry* entry = EntryOf(number);
    return entry ? entry->name : kNoName;
}

bool BuiltinWritable(int number) {
    const RBuiltinEntry* entry = EntryOf(number);
    return entry != nullptr && entry->writable && entry->setter != nullptr;
}

int FindBuiltin(const std::string& name) {
    auto it = Builtins.numbers.find(name);
    // One map lookup answers for both tables, since Register has already settled which of them a
    // shared name belongs to.
    return it == Builtins.numbers.end() ? kNoBuiltin : it->second;
}

int FindPrefix(const std::string& name) {
    static constexpr struct {
        const char* word;
        int code;
    } kPrefixes[] = {{"self", prefix::Self},
                     {"other", prefix::Other},
                     {"sound", prefix::Sound},
                     {"global", prefix::Global},
                     {"instance", prefix::Instance}};
    // The fixed words come before the objects, so an object named self cannot be reached by that
    // name. Their codes are negative and object numbers start at 1, which leaves 0 free to mean no
    // prefix.
    for (const auto& p : kPrefixes)
        if (name == p.word) return p.code;
    for (int i = 1; i <= ObjectList.Count(); ++i)
        if (ObjectList.Get(i)->name == name) return i;
    return prefix::NotFound;
}

bool GetBuiltin(CInstance* instance, int number, int index, RValue& v) {
    const RBuiltinEntry* entry = EntryOf(number);
    if (entry == nullptr || entry->getter == nullptr) return false;
    if (IsInstanceNumber(number) && instance == nullptr) return false;
    // A global getter receives nullptr even when the caller passed an instance, so it cannot come
    // to depend on one.
    return entry->getter(IsInstanceNumber(number) ? instance : nullptr, index, v);
}

bool SetBuiltin(CInstance* instance, int number, int index, const RValue& v) {
    // Also proves that the entry and its setter exist, which is why the call below uses EntryOf
    // without a test.
    if (!BuiltinWritable(number)) return false;
    if (IsInstanceNumber(number) && instance == nullptr) return false;
    return EntryOf(number)->setter(IsInstanceNumber(number) ? instance : nullptr, index, v);
}

// A reference record for the plain form of the interface, with a slot of its own.
RVariableRef ReferenceOf(int prefix_code, int index, const std::string& name, int builtin, int id,
                         RVariableSlot& slot) {
    RVariableRef ref;
    // The record keeps the addresses of name and slot, so both must outlive it. The two callers
    // below use it only within their own call.
    ref.name = &name;
    ref.slot = &slot;
    ref.builtin = builtin;
    ref.prefix = prefix_code;
    ref.index = index;
    ref.id = id;
    ref.has_name = true;
    return ref;
}

bool ReadVariable(CInstance* self, CInstance* other, int prefix_code, int index,
                  const std::string& name, int builtin, int id, RValue& v) {
    // A new slot remembers nothing, so this form searches by name on each call. Code that runs
    // repeatedly should pass a record whose slot lasts.
    RVariableSlot slot;
    return ReadVariable(self, other, ReferenceOf(prefix_code, index, name, builtin, id, slot), v);
}

bool WriteVariable(CInstance* self, CInstance* other, int prefix_code, const RValue& v, int index,
                   const std::string& name, int builtin, int id) {
    RVariableSlot slot;
    return WriteVariable(self, other, ReferenceOf(prefix_code, index, name, builtin, id, slot), v);
}

bool ReadVariable(CInstance* self, CInstance* other, const RVariableRef& ref, RValue& v) {
    // Done before anything can fail, so a missing variable, instance or sound leaves real 0 in v
    // along with the false result.
    AssignReal(v, 0);
    switch (ref.prefix) {
    case 0:
        // Without a prefix a global built-in comes before the instance, so it can be read even
        // when self is null. Any other name goes on to self below.
        if (IsGlobalBuiltin(ref.builtin)) return GetBuiltin(nullptr, ref.builtin, ref.index, v);
        break;
    case prefix::Global:
        return GlobalVariables.GetAt(*ref.name, v, ref.index, *ref.slot);
    case prefix::Sound:
        return ReadSoundNumber(*ref.name, v);
    default:
        break;
    }
    // An object prefix reads from the first live instance only, whereas WriteVariable with the
    // same prefix changes all live ones. With three live instances of object 5, a read gives the
    // value of the first and a write sets three.
    return ReadInstanceVariable(InstanceOf(self, other, ref), ref, v);
}

bool WriteVariable(CInstance* self, CInstance* other, const RVariableRef& ref, const RValue& v) {
    switch (ref.prefix) {
    case 0:
        if (IsGlobalBuiltin(ref.builtin)) return SetBuiltin(nullptr, ref.builtin, ref.index, v);
        break;
    case prefix::Global:
        GlobalVariables.SetAt(*ref.name, v, ref.index, *ref.slot);
        return true;
    case prefix::Sound:
        // A sound name stands for a number looked up in the sound list, so there is nothing to
        // store into.
        return false;
    case prefix::Self:
    case prefix::Other:
    case prefix::Instance:
        break;
    default:
        // Only object numbers, and codes not listed above, come this way. Writing to an object
        // without live instances counts as success, while writing through other or an id that
        // finds no instance returns false.
        return WriteObjectInstances(ref, v);
    }
    return WriteInstanceVariable(InstanceOf(self, other, ref), ref, v);
}
