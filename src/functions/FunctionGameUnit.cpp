/*
 * Adapts calls from game code to the running world: a handler unpacks its argument array, hands
 * the values to an instance, world, room or sound operation and writes an answer, if it has one,
 * into r. A handler that returns early leaves r as its caller set it. Nothing is kept here between
 * calls; state lives in the calling instance, in RunState and in the instance and room lists. The
 * geometry works in long double and narrows to double at the end. The table near the end ties
 * script names to handlers, and registering that table is the one way in from outside.
 */
#include "functions/FunctionGameUnit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "resources/RoomClass.h"
#include "script/ErrorUnit.h"
#include "script/FunctionUnit.h"
#include "sound/PlayUnit.h"
#include "startup/RunnerUnit.h"
#include "world/CollisionUnit.h"
#include "world/InstanceClass.h"
#include "world/OperationUnit.h"
#include "world/RunState.h"
#include "world/SaveGameUnit.h"

namespace {

using Real = long double; // intermediate results

// The answer of distance_to_object when no instance qualifies. It also starts the search for the
// minimum, so a real distance beyond 1000000 is reported as 1000000.
constexpr double kNoDistance = 1000000;

// The index is not checked here: a handler must stay below the argument count that its table entry
// declares.
double Num(const RValue* a, int i) {
    return ArgReal(a[i]);
}
int Int(const RValue* a, int i) {
    return ArgInt(a[i]);
}

// --- saved games -----------------------------------------------------------------------------

bool NamesAnotherFolder(const std::string& name) {
    // Either separator counts, wherever it stands: "sub/a" and "sub\a" both match, "a" does not.
    return name.find_first_of("\\/") != std::string::npos;
}

void FnLoadGame(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    // The load is only noted here, as a flag and a full path, and the code after the call goes on
    // in the present world. A second call before the load is carried out replaces the path.
    RunState.load_pending = true;
    RunState.load_file = DataFolder + ArgString(a[0]);
}

void FnSaveGame(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    const std::string& name = ArgString(a[0]);
    // The bare name is tested before DataFolder is put in front of it; a separator in the folder's
    // own path would otherwise make every name fail.
    if (NamesAnotherFolder(name)) {
        ShowGameError("You cannot save games in other folders than the game folder.", false);
        return;
    }
    WriteSavedGame(DataFolder + name);
}

// --- the grid --------------------------------------------------------------------------------

// nearest(v / cell) * cell. The product of two whole doubles rounds exactly as the integer
// product converted to a double would, without the integer's overflow.
double Snapped(double v, int cell) {
    // With a cell of 16, 20 gives 1.25, then 1, then 16; 24 gives 1.5, then 2, then 32; 40 gives
    // 2.5, which goes to the even 2 and so to 32 as well. The cell must not be 0, which both
    // callers rule out first.
    return std::nearbyint(v / cell) * cell;
}

void FnSetCollisionMode(CInstance* self, CInstance*, RValue&, const RValue* a, int) {
    if (self) self->precise_mode = Int(a, 0);
}

void FnAlign(CInstance* self, CInstance*, RValue&, const RValue*, int) {
    int cell = RunState.cellsize;
    // The cell size is tested before Snapped divides by it.
    if (!self || cell == 0) return;
    self->SetPosition(Snapped(self->x, cell), Snapped(self->y, cell));
}

// Without a grid (a cell size of 0) every position counts as aligned.
bool Aligned(const CInstance* self, int cell) {
    // The comparison is exact: with a cell of 16, 32 is aligned and 32.5 is not. The test for 0
    // stands first so that the division is never reached without a grid.
    return cell == 0 || (Snapped(self->x, cell) == self->x && Snapped(self->y, cell) == self->y);
}

void FnIsAligned(CInstance* self, CInstance*, RValue& r, const RValue*, int) {
    if (self) SetBool(r, Aligned(self, RunState.cellsize));
}

// --- creating, changing, destroying ----------------------------------------------------------

void FnCreate(CInstance* self, CInstance* other, RValue& r, const RValue* a, int) {
    // Game code gives x, y and then the object, while the operation takes the object first; hence
    // the order 2, 0, 1. change_at, object_at and is_meeting reorder their arguments in the same
    // way.
    SetReal(r, Create(self, other, Int(a, 2), Num(a, 0), Num(a, 1)));
}

void FnChange(CInstance* self, CInstance* other, RValue&, const RValue* a, int) {
    Change(self, other, Int(a, 0), Int(a, 1));
}

void FnDestroy(CInstance* self, CInstance* other, RValue&, const RValue* a, int) {
    Destroy(self, other, Int(a, 0));
}

void FnChangeAt(CInstance* self, CInstance* other, RValue&, const RValue* a, int) {
    ChangeAt(self, other, Int(a, 2), Num(a, 0), Num(a, 1));
}

void FnDestroyAt(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    DestroyAt(Num(a, 0), Num(a, 1));
}

// --- motion ----------------------------------------------------------------------------------

void FnMoveRandom(CInstance* self, CInstance* other, RValue&, const RValue* a, int) {
    JumpRandom(self, other, Int(a, 0));
}

// Aims at (x, y): the components point there, then the speed is set along them.
void FnMoveTowards(CInstance* self, CInstance*, RValue&, const RValue* a, int) {
    if (!self) return;
    // A step moves by hdir * hspeed and vdir * vspeed, so a factor of -1 left from earlier would
    // mirror the aim. Both are set to 1 before the components are given.
    self->SetHdir(1);
    self->SetVdir(1);
    self->SetHspeed(Num(a, 0) - self->x);
    self->SetVspeed(Num(a, 1) - self->y);
    // This must come last: until here the components hold the whole offset to the target. From
    // (10, 20) to (13, 24) they are 3 and 4, of length 5; a speed of 10 along them is 6 and 8.
    self->SetSpeed(Num(a, 2));
}

// The point the motion step would reach is taken by a solid instance: walk back from it, one
// pixel at a time, towards the current position and stop at the first free point.
void MoveContact(CInstance* self) {
    // The target is computed as the motion step would, direction factors included. When it is free
    // the instance is not moved here at all.
    double tx = self->x + self->hdir * self->hspeed;
    double ty = self->y + self->vdir * self->vspeed;
    if (IsFree(self, tx, ty)) return;
    // A blocked target equal to the current position leaves no way to walk, and the length 0 would
    // be divided by below.
    if (tx == self->x && ty == self->y) return;
    // This vector points from the target back to the instance; divided by its length it becomes a
    // step of one pixel.
    Real dx = Real(self->x) - tx, dy = Real(self->y) - ty;
    Real d = std::sqrt(dx * dx + dy * dy);
    // An infinite or NaN speed ends here, before the length is converted to an int, which has no
    // defined result for such values.
    if (!std::isfinite(d)) return;
    Real ux = dx / d, uy = dy / d;
    // The count is cut to whole pixels and to the limit. From x = 100 with a step of 8 to the
    // right, the points tried are 107, 106 and so on down to 100. With a length of 7.5 the walk
    // ends after 7 pixels, half a pixel short of the start. The count begins at 1 because the
    // target itself has already failed.
    int steps = int(std::min<Real>(std::floor(d), kMaxContactWalk));
    for (int i = 1; i <= steps; ++i) {
        double px = double(tx + i * ux), py = double(ty + i * uy);
        if (IsFree(self, px, py)) {
            self->SetPosition(px, py);
            return;
        }
    }
}

void FnMoveContact(CInstance* self, CInstance*, RValue&, const RValue*, int) {
    if (self) MoveContact(self);
}

void FnSetMotion(CInstance* self, CInstance*, RValue&, const RValue* a, int) {
    if (!self) return;
    self->SetDirection(Num(a, 0));
    self->SetSpeed(Num(a, 1));
}

void FnAddMotion(CInstance* self, CInstance*, RValue&, const RValue* a, int) {
    if (self) self->AddMotion(Num(a, 0), Num(a, 1));
}

void FnBounce(CInstance* self, CInstance* other, RValue&, const RValue*, int) {
    Bounce(self, other);
}

// --- distances and directions ----------------------------------------------------------------

// The gap on one axis from the span lo..hi to the span other_lo..other_hi: 0 when they
// overlap or touch, positive when the other lies beyond hi, negative when it lies before lo.
// A point is a span of no width.
Real AxisGap(Real lo, Real hi, Real other_lo, Real other_hi) {
    // For the span 10..20, another at 30..40 gives 10, one at 0..4 gives -6 and one at 15..30
    // gives 0. With both spans in order, low end first, at most one of the two tests holds.
    Real gap = 0;
    if (hi < other_lo) gap = other_lo - hi;
    if (lo > other_hi) gap = other_hi - lo;
    return gap;
}

Real Length(Real dx, Real dy) {
    // Squaring drops the sign of the gaps, so callers need not care on which side the other box
    // lies.
    return std::sqrt(dx * dx + dy * dy);
}

double DistanceToPoint(const CInstance* self, double px, double py) {
    // The point goes in as a span with equal ends. For a box of 0..32 on both axes and the point
    // (35, 36) the gaps are 3 and 4, and the distance is 5; a point inside the box gives 0.
    Real dx = AxisGap(self->box_left, self->box_right, px, px);
    Real dy = AxisGap(self->box_top, self->box_bottom, py, py);
    return double(Length(dx, dy));
}

// The smallest box-to-box distance to an instance of the object (an object number as given:
// -1 and -2 name no object here).
double DistanceToObject(const CInstance* self, int object) {
    Real nearest = kNoDistance;
    // The list is numbered from 1, so Count() itself is a valid index.
    for (int i = 1; i <= InstanceList.Count(); ++i) {
        const CInstance* o = InstanceList.Get(i);
        // Destroyed instances can still stand in the list and must be passed over. Leaving out
        // self lets an instance ask for the nearest other one of its own object.
        if (o->destroyed || o->object != object || o == self) continue;
        Real dx = AxisGap(self->box_left, self->box_right, o->box_left, o->box_right);
        Real dy = AxisGap(self->box_top, self->box_bottom, o->box_top, o->box_bottom);
        nearest = std::min(nearest, Length(dx, dy));
    }
    return double(nearest);
}

void FnDistanceToPoint(CInstance* self, CInstance*, RValue& r, const RValue* a, int) {
    if (self) SetReal(r, DistanceToPoint(self, Num(a, 0), Num(a, 1)));
}

void FnDistanceToObject(CInstance* self, CInstance*, RValue& r, const RValue* a, int) {
    if (self) SetReal(r, DistanceToObject(self, Int(a, 0)));
}

void FnPointDistance(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    // The first operand is widened before the subtraction, so the difference is taken in long
    // double. From (1, 2) to (4, 6) the result is 5.
    SetReal(r, double(Length(Real(Num(a, 2)) - Num(a, 0), Real(Num(a, 3)) - Num(a, 1))));
}

void FnPointDirection(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    SetReal(r, DirectionOf(Num(a, 2) - Num(a, 0), Num(a, 3) - Num(a, 1)));
}

// --- position questions ----------------------------------------------------------------------

void FnObjectAt(CInstance* self, CInstance* other, RValue& r, const RValue* a, int) {
    SetBool(r, ObjectAt(self, other, Int(a, 2), Num(a, 0), Num(a, 1)));
}

void FnNothingAt(CInstance* self, CInstance*, RValue& r, const RValue* a, int) {
    SetBool(r, NothingAt(self, Num(a, 0), Num(a, 1)));
}

void FnIsFree(CInstance* self, CInstance*, RValue& r, const RValue* a, int) {
    SetBool(r, IsFree(self, Num(a, 0), Num(a, 1)));
}

void FnIsEmpty(CInstance* self, CInstance*, RValue& r, const RValue* a, int) {
    SetBool(r, IsEmpty(self, Num(a, 0), Num(a, 1)));
}

void FnIsMeeting(CInstance* self, CInstance* other, RValue& r, const RValue* a, int) {
    SetBool(r, IsMeeting(self, other, Int(a, 2), Num(a, 0), Num(a, 1)));
}

void FnNumber(CInstance* self, CInstance* other, RValue& r, const RValue* a, int) {
    SetReal(r, CountInstances(self, other, Int(a, 0)));
}

// --- rooms, score, speed ---------------------------------------------------------------------

void FnEndGame(CInstance*, CInstance*, RValue&, const RValue*, int) {
    EndGame();
}

void FnGotoRoom(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    GotoRoom(Int(a, 0));
}

// Letters outside A to Z, and all bytes of multi-byte characters, stay as they are; the result
// does not depend on the locale.
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has,
    // and would run past the end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char p, char q) {
               return AsciiLower(p) == AsciiLower(q);
           });
}

// The last room of that name; 0 when none bears it.
int FindRoom(const std::string& name) {
    // The search runs on after a match, so a later room replaces an earlier one: with rooms
    // "Hall", "Cave" and "hall", asking for "HALL" gives 3. Rooms count from 1, which leaves 0
    // free to mean none.
    int found = 0;
    for (int i = 1; i <= RoomList.Count(); ++i)
        if (SameNameIgnoringCase(RoomList.Get(i)->name, name)) found = i;
    return found;
}

void FnFindRoom(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    SetReal(r, FindRoom(ArgString(a[0])));
}

void FnSetScore(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    SetScore(Int(a, 0));
}

// Pause draws the frame and waits no time for a negative duration.
void FnSleep(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    Pause(Int(a, 0));
}

// The loop divides by the game speed: only a positive finite speed is taken.
void FnSetGamespeed(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    double speed = Num(a, 0);
    // Both tests are needed, since positive infinity is greater than 0. A refused value leaves the
    // speed in force.
    if (std::isfinite(speed) && speed > 0) RunState.gamespeed = speed;
}

// --- sounds ----------------------------------------------------------------------------------

template <int Mode> void FnPlaySound(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    // The mode is fixed by the table entry, so three script functions share this body and differ
    // in that constant alone.
    PlaySound(Int(a, 0), Mode);
}

void FnSoundStop(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    StopSoundIndex(Int(a, 0));
}

// The setter is a template argument, so each instance of this template has the plain handler
// signature that the table stores. The script passes the sound's index first and the new value
// second.
template <void (*Set)(int, double)>
void FnSoundEffect(CInstance*, CInstance*, RValue&, const RValue* a, int) {
    Set(Int(a, 0), Num(a, 1));
}

// An entry holds the script name, the handler and the number of arguments. Change the number
// together with the indexes the handler reads: point_distance, for one, reads a[0] to a[3] and so
// declares 4.
constexpr RFunctionDef kGameFunctions[] = {
    {"load_game", FnLoadGame, 1},
    {"save_game", FnSaveGame, 1},
    {"set_collision_mode", FnSetCollisionMode, 1},
    {"align", FnAlign, 0},
    {"is_aligned", FnIsAligned, 0},
    {"create", FnCreate, 3},
    {"change", FnChange, 2},
    {"destroy", FnDestroy, 1},
    {"change_at", FnChangeAt, 3},
    {"destroy_at", FnDestroyAt, 2},
    {"move_random", FnMoveRandom, 1},
    {"move_towards", FnMoveTowards, 3},
    {"move_contact", FnMoveContact, 0},
    {"distance_to_point", FnDistanceToPoint, 2},
    {"distance_to_object", FnDistanceToObject, 1},
    {"point_distance", FnPointDistance, 4},
    {"point_direction", FnPointDirection, 4},
    {"set_motion", FnSetMotion, 2},
    {"add_motion", FnAddMotion, 2},
    {"bounce", FnBounce, 0},
    {"object_at", FnObjectAt, 3},
    {"nothing_at", FnNothingAt, 2},
    {"is_free", FnIsFree, 2},
    {"is_empty", FnIsEmpty, 2},
    {"is_meeting", FnIsMeeting, 3},
    {"number", FnNumber, 1},
    {"end_game", FnEndGame, 0},
    {"goto_room", FnGotoRoom, 1},
    {"find_room", FnFindRoom, 1},
    {"set_score", FnSetScore, 1},
    {"sleep", FnSleep, 1},
    {"set_gamespeed", FnSetGamespeed, 1},
    {"sound", FnPlaySound<kPlayLoopingMidi>, 1},
    {"sound_play", FnPlaySound<kPlayOnce>, 1},
    {"sound_loop", FnPlaySound<kPlayLooping>, 1},
    {"sound_stop", FnSoundStop, 1},
    {"sound_pan", FnSoundEffect<SetSoundPan>, 2},
    {"sound_volume", FnSoundEffect<SetSoundVolume>, 2},
    {"sound_frequency", FnSoundEffect<SetSoundFrequency>, 2},
};

} // namespace

void RegisterGameFunctions() {
    RegisterFunctions(kGameFunctions);
}
