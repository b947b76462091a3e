// OperationUnit: the operations through which actions and game code change the world.
//
// Every operation runs inside an event with a current instance (self) and the event's other
// instance (other, which may be absent). Destroying, changing and creating run the instance's
// Destroy and Creation events at once, nested in the running event; going to another room or
// ending the game only marks every instance destroyed and sets room_request, which the loop
// carries out after the step.
//
// Targets: kTargetSelf, kTargetOther, or an object number: every instance of that object, in
// list order up to the count taken when the operation starts (instances created meanwhile are
// not visited), passing over those destroyed by the time their turn comes.
// Object specs: kTargetSelf for self's object, kTargetOther for other's, else the object
// number; a valid object lies in 1..ObjectList.Count().
//
// Errors go through ShowGameError with the texts below; all are non-fatal except the room
// number that does not exist.
#pragma once

#include <string>

#include "world/InstanceClass.h"

constexpr int kTargetSelf = -1;
constexpr int kTargetOther = -2;

// Sound play modes.
constexpr int kPlayOnce = 0;
constexpr int kPlayLooping = 1;
constexpr int kPlayLoopingMidi = 2; // looping for a MIDI file, once otherwise

// Calls visit for every instance of the object in InstanceList, in list order up to the count
// of the list now; an instance destroyed by an earlier visit is passed over. Stops at the first
// visit that answers false, and then answers false.
template <typename Visit> bool VisitInstancesOf(int object, Visit&& visit) {
    int count = InstanceList.Count();
    for (int i = 1; i <= count; ++i) {
        CInstance* instance = InstanceList.Get(i);
        if (instance && !instance->destroyed && instance->object == object && !visit(instance))
            return false;
    }
    return true;
}

// Runs i's Destroy event (self = other = i, current_event "Destroy event"), then marks it
// destroyed. Destroying an instance twice runs its event twice.
void DestroyInstance(CInstance* instance);
void Destroy(CInstance* self, CInstance* other, int target);
// Every instance whose shape contains the point, solid or not, in the order found.
void DestroyAt(double x, double y);

// Destroy event of its current object, the new object with its flags and box, Creation event
// of the new object, image_position 0. The id, position, motion, alarms, variables and the
// other image fields stay.
void ChangeInstance(CInstance* instance, int object);
// "Trying to change into a nonexisting object." for an invalid object spec; nothing changes.
void Change(CInstance* self, CInstance* other, int target, int object_spec);
void ChangeAt(CInstance* self, CInstance* other, int object_spec, double x, double y);

// A new instance at (x, y) whose Creation event runs at once; its id (even if that event
// destroyed or changed it). "Trying to create a nonexisting object." and -1 for an invalid
// object spec.
int Create(CInstance* self, CInstance* other, int object_spec, double x, double y);

// Reverses self's motion against a solid other: a blocked horizontal motion horizontally, a
// blocked vertical one vertically, a corner both, each only when it moves toward other.
// Changes motion, not position. Nothing when other is self, absent or not solid.
void Bounce(CInstance* self, CInstance* other);
// Each instance of the target to a random cell where it overlaps no instance at all: up to 100
// random cells, then every cell column by column; the bottom-right cell when none is free.
void JumpRandom(CInstance* self, CInstance* other, int target);

// Every instance marked destroyed (no Destroy events), room_request = n. n below -1 or above
// the room count: the fatal "Unexisting room number: " + n, and the game ends.
void GotoRoom(int n);
// Every instance marked destroyed, room_request = -1.
void EndGame();
void SetScore(int n);

// Draws the frame at once, then waits the time (no wait for a negative one).
void Pause(int milliseconds);

// Plays sound n (0 stops all sounds); "Trying to play non-existing sound: " + n when the
// player has no such sound.
void PlaySound(int n, int mode);

// The highscore table with this score; nothing in exclusive mode.
void ShowScoreTable(int score);
// The text in a plain message box, each "#" a line break; nothing in exclusive mode.
void ShowText(const std::string& text);
// A Yes/No confirmation box, each "#" a line break; true for Yes. Exclusive mode: true without
// asking. (AskQuestion is the dialog primitive this is built on.)
bool AskGameQuestion(const std::string& text);

// The object's image at (x, y) with self's subimage and image_scale. "Trying to draw the image
// of a nonexisting object." for an invalid object spec.
void DrawObjectImage(CInstance* self, CInstance* other, int object_spec, double x, double y);
// The same image over the whole room, the tiling aligned with (x, y).
void DrawObjectImageTiled(CInstance* self, CInstance* other, int object_spec, double x, double y);
