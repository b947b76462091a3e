// FunctionGameUnit: the game functions of game code.
//
// The functions through which game code acts on the running world: saving and loading, the
// creation, change and destruction of instances, moving the calling instance, position and
// collision questions, distances and directions, rooms, score, game speed and sounds. Most
// are thin adapters over the instance setters (InstanceClass), the position tests
// (CollisionUnit), the world operations (OperationUnit), the saved games (SaveGameUnit) and
// the sound players (PlayUnit); the geometry computed here is distances, directions, grid
// alignment and the contact search.
//
// Conventions: a whole number is nearest(v), halves to even; a truth value is 1 or 0. An
// object argument is an object number, -1 for self's object and -2 for other's; an instance
// selector ("which") is -1 self, -2 other, or every live instance of that object.
//
// A function that works on the calling instance does nothing (and answers 0) when there is
// none. Values that would break the loop or the grid are refused without a message: a sleep
// shorter than 0 ms waits not at all, a game speed that is not a positive number is ignored,
// and with a cell size of 0 there is no grid (align leaves the instance where it is and
// is_aligned answers 1).
#pragma once

// The farthest move_contact walks back from its target, in pixels: a motion longer than this
// (and one that is not finite) is searched no farther, so a runaway speed cannot stall the
// step; when no point of the walk is free the instance stays where it is.
constexpr int kMaxContactWalk = 1 << 20;

// Registers the 39 functions in their order.
void RegisterGameFunctions();
