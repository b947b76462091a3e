// InstanceClass: the live instances of the current room and the list that holds them.
//
// An instance is one copy of an object definition: position, motion, animation, four alarms,
// a bounding box, a few flags and its own variables. Motion is held twice, as the components
// (hdir, vdir, hspeed, vspeed; the step moves by hdir * hspeed, vdir * vspeed) and as the
// polar pair (direction, speed); every setter of one form re-derives the other. The integer
// box (box_left .. box_bottom, inclusive) is re-derived from the position, the unscaled
// offsets and the scale by every setter that changes one of them, and the collision index
// (CollisionUnit) is told at once.
//
// Fields are public so that the built-in variables and the world operations can read them.
// Write the fields with side effects only through their setters: x, y (SetPosition), solid,
// bb_l/bb_r/bb_b/bb_t, image_scale, hdir/vdir/hspeed/vspeed, direction/speed, object. The
// other fields (xprevious, yprevious, friction, gravity, gravitydir, image_index,
// image_speed, image_depth, image_position, visible, active, precise_mode) are plain stores.
//
// Angles are degrees, counter-clockwise, 0 pointing right; the room's y axis points down.
//
// Stream form of an instance: int id, real image_position, int image_index, real image_speed,
// real image_scale, real image_depth, int precise_mode, 17 reals (x, y, xprevious, yprevious,
// direction, speed, friction, gravitydir, gravity, hdir, vdir, hspeed, vspeed, bb_l, bb_r,
// bb_b, bb_t), 4 ints (box_left, box_right, box_bottom, box_top), bools visible, active,
// solid, int object, 4 ints alarms, the variable list, bools destroyed, has_collision_event,
// has_meeting_event.
// Stream form of the list: int version (320), int count, int last_id, count instances.
#pragma once

#include <array>
#include <memory>
#include <vector>

class CObject;
class CStream;
class CVariableList;

constexpr int kInstanceListVersion = 320;
constexpr int kAlarmCount = 4;

class CInstance {
public:
    CInstance();
    virtual ~CInstance();
    CInstance(const CInstance&) = delete;
    CInstance& operator=(const CInstance&) = delete;

    // A new instance of object (1-based index in ObjectList) at (x, y): the defaults of a
    // fresh instance (still: hdir = vdir = 0 with hspeed = vspeed = 8), the object's box
    // offsets, alarms off, variables emptied, then the box derived. gravity and gravitydir
    // are left as they are. An index outside the object list gives an instance of no object:
    // active, not solid, no events, a zero box offset, no image.
    void Init(int object_index, double x_pos, double y_pos);

    // Takes the object's index and definition, its active and solid flags and whether it has
    // collision and meeting events; re-indexes. The box offsets are not touched.
    void SetObject(int object_index);
    // Stores both coordinates and re-derives the box when either differs; else nothing.
    void SetPosition(double x_pos, double y_pos);
    // Stores and re-indexes when the flag differs.
    void SetSolid(bool flag);
    // Box offsets and scale: store and re-derive the box when the value differs.
    void SetBoxLeft(double value);
    void SetBoxRight(double value);
    void SetBoxBottom(double value);
    void SetBoxTop(double value);
    void SetScale(double value);
    // Motion components: store, then re-derive direction and speed.
    void SetHdir(double value);
    void SetVdir(double value);
    void SetHspeed(double value);
    void SetVspeed(double value);
    // Polar motion: store, then re-derive the components (hdir = vdir = 1).
    void SetDirection(double value);
    void SetSpeed(double value);

    // Alarm i for 0..3, else -1.
    int GetAlarm(int i) const;
    // Stores into alarm i for 0..3, into alarm 0 for any other i.
    void SetAlarm(int i, int value);

    // Marks the instance for removal at the end of the step; nothing else happens now.
    void MarkDestroyed() { destroyed = true; }

    // Adds the vector (dir degrees, amount) to the polar motion.
    void AddMotion(double dir, double amount);
    // Friction (never reversing a motion, only stopping it), then gravity.
    void ApplyFrictionAndGravity();
    // xprevious, yprevious = x, y, then SetPosition(x + hdir * hspeed, y + vdir * vspeed).
    void MotionStep();
    // image_position += image_speed.
    void AnimationStep() { image_position += image_speed; }

    // The frame this instance shows of an image of count subimages: image_index when >= 0,
    // else floor(image_position), taken into 0 .. count - 1 (negative positions wrap around).
    // 0 when count is not positive.
    int FrameOf(int count) const;
    // The subimage to show or test: FrameOf the object's own image. -1 when that image has no
    // subimages (or the instance has no object).
    int Subimage() const;
    // The number of subimages of the object's image (0 without an object).
    int SubimageCount() const;

    void SaveToStream(CStream& stream) const;
    // Reads the stream form; the definition is looked up from the object index. The
    // collision-index fields are left alone (the instance is not indexed by this). False,
    // with the stream failed, when the stream ends early, the variable list is not of its
    // version or the object index is outside the object list.
    bool LoadFromStream(CStream& stream);

    int id = 0;
    double image_position = 0.0;
    int image_index = -1; // negative: animate from image_position
    double image_speed = 1.0;
    double image_scale = 1.0;
    double image_depth = 0.0;
    int precise_mode = 0; // 1: this instance's collision tests use the masks
    double x = 0.0;
    double y = 0.0;
    double xprevious = 0.0;
    double yprevious = 0.0;
    double direction = 0.0;
    double speed = 0.0;
    double friction = 0.0;
    double gravitydir = 0.0;
    double gravity = 0.0;
    double hdir = 0.0;
    double vdir = 0.0;
    double hspeed = 8.0;
    double vspeed = 8.0;
    // Box offsets from (x, y) in unscaled pixels.
    double bb_l = 0.0;
    double bb_r = 0.0;
    double bb_b = 0.0;
    double bb_t = 0.0;
    // The box in room pixels, inclusive on all sides (derived).
    int box_left = 0;
    int box_right = 0;
    int box_bottom = 0;
    int box_top = 0;
    bool visible = true;
    bool active = true;
    bool solid = false;
    int object = 0;                // 1-based index in ObjectList
    CObject* definition = nullptr; // ObjectList.Get(object); nullptr when there is none
    std::array<int, kAlarmCount> alarm = {-1, -1, -1, -1};
    std::unique_ptr<CVariableList> variables; // always present
    bool destroyed = false;
    bool has_collision_event = false;
    bool has_meeting_event = false;

    // Collision index bookkeeping (CollisionUnit).
    int width_class = -1;       // bucket that holds the instance; -1: not indexed
    int index_key = 0;          // the right edge it is sorted under in that bucket
    bool indexed_solid = false; // the bucket family that holds it

private:
    void UpdateBox();
    void DeriveDirectionAndSpeed();
    void DeriveComponents();
};

// The direction in [0, 360) of the vector (h, v), the y axis pointing down: 0 right, 90 up,
// 180 left, 270 down; 0 for the zero vector. Computed in extended precision.
double DirectionOf(double h, double v);

// The instances of the current room in creation order, addressed 1-based, with the ids.
//
// The world's list (InstanceList) feeds the collision index: its Add indexes the new
// instance, Clear empties the index, RemoveDestroyed purges it first. Any other list is
// detached: it never touches the index, so a saved game can be read into a fresh list while
// the running one goes on; TakeFrom then moves it into the world's list.
class CInstanceList {
public:
    explicit CInstanceList(bool feeds_index = false);
    virtual ~CInstanceList();
    CInstanceList(const CInstanceList&) = delete;
    CInstanceList& operator=(const CInstanceList&) = delete;

    // A new instance with id last_id + 1, initialised and (world list) indexed; always the
    // last of the list.
    CInstance* Add(int object_index, double x, double y);
    // The i-th instance for 1 <= i <= Count(), else nullptr.
    CInstance* Get(int i) const {
        return i >= 1 && i <= Count() ? items_[static_cast<size_t>(i) - 1].get() : nullptr;
    }
    // Instances held, destroyed ones not yet removed included.
    int Count() const { return static_cast<int>(items_.size()); }
    // The last id handed out (0 after construction and Clear).
    int LastId() const { return last_id_; }

    // Frees every instance, last_id 0; empties the collision index (world list).
    void Clear();
    // Purges destroyed instances from the index, frees them and closes the gaps, keeping the
    // order of the survivors.
    void RemoveDestroyed();
    // Frees this list's instances and takes other's instances and last_id (other is left
    // empty); the world list indexes them with the boxes they have.
    void TakeFrom(CInstanceList& other);

    void SaveToStream(CStream& stream) const;
    // Reads the list's stream form. A version other than 320 shows "Internal error in
    // instance version." and leaves the list empty. A damaged list (a count the stream cannot
    // hold, an instance that does not read) fails the stream and returns false with the list
    // as it was: nothing read replaces it. On success the read instances replace the list
    // (world list: indexed with the boxes they were read with).
    bool LoadFromStream(CStream& stream);

    bool FeedsIndex() const { return feeds_index_; }

private:
    std::vector<std::unique_ptr<CInstance>> items_;
    int last_id_ = 0;
    bool feeds_index_ = false;
};

// The instances of the running room; feeds the collision index.
extern CInstanceList InstanceList;
