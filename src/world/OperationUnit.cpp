/*
 * Carries out the changes that running events ask of the world, along with drawing, sound and
 * dialogs. Operations with a target reach their instances through ForEachTarget, and object specs
 * are resolved before any instance is touched, so an invalid spec changes no instance. Destroying,
 * changing and creating run events in the middle of these functions, and such an event may call
 * back into the same operations. Destroyed instances are therefore only marked here, which keeps
 * the pointers held by the callers usable across nested events. InstanceList, ObjectList and
 * RunState are the shared state.
 */
#include "world/OperationUnit.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "presentation/Display.h"
#include "presentation/RoomDraw.h"
#include "presentation/ScoreUnit.h"
#include "resources/ObjectClass.h"
#include "script/ActionUnit.h"
#include "script/ErrorUnit.h"
#include "script/ValueClass.h"
#include "sound/PlayUnit.h"
#include "startup/RunnerUnit.h"
#include "startup/SettingsUnit.h"
#include "world/CollisionUnit.h"
#include "world/InstanceClass.h"
#include "world/RunState.h"

namespace {

constexpr int kRandomPlacementTries = 100;

// Calls act for each instance of the target.
template <typename Act> void ForEachTarget(CInstance* self, CInstance* other, int target, Act act) {
    // These two targets name one instance directly and may find none, for example other in an
    // event without one; then act is not called. The destroyed flag is looked at only on the
    // object-number path below.
    if (target == kTargetSelf || target == kTargetOther) {
        if (CInstance* instance = target == kTargetSelf ? self : other) act(instance);
        return;
    }
    // The visitor answers true whatever act did, because a false would end the walk before the
    // remaining instances had their turn.
    VisitInstancesOf(target, [&act](CInstance* instance) {
        act(instance);
        return true;
    });
}

// The object a spec names, when it is a valid object; else nullptr.
const CObject* ResolveObject(const CInstance* self, const CInstance* other, int object_spec,
                             int& object) {
    object = ResolveObjectSpec(self, other, object_spec);
    return ObjectList.Get(object);
}

// Runs the event with the instance as both self and other. The label is stored first so that it is
// in place while the event runs.
void RunEventLabelled(CInstance* instance, int kind, const char* label) {
    RunState.current_event = label;
    RunInstanceEvent(instance, instance, kind, 0);
}

// Every "#" a line break, as the dialogs show it.
std::string DialogText(const std::string& text) {
    std::string shown = text;
    std::replace(shown.begin(), shown.end(), '#', '\r');
    return shown;
}

bool OverlapsAnything(const CInstance* instance) {
    return !QueryInstance(instance, kFamilyBoth, true).empty();
}

void PlaceAtCell(CInstance* instance, int column, int row) {
    // Cells count from 0 at the top left: column 3, row 2 with a cellsize of 32 gives (96, 64).
    // SetPosition re-derives the box, so an overlap test that follows sees the new place.
    int cell = RunState.cellsize;
    instance->SetPosition(static_cast<double>(column) * cell, static_cast<double>(row) * cell);
}

// Up to 100 random cells; true at the first free one.
bool TryRandomCells(CInstance* instance) {
    // Column is drawn before row, and each draw advances the shared generator once. Swapping them
    // or drawing more often would change what a fixed seed produces. After a failure the instance
    // is left on the last cell tried.
    for (int attempt = 0; attempt < kRandomPlacementTries; ++attempt) {
        int column = RandomInt(RunState.room_width);
        int row = RandomInt(RunState.room_height);
        PlaceAtCell(instance, column, row);
        if (!OverlapsAnything(instance)) return true;
    }
    return false;
}

// Every cell, column by column from the left and each column from the top, up to the first
// free one; the instance stays on the last cell tried.
void ScanCells(CInstance* instance) {
    // Each trial really moves the instance, so stopping at a free cell needs no further placement.
    // A room without columns or rows leaves the position untouched.
    for (int column = 0; column < RunState.room_width; ++column)
        for (int row = 0; row < RunState.room_height; ++row) {
            PlaceAtCell(instance, column, row);
            if (!OverlapsAnything(instance)) return;
        }
}

// The fractional part, keeping the sign of v: frac(-1.25) = -0.25.
double Frac(double v) {
    return v - std::trunc(v);
}

// The index of the last copy of a tiling: floor(length / tile) + 1, kept within int.
int LastTile(double length, double tile) {
    // The extra copy makes up for a tiling that starts left of or above the room. Length 640 with
    // tile 100 gives 6 + 1 = 7; starting at -70, copy 7 begins at 630 and reaches the edge. The
    // clamp comes before the cast because converting an out-of-range double to int is undefined,
    // and its upper bound leaves a loop running to "<= last" room for its final increment.
    double last = std::floor(length / tile) + 1;
    return static_cast<int>(std::clamp(last, -1.0, static_cast<double>(INT_MAX - 1)));
}

// Resolves and checks the object to draw; nullptr (the error reported) when it is not valid,
// or when its image has nothing to draw.
const CObject* ObjectToDraw(const CInstance* self, const CInstance* other, int object_spec,
                            int& object) {
    // Callers only see nullptr and return. An invalid object has been reported by then, while an
    // image without subimages is passed over silently.
    const CObject* definition = ResolveObject(self, other, object_spec, object);
    if (!definition) {
        ShowGameError("Trying to draw the image of a nonexisting object.", false);
        return nullptr;
    }
    return definition->image.count > 0 ? definition : nullptr;
}

} // namespace

void DestroyInstance(CInstance* instance) {
    // The event runs before the mark, so during it the instance still counts as alive, and an
    // operation on its object number can still visit it.
    RunEventLabelled(instance, kEventDestroy, "Destroy event");
    instance->MarkDestroyed();
}

void Destroy(CInstance* self, CInstance* other, int target) {
    ForEachTarget(self, other, target, DestroyInstance);
}

void DestroyAt(double x, double y) {
    // The query is made once, before the first Destroy event, so instances that those events
    // create are not added to this round.
    for (CInstance* instance : QueryPoint(x, y, kFamilyBoth, false)) DestroyInstance(instance);
}

void ChangeInstance(CInstance* instance, int object) {
    // This must precede SetObject, since the Destroy event belongs to the object the instance is
    // about to leave.
    RunEventLabelled(instance, kEventDestroy, "Destroy event");
    instance->SetObject(object);
    if (const CObject* definition = instance->definition) {
        // SetObject leaves the box offsets alone, so they are copied here, before the Creation
        // event, which then already works with the new box.
        instance->SetBoxLeft(definition->bb_left);
        instance->SetBoxRight(definition->bb_right);
        instance->SetBoxBottom(definition->bb_bottom);
        instance->SetBoxTop(definition->bb_top);
    }
    RunEventLabelled(instance, kEventCreation, "Creation event");
    // Reset after the Creation event, so a value which that event gives image_position does not
    // survive.
    instance->image_position = 0;
}

void Change(CInstance* self, CInstance* other, int target, int object_spec) {
    int object = 0;
    // The spec is resolved once, before the loop. With a spec of self or other, that instance may
    // itself be changed during the loop, and a later lookup could then give a different object.
    if (!ResolveObject(self, other, object_spec, object)) {
        ShowGameError("Trying to change into a nonexisting object.", false);
        return;
    }
    ForEachTarget(self, other, target,
                  [object](CInstance* instance) { ChangeInstance(instance, object); });
}

void ChangeAt(CInstance* self, CInstance* other, int object_spec, double x, double y) {
    int object = 0;
    if (!ResolveObject(self, other, object_spec, object)) {
        ShowGameError("Trying to change into a nonexisting object.", false);
        return;
    }
    for (CInstance* instance : QueryPoint(x, y, kFamilyBoth, false))
        ChangeInstance(instance, object);
}

int Create(CInstance* self, CInstance* other, int object_spec, double x, double y) {
    // Set before the check, so an invalid object is reported under this label as well.
    RunState.current_event = "Creation event";
    int object = 0;
    if (!ResolveObject(self, other, object_spec, object)) {
        ShowGameError("Trying to create a nonexisting object.", false);
        return -1;
    }
    // The list holds its instances through unique_ptr, so this pointer stays good even when the
    // Creation event adds more instances and the list grows.
    CInstance* instance = InstanceList.Add(object, x, y);
    int id = instance->id;
    RunInstanceEvent(instance, instance, kEventCreation, 0);
    return id;
}

void Bounce(CInstance* self, CInstance* other) {
    if (!self || !other || other == self || !other->solid) return;
    double px = self->x;
    double py = self->y;
    // When the two already overlap, the last step is taken back in px and py, the reverse of what
    // MotionStep added. Only the trial position moves, not the instance.
    if (Overlap(self, other)) {
        px -= self->hdir * self->hspeed;
        py -= self->vdir * self->vspeed;
    }
    double h = self->hdir * self->hspeed;
    double v = self->vdir * self->vspeed;
    // The horizontal and the vertical step are each tried alone to find out which of them is
    // blocked.
    bool free_h = IsFree(self, px + h, py);
    bool free_v = IsFree(self, px, py + v);
    bool toward_x = (other->x < self->x && h < 0) || (other->x > self->x && h > 0);
    bool toward_y = (other->y < self->y && v < 0) || (other->y > self->y && v > 0);
    // An axis keeps its motion only when it is free and the other one is blocked. Falling right
    // onto a floor gives free_h true and free_v false, so only vdir turns. When both are blocked,
    // or both are free and only the diagonal hits, both may turn. The sign of hdir or vdir flips
    // and the speeds stay.
    if (!(free_h && !free_v) && toward_x) self->SetHdir(-self->hdir);
    if (!(free_v && !free_h) && toward_y) self->SetVdir(-self->vdir);
}

void JumpRandom(CInstance* self, CInstance* other, int target) {
    // Instances are placed one after another, so a later one also avoids the cells taken by those
    // before it.
    ForEachTarget(self, other, target, [](CInstance* instance) {
        if (!TryRandomCells(instance)) ScanCells(instance);
    });
}

void GotoRoom(int n) {
    RequestGotoRoom(n);
}

void EndGame() {
    // The value -1 lies within the range RequestGotoRoom accepts, so no room number error is
    // raised.
    GotoRoom(kEndGameRequest);
}

void SetScore(int n) {
    RunState.score = n;
}

void Pause(int milliseconds) {
    // Drawn first because the wait blocks: changes made earlier in the event would otherwise stay
    // unseen until it is over.
    DrawFrame();
    ClockSleep(std::max(milliseconds, 0));
}

void PlaySound(int n, int mode) {
    if (!PlaySoundIndex(n, mode))
        ShowGameError("Trying to play non-existing sound: " + std::to_string(n), false);
}

void ShowScoreTable(int score) {
    if (Settings.exclusive) return;
    ShowHighscores(score);
    ClearInputStates();
}

void ShowText(const std::string& text) {
    if (Settings.exclusive) return;
    ShowMessageBox(DialogText(text));
    ClearInputStates();
}

bool AskGameQuestion(const std::string& text) {
    if (Settings.exclusive) return true;
    // The answer is kept in a local so that ClearInputStates can run after the box has closed and
    // before returning.
    bool yes = AskQuestion(DialogText(text));
    ClearInputStates();
    return yes;
}

void DrawObjectImage(CInstance* self, CInstance* other, int object_spec, double x, double y) {
    int object = 0;
    const CObject* definition = ObjectToDraw(self, other, object_spec, object);
    if (!definition) return;
    // The frame comes from self's animation but is counted over the drawn object's image, which
    // may have a different number of subimages than self's own.
    int frame = self->FrameOf(definition->image.count);
    DrawSpriteScaled(RoundToInt(x), RoundToInt(y), object, self->image_scale, frame);
}

void DrawObjectImageTiled(CInstance* self, CInstance* other, int object_spec, double x, double y) {
    int object = 0;
    const CObject* definition = ObjectToDraw(self, other, object_spec, object);
    if (!definition) return;
    int frame = self->FrameOf(definition->image.count);
    double scale = self->image_scale;
    double w = definition->image.width * scale;
    double h = definition->image.height * scale;
    // A copy less than half a pixel across covers no pixel (and a negative or undefined size
    // none either): nothing to draw, and no endless tiling of empty copies.
    if (!(w >= 0.5 && h >= 0.5)) return;
    // Starts the tiling before the room's edge while keeping it in line with x. For x = 70 and w =
    // 32, the fraction 0.1875 gives 6, less 32 is -26, and the copies fall at -26, 6, 38 and 70.
    double ox = Frac(x / w) * w - w;
    double oy = Frac(y / h) * h - h;
    double room_w = static_cast<double>(RunState.room_width) * RunState.cellsize;
    double room_h = static_cast<double>(RunState.room_height) * RunState.cellsize;
    int last_row = LastTile(room_h, h);
    int last_column = LastTile(room_w, w);
    // Each position is computed from the unrounded size, so rounding errors do not add up: with w
    // = 10.4 and ox = -10.4 the copies start at -10, 0, 10, 21 and 31.
    for (int j = 0; j <= last_row; ++j)
        for (int i = 0; i <= last_column; ++i)
            DrawSpriteScaled(RoundToInt(ox + i * w), RoundToInt(oy + j * h), object, scale, frame);
}
