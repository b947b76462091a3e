/*
 * Keeps the state of the instances and the list that owns them, and keeps both in step with a
 * shared index. Motion is held twice, as direction with speed and as signed horizontal and
 * vertical parts; a setter of one form derives the other. A change of position, box offset or
 * scale goes through UpdateBox, which rounds the box and passes the instance on to the index. The
 * list numbers its instances, and loading builds a separate list first, whose contents then
 * replace the old ones.
 */
#include "world/InstanceClass.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/Dialogs.h"
#include "resources/ObjectClass.h"
#include "script/ValueClass.h"
#include "script/VariableClass.h"
#include "startup/RunnerUnit.h"
#include "startup/StreamClass.h"
#include "world/CollisionUnit.h"

// The flag makes this list enter its instances in the index; a list without it holds them without
// indexing them.
CInstanceList InstanceList(true);

namespace {

// Degrees to radians, in extended precision.
constexpr long double kDegToRad = 0.017453292519943295769L;

// The capacity steps of the list's array.
constexpr size_t kListGrowth = 100;

// The smallest stream form of one instance: 18 ints and flags, 21 reals and an empty
// variable list (version and count). A count that the rest of the stream cannot hold is
// damaged.
constexpr size_t kMinInstanceBytes = 4 * 18 + 8 * 21 + 8;

} // namespace

// Angles run counterclockwise while y grows downwards, hence the reversed sign: (1, 1) gives t =
// 45 and so 315, (1, -1) gives t = -45 and so 45. No motion at all gives 0.
double DirectionOf(double h, double v) {
    if (h != 0) {
        long double t = std::atan2(static_cast<long double>(v), static_cast<long double>(h)) *
                        180.0L / std::numbers::pi_v<long double>;
        return static_cast<double>(t > 0 ? 360.0L - t : -t);
    }
    if (v > 0) return 270.0;
    if (v < 0) return 90.0;
    return 0.0;
}

// --- CInstance ---------------------------------------------------------------------------

CInstance::CInstance() : variables(std::make_unique<CVariableList>()) {}

CInstance::~CInstance() {
    // An instance freed while still indexed takes itself out, so the index never holds a
    // dangling reference.
    if (width_class >= 0) IndexRemove(this);
}

// Expects the id to be set already, as Add does.
void CInstance::Init(int object_index, double x_pos, double y_pos) {
    SetObject(object_index);
    image_position = 0;
    image_index = -1;
    image_speed = 1;
    image_scale = 1;
    image_depth = 0;
    precise_mode = 0;
    x = xprevious = x_pos;
    y = yprevious = y_pos;
    hdir = vdir = 0;
    // With hdir and vdir at 0 the instance stands still, but setting hdir to 1 alone makes it move
    // right at 8.
    hspeed = vspeed = 8;
    speed = direction = friction = 0;
    // The offsets are copied here and not in SetObject, so a later change of object keeps the box
    // the instance had.
    bb_l = definition ? definition->bb_left : 0;
    bb_r = definition ? definition->bb_right : 0;
    bb_b = definition ? definition->bb_bottom : 0;
    bb_t = definition ? definition->bb_top : 0;
    visible = true;
    // -1 marks an alarm that is not set, the value GetAlarm also gives for an index out of range.
    alarm.fill(-1);
    variables->Clear();
    destroyed = false;
    UpdateBox();
}

// An unknown object leaves definition null, and the instance then counts as active, not solid and
// without collision or meeting events. The two event flags are cached here, so they reflect the
// object's events at the time of this call.
void CInstance::SetObject(int object_index) {
    object = object_index;
    definition = ObjectList.Get(object_index);
    active = definition ? definition->active : true;
    solid = definition ? definition->solid : false;
    has_collision_event = definition && definition->HasEvents(kEventCollision);
    has_meeting_event = definition && definition->HasEvents(kEventMeeting);
    IndexUpdate(this);
}

void CInstance::SetPosition(double x_pos, double y_pos) {
    // An unmoved instance skips the box and index work; xprevious and yprevious are left to
    // MotionStep.
    if (x_pos == x && y_pos == y) return;
    x = x_pos;
    y = y_pos;
    UpdateBox();
}

void CInstance::SetSolid(bool flag) {
    if (flag == solid) return;
    solid = flag;
    IndexUpdate(this);
}

namespace {
// Stores value into field and reports whether it changed.
bool Store(double& field, double value) {
    // Not-a-number differs from itself, so storing it counts as a change each time.
    if (field == value) return false;
    field = value;
    return true;
}
} // namespace

void CInstance::SetBoxLeft(double value) {
    if (Store(bb_l, value)) UpdateBox();
}

void CInstance::SetBoxRight(double value) {
    if (Store(bb_r, value)) UpdateBox();
}

void CInstance::SetBoxBottom(double value) {
    if (Store(bb_b, value)) UpdateBox();
}

void CInstance::SetBoxTop(double value) {
    if (Store(bb_t, value)) UpdateBox();
}

void CInstance::SetScale(double value) {
    if (Store(image_scale, value)) UpdateBox();
}

// The four component setters share one rule: the motion along an axis is the product of its dir
// and its speed, and direction and speed follow from both products.
void CInstance::SetHdir(double value) {
    hdir = value;
    DeriveDirectionAndSpeed();
}

void CInstance::SetVdir(double value) {
    vdir = value;
    DeriveDirectionAndSpeed();
}

void CInstance::SetHspeed(double value) {
    hspeed = value;
    DeriveDirectionAndSpeed();
}

void CInstance::SetVspeed(double value) {
    vspeed = value;
    DeriveDirectionAndSpeed();
}

void CInstance::SetDirection(double value) {
    direction = value;
    DeriveComponents();
}

// A negative speed is kept as it is; the derived components then point opposite to direction.
void CInstance::SetSpeed(double value) {
    speed = value;
    DeriveComponents();
}

int CInstance::GetAlarm(int i) const {
    return i >= 0 && i < kAlarmCount ? alarm[static_cast<size_t>(i)] : -1;
}

void CInstance::SetAlarm(int i, int value) {
    // An index out of range writes alarm 0, whereas reading with such an index touches no alarm.
    alarm[i >= 0 && i < kAlarmCount ? static_cast<size_t>(i) : 0] = value;
}

// The offsets scale about the position, and each edge is rounded by itself: x = 10, image_scale =
// 2, bb_l = -4 and bb_r = 4 give 2 and 18. The index is told last, when all four edges are
// current.
void CInstance::UpdateBox() {
    box_left = RoundToInt(x + image_scale * bb_l);
    box_right = RoundToInt(x + image_scale * bb_r);
    box_top = RoundToInt(y + image_scale * bb_t);
    box_bottom = RoundToInt(y + image_scale * bb_b);
    IndexUpdate(this);
}

void CInstance::DeriveDirectionAndSpeed() {
    double h = hdir * hspeed;
    double v = vdir * vspeed;
    direction = DirectionOf(h, v);
    speed = std::sqrt(h * h + v * v);
}

void CInstance::DeriveComponents() {
    long double angle = static_cast<long double>(direction) * kDegToRad;
    // The factors become 1 so that hspeed and vspeed carry the sign themselves: direction 90 with
    // speed 4 gives a vspeed of -4, upwards.
    hdir = 1;
    vdir = 1;
    hspeed = static_cast<double>(std::cos(angle) * speed);
    vspeed = static_cast<double>(-std::sin(angle) * speed);
}

// Adds two motions as vectors: direction 0 at speed 3 plus 90 at 4 gives h = 3 and v = -4, so
// about 53.13 at speed 5.
void CInstance::AddMotion(double dir, double amount) {
    long double current = static_cast<long double>(direction) * kDegToRad;
    long double added = static_cast<long double>(dir) * kDegToRad;
    double h = static_cast<double>(std::cos(current) * speed + std::cos(added) * amount);
    double v = static_cast<double>(-std::sin(current) * speed - std::sin(added) * amount);
    // Both sums must be complete before this call, because the setters overwrite the direction and
    // speed they were built from. The components are briefly derived with the old speed until
    // SetSpeed corrects them.
    SetDirection(DirectionOf(h, v));
    SetSpeed(std::sqrt(h * h + v * v));
}

void CInstance::ApplyFrictionAndGravity() {
    if (friction != 0) {
        // Friction pulls speed towards 0 from either side and stops there instead of reversing:
        // speed 1 with friction 3 gives -2, which becomes 0. A negative friction accelerates, but
        // an instance at rest stays at rest.
        double s = speed > 0 ? speed - friction : speed + friction;
        if ((speed > 0 && s < 0) || (speed < 0 && s > 0))
            SetSpeed(0);
        else if (speed != 0)
            SetSpeed(s);
    }
    // Gravity comes after friction, so it acts on the reduced speed and can set a resting instance
    // moving.
    if (gravity != 0) AddMotion(gravitydir, gravity);
}

void CInstance::MotionStep() {
    // The old position must be recorded before the move, and it is recorded even when the instance
    // stands still.
    xprevious = x;
    yprevious = y;
    SetPosition(x + hdir * hspeed, y + vdir * vspeed);
}

int CInstance::SubimageCount() const {
    return definition ? definition->image.count : 0;
}

int CInstance::Subimage() const {
    int count = SubimageCount();
    // -1 tells an object without images apart from frame 0, which FrameOf would give for a count
    // of 0.
    return count > 0 ? FrameOf(count) : -1;
}

int CInstance::FrameOf(int count) const {
    if (count <= 0) return 0;
    // An image_index of 0 or more pins the frame and wraps past the end: 5 of 4 frames is frame 1.
    // The -1 from Init lets image_position choose.
    if (image_index >= 0) return image_index % count;
    // The position may be negative (a negative image_speed), huge or not a number: reduce it
    // as a real, then wrap a negative remainder into range.
    double wrapped = std::fmod(std::floor(image_position), static_cast<double>(count));
    // An infinite position also ends up here, since its remainder is not a number.
    if (std::isnan(wrapped)) return 0;
    int frame = static_cast<int>(wrapped);
    // With 4 frames, position -0.5 floors to -1 and becomes frame 3.
    return frame < 0 ? frame + count : frame;
}

// The order and types written here are the format; LoadFromStream must read the same sequence, and
// kMinInstanceBytes must follow when a field is added.
void CInstance::SaveToStream(CStream& stream) const {
    stream.WriteInt(id);
    stream.WriteReal(image_position);
    stream.WriteInt(image_index);
    stream.WriteReal(image_speed);
    stream.WriteReal(image_scale);
    stream.WriteReal(image_depth);
    stream.WriteInt(precise_mode);
    for (double v : {x, y, xprevious, yprevious, direction, speed, friction, gravitydir, gravity,
                     hdir, vdir, hspeed, vspeed, bb_l, bb_r, bb_b, bb_t})
        stream.WriteReal(v);
    for (int v : {box_left, box_right, box_bottom, box_top}) stream.WriteInt(v);
    stream.WriteBool(visible);
    stream.WriteBool(active);
    stream.WriteBool(solid);
    stream.WriteInt(object);
    for (int a : alarm) stream.WriteInt(a);
    variables->SaveToStream(stream);
    stream.WriteBool(destroyed);
    stream.WriteBool(has_collision_event);
    stream.WriteBool(has_meeting_event);
}

// Fields are set directly, without the setters, so nothing is derived or indexed until TakeFrom
// enters the instance. On false the fields may be partly filled, and the instance should be
// dropped.
bool CInstance::LoadFromStream(CStream& stream) {
    id = stream.ReadInt();
    image_position = stream.ReadReal();
    image_index = stream.ReadInt();
    image_speed = stream.ReadReal();
    image_scale = stream.ReadReal();
    image_depth = stream.ReadReal();
    precise_mode = stream.ReadInt();
    for (double* v : {&x, &y, &xprevious, &yprevious, &direction, &speed, &friction, &gravitydir,
                      &gravity, &hdir, &vdir, &hspeed, &vspeed, &bb_l, &bb_r, &bb_b, &bb_t})
        *v = stream.ReadReal();
    for (int* v : {&box_left, &box_right, &box_bottom, &box_top}) *v = stream.ReadInt();
    visible = stream.ReadBool();
    active = stream.ReadBool();
    solid = stream.ReadBool();
    object = stream.ReadInt();
    // The definition is looked up again from the object number, while the flags keep their saved
    // values.
    definition = ObjectList.Get(object);
    for (int& a : alarm) a = stream.ReadInt();
    variables->LoadFromStream(stream); // a foreign version fails the stream with its message
    destroyed = stream.ReadBool();
    has_collision_event = stream.ReadBool();
    has_meeting_event = stream.ReadBool();
    if (stream.Failed()) return false;
    if (!definition) {
        stream.Fail("Damaged instance: object " + std::to_string(object) + " does not exist.");
        return false;
    }
    return true;
}

// --- CInstanceList -----------------------------------------------------------------------

CInstanceList::CInstanceList(bool feeds_index) : feeds_index_(feeds_index) {}

CInstanceList::~CInstanceList() {
    Clear();
}

CInstance* CInstanceList::Add(int object_index, double x, double y) {
    // Counting up first makes 1 the first id after a Clear.
    ++last_id_;
    if (items_.size() == items_.capacity()) items_.reserve(items_.capacity() + kListGrowth);
    items_.push_back(std::make_unique<CInstance>());
    CInstance* instance = items_.back().get();
    instance->id = last_id_;
    instance->Init(object_index, x, y);
    // Insertion waits until Init has set the box and the flags.
    if (feeds_index_) IndexInsert(instance);
    return instance;
}

void CInstanceList::Clear() {
    // The index is emptied while the instances still exist, so it does not outlive what it refers
    // to.
    if (feeds_index_) IndexClear();
    items_.clear();
    items_.shrink_to_fit();
    last_id_ = 0;
}

void CInstanceList::RemoveDestroyed() {
    // The index drops the marked instances before the next line frees them; the survivors keep
    // their order.
    if (feeds_index_) IndexPurgeDestroyed();
    std::erase_if(items_, [](const std::unique_ptr<CInstance>& i) { return i->destroyed; });
}

void CInstanceList::TakeFrom(CInstanceList& other) {
    // Taking from itself would clear the very instances it should keep.
    if (&other == this) return;
    Clear();
    if (other.feeds_index_) IndexClear();
    items_ = std::move(other.items_);
    // The counter moves along, so new ids continue after those taken over.
    last_id_ = other.last_id_;
    other.items_.clear();
    other.last_id_ = 0;
    for (auto& instance : items_) {
        // -1 marks the instance as not indexed, which drops any mark left from the other list
        // before it is inserted anew.
        instance->width_class = -1;
        if (feeds_index_) IndexInsert(instance.get());
    }
}

void CInstanceList::SaveToStream(CStream& stream) const {
    stream.WriteInt(kInstanceListVersion);
    stream.WriteInt(Count());
    stream.WriteInt(last_id_);
    for (const auto& instance : items_) instance->SaveToStream(stream);
}

bool CInstanceList::LoadFromStream(CStream& stream) {
    int version = stream.ReadInt();
    if (stream.Failed()) return false;
    if (version != kInstanceListVersion) {
        // A foreign version empties the list, unlike the other failures, which leave it untouched.
        Clear();
        ShowMessageBox("Internal error in instance version.");
        return false;
    }
    int count = stream.ReadInt();
    int last_id = stream.ReadInt();
    if (stream.Failed()) return false;
    // Dividing the remaining bytes, rather than multiplying the count, avoids overflow with a huge
    // count.
    if (count < 0 || static_cast<size_t>(count) > stream.Remaining() / kMinInstanceBytes) {
        stream.Fail("Damaged instance list: " + std::to_string(count) + " instances.");
        return false;
    }
    // Read into a detached list, so that a failure leaves this one as it was.
    CInstanceList loaded;
    for (int i = 0; i < count; ++i) {
        auto instance = std::make_unique<CInstance>();
        // Returning here frees the instances read so far together with the local list.
        if (!instance->LoadFromStream(stream)) return false;
        loaded.items_.push_back(std::move(instance));
    }
    loaded.last_id_ = last_id;
    TakeFrom(loaded);
    return true;
}
