// Instances: motion derivations, friction and gravity, the box, alarms, subimages, the list
// and the stream forms.
#include <cmath>
#include <limits>

#include "WorldFixture.h"
#include "script/VariableClass.h"
#include "startup/StreamClass.h"
#include "world/CollisionUnit.h"

namespace {

// Gives each test one object whose box offsets are 0 to 31 across and 0 to 15 down, so an instance
// at (10, 20) has the box 10 to 41 by 20 to 35. The expected boxes and query hits below are worked
// out from these offsets.
class InstanceTest : public WorldTest {
protected:
    void SetUp() override {
        // The base set-up clears ObjectList, so the object must be added after it. That also makes
        // its number 1 in every test.
        WorldTest::SetUp();
        ball = AddObject(0, 31, 0, 15);
    }
    int ball = 0;
};

TEST_F(InstanceTest, InitTakesTheObjectAndStandsStill) {
    // The object is changed before Add because the new instance takes its flags from the object at
    // that moment. Only a collision event is added, so the meeting flag has to stay false.
    ObjectList.Get(ball)->solid = true;
    ObjectList.Get(ball)->active = false;
    ObjectList.Get(ball)->EventList(kEventCollision, 0)->Add();
    CInstance* i = InstanceList.Add(ball, 10, 20);
    EXPECT_TRUE(i->solid);
    EXPECT_FALSE(i->active);
    EXPECT_TRUE(i->has_collision_event);
    EXPECT_FALSE(i->has_meeting_event);
    EXPECT_EQ(i->definition, ObjectList.Get(ball));
    EXPECT_EQ(i->hdir, 0);
    EXPECT_EQ(i->vdir, 0);
    // The speed components start at 8 but the multipliers hdir and vdir at 0, and motion is the
    // product of the two. A new instance therefore stands still.
    EXPECT_EQ(i->hspeed, 8);
    EXPECT_EQ(i->vspeed, 8);
    EXPECT_EQ(i->xprevious, 10);
    EXPECT_EQ(i->yprevious, 20);
    EXPECT_EQ(i->box_left, 10);
    EXPECT_EQ(i->box_right, 41);
    EXPECT_EQ(i->box_top, 20);
    EXPECT_EQ(i->box_bottom, 35);
    for (int a = 0; a < kAlarmCount; ++a) EXPECT_EQ(i->GetAlarm(a), -1);

    // An object number outside the list gives an inert instance rather than a dangling one.
    CInstance* none = InstanceList.Add(99, 0, 0);
    // Only object 1 exists, so 99 resolves to nothing. Without a definition there is no image
    // either, and Subimage answers -1.
    EXPECT_EQ(none->definition, nullptr);
    EXPECT_FALSE(none->solid);
    EXPECT_EQ(none->Subimage(), -1);
}

TEST_F(InstanceTest, DirectionAndSpeedFollowTheComponents) {
    // Angles run counterclockwise from 0 at the right, while y grows downwards. That is why a
    // vertical speed of 5 means 270 and -5 means 90. With no motion at all the direction is 0.
    struct Case {
        double h, v, direction;
    } cases[] = {
        {0, 5, 270}, {0, -5, 90}, {0, 0, 0},    {4, 0, 0},     {-4, 0, 180},
        {1, 1, 315}, {1, -1, 45}, {-1, 1, 225}, {-1, -1, 135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v);
        CInstance* i = InstanceList.Add(ball, 0, 0);
        // The multipliers must be 1 here: at their initial 0 the products would vanish and each
        // case would end with speed 0.
        i->SetHdir(1);
        i->SetVdir(1);
        i->SetHspeed(c.h);
        i->SetVspeed(c.v);
        EXPECT_NEAR(i->direction, c.direction, 1e-9);
        EXPECT_DOUBLE_EQ(i->speed, std::hypot(c.h, c.v));
        EXPECT_EQ(i->hspeed, c.h); // the components stay as written
        EXPECT_EQ(i->vspeed, c.v);
    }
}

TEST_F(InstanceTest, SpeedComponentAloneLeavesANewInstanceStill) {
    CInstance* i = InstanceList.Add(ball, 0, 0);
    // hdir is still 0, so 0 times 4 gives no speed. Setting hdir to 1 afterwards makes the stored
    // 4 take effect.
    i->SetHspeed(4);
    EXPECT_EQ(i->speed, 0);
    EXPECT_EQ(i->direction, 0);
    i->SetHdir(1);
    EXPECT_EQ(i->speed, 4);
    EXPECT_EQ(i->direction, 0);
    // The step moves x from 0 to 4 and leaves xprevious at the position before the move.
    i->MotionStep();
    EXPECT_EQ(i->x, 4);
    EXPECT_EQ(i->xprevious, 0);

    // A direction multiplier alone starts the default motion of 8 a step.
    CInstance* j = InstanceList.Add(ball, 0, 0);
    // The product is -1 times the initial 8: a speed of 8 pointing left, since the sign goes into
    // the direction and the speed stays positive.
    j->SetHdir(-1);
    EXPECT_EQ(j->speed, 8);
    EXPECT_EQ(j->direction, 180);
}

TEST_F(InstanceTest, ComponentsFollowDirectionAndSpeedInExtendedPrecision) {
    CInstance* i = InstanceList.Add(ball, 0, 0);
    // The other way round from the previous tests: direction and speed are written and the
    // components derived. The multipliers become 1, so hspeed and vspeed alone carry the signed
    // motion, and going up at 3 gives a vspeed of -3.
    i->SetDirection(90);
    i->SetSpeed(3);
    EXPECT_EQ(i->hdir, 1);
    EXPECT_EQ(i->vdir, 1);
    EXPECT_DOUBLE_EQ(i->vspeed, -3);
    // cos(90 degrees) with the extended factor is far below the 1.8e-16 of double arithmetic.
    EXPECT_LT(std::fabs(i->hspeed), 1e-17);

    i->SetDirection(180);
    EXPECT_DOUBLE_EQ(i->hspeed, -3);
    EXPECT_LT(std::fabs(i->vspeed), 1e-17);
    // 225 degrees points left and down, so both parts have size 3 / sqrt(2), about 2.12, with a
    // negative hspeed and a positive vspeed.
    i->SetDirection(225);
    EXPECT_NEAR(i->hspeed, -3 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(i->vspeed, 3 / std::sqrt(2.0), 1e-12); // down
}

TEST_F(InstanceTest, AddMotionAddsVectors) {
    CInstance* i = InstanceList.Add(ball, 0, 0);
    i->SetDirection(0);
    i->SetSpeed(3);
    // The two vectors form a 3-4-5 triangle: the speed becomes 5 and the direction about 53.13
    // degrees. The vertical part is -4 because up is negative.
    i->AddMotion(90, 4); // 3 right plus 4 up
    EXPECT_NEAR(i->speed, 5, 1e-12);
    EXPECT_NEAR(i->direction, std::atan2(4.0, 3.0) * 180 / std::numbers::pi, 1e-9);
    EXPECT_NEAR(i->hspeed, 3, 1e-12);
    EXPECT_NEAR(i->vspeed, -4, 1e-12);

    i->AddMotion(270, 4); // back to 3 right
    EXPECT_NEAR(i->speed, 3, 1e-12);
    // Rounding may leave the direction just above 0 or just below 360. Shifting by 180 before the
    // remainder and back afterwards turns 359.9999999999 into about -0.0000000001, so both count
    // as close to 0.
    EXPECT_NEAR(std::fmod(i->direction + 180, 360) - 180, 0, 1e-9);
}

TEST_F(InstanceTest, FrictionStopsButNeverReverses) {
    // Friction takes its amount off the size of the speed, whatever the sign. 2 with friction 3
    // would pass zero and end at -1, so it stops at 0, while -5 with friction 1 gives -4. Negative
    // friction speeds up: 3 with -1 gives 4.
    struct Case {
        double speed, friction, expected;
    } cases[] = {
        {2, 3, 0}, {-2, 3, 0}, {5, 1, 4}, {-5, 1, -4}, {2, 2, 0}, {3, -1, 4}, {0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " friction " << c.friction);
        CInstance* i = InstanceList.Add(ball, 0, 0);
        // SetSpeed is left out for 0 because the last check needs hdir exactly as a new instance
        // has it.
        if (c.speed != 0) i->SetSpeed(c.speed);
        i->friction = c.friction;
        i->ApplyFrictionAndGravity();
        EXPECT_DOUBLE_EQ(i->speed, c.expected);
        // A speed of exactly 0 is left alone: the components of a new instance stay as they are.
        EXPECT_EQ(i->hdir, c.speed == 0 ? 0 : 1);
    }
}

TEST_F(InstanceTest, GravityPullsAStillInstanceAndItMovesInTheSameStep) {
    CInstance* i = InstanceList.Add(ball, 0, 100);
    i->gravity = 0.5;
    i->gravitydir = 270;
    // Gravity has to be applied before the motion step. It turns a standing instance into one
    // moving down at 0.5, and the step then takes y from 100 to 100.5 at once.
    i->ApplyFrictionAndGravity();
    i->MotionStep();
    EXPECT_DOUBLE_EQ(i->speed, 0.5);
    EXPECT_NEAR(i->direction, 270, 1e-9);
    EXPECT_DOUBLE_EQ(i->vspeed, 0.5);
    EXPECT_EQ(i->hdir, 1);
    EXPECT_EQ(i->vdir, 1);
    EXPECT_DOUBLE_EQ(i->y, 100.5);
    // The cosine of 270 degrees is not exactly 0 in floating point, so x may drift by a tiny
    // amount and cannot be compared exactly.
    EXPECT_NEAR(i->x, 0, 1e-15);
}

TEST_F(InstanceTest, FrictionActsBeforeGravity) {
    CInstance* i = InstanceList.Add(ball, 0, 0);
    i->SetSpeed(2); // right
    i->friction = 3;
    i->gravity = 1;
    i->gravitydir = 270;
    // The order shows in the numbers. Friction first takes 2 down to 0, and gravity then gives 1
    // straight down. Gravity first would give sqrt(5), about 2.24, and friction 3 would stop that
    // completely.
    i->ApplyFrictionAndGravity();
    // Friction stops the motion first; gravity then starts a pure downward one.
    EXPECT_NEAR(i->speed, 1, 1e-12);
    EXPECT_NEAR(i->direction, 270, 1e-9);
}

TEST_F(InstanceTest, BoxRoundsHalvesToEvenAndScales) {
    // A side is the position plus the scaled offset, rounded once as a sum. At x 0.5 the right
    // side is 31.5 and becomes 32; rounding x first would give 31. At 1.5 it is 32.5 and also
    // becomes 32, the even neighbour. Scale 1.5 gives 46.5 and so 46. Scale 0 shrinks the box to
    // one column. Infinity is held at the largest int and a NaN gives 0.
    struct Case {
        double x, scale;
        int left, right;
    } cases[] = {
        {0.5, 1, 0, 32},
        {1.5, 1, 2, 32},
        {2.5, 1, 2, 34},
        {-0.5, 1, 0, 30},
        {0, 1.5, 0, 46},
        {0.25, 0.5, 0, 16},
        {10, 0, 10, 10},
        {-2.5, 2, -2, 60},
        {std::numeric_limits<double>::infinity(), 1, std::numeric_limits<int>::max(),
         std::numeric_limits<int>::max()},
        {std::nan(""), 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " scale " << c.scale);
        CInstance* i = InstanceList.Add(ball, 0, 0);
        i->SetScale(c.scale);
        i->SetPosition(c.x, 0);
        EXPECT_EQ(i->box_left, c.left);
        EXPECT_EQ(i->box_right, c.right);
    }
    CInstance* i = InstanceList.Add(ball, 0, 0);
    // A side can also be written directly, without the position. It goes through the same
    // rounding, so 2.5 becomes 2.
    i->SetBoxTop(-3);
    i->SetBoxBottom(2.5);
    EXPECT_EQ(i->box_top, -3);
    EXPECT_EQ(i->box_bottom, 2);
    i->SetBoxLeft(4);
    i->SetBoxRight(5);
    EXPECT_EQ(i->box_left, 4);
    EXPECT_EQ(i->box_right, 5);
}

TEST_F(InstanceTest, RewritingThePositionLeavesTheIndexAlone) {
    // Two boxes under the same key: the later insertion comes first.
    CInstance* a = InstanceList.Add(ball, 0, 0);
    CInstance* b = InstanceList.Add(ball, 0, 50);
    // The false selects the bucket of instances that are not solid. The two boxes differ only in
    // y, so they have the same width class and the same left side.
    const MyList* bucket = IndexBucket(false, a->width_class);
    ASSERT_EQ(bucket->Count(), 2);
    EXPECT_EQ(bucket->Get(0), b);
    b->SetPosition(0, 50);
    EXPECT_EQ(bucket->Get(0), b);
    // A real move away and back re-sorts by local swaps and ends behind the equal key.
    b->SetPosition(10, 50);
    b->SetPosition(0, 50);
    EXPECT_EQ(bucket->Get(0), a);
    EXPECT_EQ(b->box_left, 0);
}

TEST_F(InstanceTest, AlarmsOutsideTheRangeWriteAlarmZeroAndReadOff) {
    CInstance* i = InstanceList.Add(ball, 0, 0);
    i->SetAlarm(2, 5);
    // Both out-of-range writes land in alarm 0: the 20 arrives first and the 30 replaces it.
    // Reading the same indices does not return alarm 0 but -1, the value of an alarm that is off.
    i->SetAlarm(9, 20);
    i->SetAlarm(-1, 30);
    EXPECT_EQ(i->GetAlarm(0), 30);
    EXPECT_EQ(i->GetAlarm(2), 5);
    EXPECT_EQ(i->GetAlarm(9), -1);
    EXPECT_EQ(i->GetAlarm(-1), -1);
    EXPECT_EQ(i->GetAlarm(4), -1);
}

TEST_F(InstanceTest, SubimageWrapsEveryPositionIntoRange) {
    ObjectList.Get(ball)->image.count = 3; // the rule needs only the count
    // A negative index leaves the choice to the position; otherwise the index decides and the
    // position is ignored, as with index 0 and position 7. Positions round down before wrapping:
    // 4.7 becomes 4 and then 1, and -3.5 becomes -4 and then 2, where cutting off the fraction
    // would give 0. Index 5 wraps to 2.
    struct Case {
        int index;
        double position;
        int expected;
    } cases[] = {
        {-1, 0, 0},
        {-1, 4.7, 1},
        {-1, -1, 2},
        {-1, -3.5, 2},
        {-1, -3, 0},
        {5, 0.2, 2},
        {0, 7, 0},
        {-7, 1, 1},
        {-1, 1e300, 1},
        {-1, -1e300, 2},
        {-1, std::nan(""), 0},
        {-1, std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " / " << c.position);
        CInstance* i = InstanceList.Add(ball, 0, 0);
        i->image_index = c.index;
        i->image_position = c.position;
        int sub = i->Subimage();
        // For huge or non-finite positions the table's expected value is not compared. Those cases
        // only have to give a subimage from 0 to 2.
        if (std::isfinite(c.position) && std::fabs(c.position) < 1e20) {
            EXPECT_EQ(sub, c.expected);
        }
        EXPECT_GE(sub, 0);
        EXPECT_LT(sub, 3);
    }
    ObjectList.Get(ball)->image.count = 0;
    // With no subimages there is nothing to wrap into, and the answer is -1 instead of a division
    // by zero.
    EXPECT_EQ(InstanceList.Get(1)->Subimage(), -1);
}

TEST_F(InstanceTest, IdsCountUpAndRestartWithTheList) {
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(InstanceList.Add(ball, n, 0)->id, n);
    InstanceList.Get(2)->MarkDestroyed();
    InstanceList.Get(4)->MarkDestroyed();
    // Fetched before the removal, while place 2 still holds id 2. Afterwards the later instances
    // move up and place 2 holds id 3.
    CInstance* destroyed = InstanceList.Get(2);
    EXPECT_EQ(InstanceList.Count(), 5); // marked, not yet removed
    InstanceList.RemoveDestroyed();
    ASSERT_EQ(InstanceList.Count(), 3);
    EXPECT_EQ(InstanceList.Get(1)->id, 1);
    EXPECT_EQ(InstanceList.Get(2)->id, 3);
    EXPECT_EQ(InstanceList.Get(3)->id, 5);
    // Places count from 1, so both 0 and the place after the last give nullptr.
    EXPECT_EQ(InstanceList.Get(4), nullptr);
    EXPECT_EQ(InstanceList.Get(0), nullptr);
    // Ids are not reused after a removal: the list holds three instances, yet the next id is 6
    // because 5 was the last one given.
    EXPECT_EQ(InstanceList.Add(ball, 0, 0)->id, 6);
    // The removed ones are gone from the index too.
    const MyList* bucket = IndexBucket(false, InstanceList.Get(1)->width_class);
    EXPECT_EQ(bucket->Count(), 4);
    for (int i = 0; i < bucket->Count(); ++i) EXPECT_NE(bucket->Get(i), destroyed);

    // Clear also resets the id counter and empties the index, so numbering starts again at 1.
    InstanceList.Clear();
    EXPECT_EQ(InstanceList.Count(), 0);
    EXPECT_EQ(InstanceList.LastId(), 0);
    EXPECT_EQ(IndexBucketCount(false), 0);
    EXPECT_EQ(InstanceList.Add(ball, 0, 0)->id, 1);
}

// --- Stream forms ------------------------------------------------------------------------

class InstanceStreamTest : public InstanceTest {
protected:
    // Two instances with every field away from its default; the list's stream form.
    CStream SavedWorld() {
        CInstance* a = InstanceList.Add(ball, 12.25, -7.5);
        a->image_position = 2.5;
        a->image_index = 1;
        a->image_speed = -0.5;
        a->SetScale(2);
        a->image_depth = -3;
        a->precise_mode = 1;
        a->xprevious = 11;
        a->yprevious = -8;
        a->SetDirection(30);
        a->SetSpeed(2);
        a->friction = 0.1;
        a->gravitydir = 270;
        a->gravity = 0.25;
        // Position -7.5 gives a top of -8 by rounding. Storing -2 makes the box disagree with the
        // position, so a reader that recomputed the box would be noticed.
        a->SetBoxTop(-2);
        a->visible = false;
        a->active = false;
        a->SetSolid(true);
        a->SetAlarm(3, 17);
        // Element 2 of an array and a plain string cover both value kinds and an index other than
        // 0.
        a->variables->SetAt("lives", RValue(3.0), 2);
        a->variables->Set("name", RValue(std::string("bob")));
        // The instance is marked but not removed, so it is still written, and the flag itself has
        // to survive the round trip.
        a->MarkDestroyed();
        // The object has no such event, so the loaded flag can only be right if it is read from
        // the stream and not derived from the object again.
        a->has_meeting_event = true;
        InstanceList.Add(ball, 100, 100);
        CStream out;
        InstanceList.SaveToStream(out);
        // A new stream over the same bytes lets the caller read from the beginning.
        return CStream(out.Bytes());
    }

    // Compares two instances field by field. Reals must match exactly, since storing and reading
    // them back loses nothing. The definitions are compared as pointers because both lists look
    // the object up in the same ObjectList.
    static void ExpectSame(const CInstance& a, const CInstance& b) {
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.image_position, b.image_position);
        EXPECT_EQ(a.image_index, b.image_index);
        EXPECT_EQ(a.image_speed, b.image_speed);
        EXPECT_EQ(a.image_scale, b.image_scale);
        EXPECT_EQ(a.image_depth, b.image_depth);
        EXPECT_EQ(a.precise_mode, b.precise_mode);
        const double CInstance::*reals[] = {
            &CInstance::x,         &CInstance::y,     &CInstance::xprevious, &CInstance::yprevious,
            &CInstance::direction, &CInstance::speed, &CInstance::friction,  &CInstance::gravitydir,
            &CInstance::gravity,   &CInstance::hdir,  &CInstance::vdir,      &CInstance::hspeed,
            &CInstance::vspeed,    &CInstance::bb_l,  &CInstance::bb_r,      &CInstance::bb_b,
            &CInstance::bb_t};
        for (auto field : reals) EXPECT_EQ(a.*field, b.*field);
        EXPECT_EQ(a.box_left, b.box_left);
        EXPECT_EQ(a.box_right, b.box_right);
        EXPECT_EQ(a.box_top, b.box_top);
        EXPECT_EQ(a.box_bottom, b.box_bottom);
        EXPECT_EQ(a.visible, b.visible);
        EXPECT_EQ(a.active, b.active);
        EXPECT_EQ(a.solid, b.solid);
        EXPECT_EQ(a.object, b.object);
        EXPECT_EQ(a.definition, b.definition);
        EXPECT_EQ(a.alarm, b.alarm);
        EXPECT_EQ(a.destroyed, b.destroyed);
        EXPECT_EQ(a.has_collision_event, b.has_collision_event);
        EXPECT_EQ(a.has_meeting_event, b.has_meeting_event);
        // A failed ASSERT leaves this helper only, not the calling test. It is needed before the
        // loops, which use the first instance's counts to read from both.
        ASSERT_EQ(a.variables->Count(), b.variables->Count());
        for (int v = 1; v <= a.variables->Count(); ++v) {
            const CVariable* va = a.variables->Item(v);
            const CVariable* vb = b.variables->Item(v);
            EXPECT_EQ(va->name, vb->name);
            ASSERT_EQ(va->Count(), vb->Count());
            for (int e = 0; e < va->Count(); ++e) {
                EXPECT_EQ(va->GetValue(e).kind, vb->GetValue(e).kind);
                EXPECT_EQ(va->GetValue(e).real, vb->GetValue(e).real);
                EXPECT_EQ(va->GetValue(e).str, vb->GetValue(e).str);
            }
        }
    }
};

TEST_F(InstanceStreamTest, ListRoundTripsIntoADetachedList) {
    CStream in = SavedWorld();
    CInstanceList loaded;
    ASSERT_TRUE(loaded.LoadFromStream(in));
    EXPECT_FALSE(in.Failed());
    // Nothing may be left over: the reader has to consume exactly what the writer produced.
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.LastId(), 2);
    for (int i = 1; i <= 2; ++i) ExpectSame(*InstanceList.Get(i), *loaded.Get(i));
    // A detached list leaves the index to the running world.
    EXPECT_EQ(loaded.Get(1)->width_class, -1);
    EXPECT_EQ(QueryPoint(100, 100, kFamilyBoth, false),
              std::vector<CInstance*>{InstanceList.Get(2)});
}

TEST_F(InstanceStreamTest, PlainInstancesTakeTheSmallestForm) {
    for (int n = 0; n < 3; ++n) InstanceList.Add(ball, n, n);
    CStream out;
    InstanceList.SaveToStream(out);
    // An instance without variables takes 248 bytes after the 12-byte list header, so three of
    // them give 756. A field added to the format changes this number and the offsets computed in
    // the tests below.
    EXPECT_EQ(out.Size(), 12u + 3 * 248u);
    CStream in(out.Bytes());
    CInstanceList loaded;
    ASSERT_TRUE(loaded.LoadFromStream(in));
    ASSERT_EQ(loaded.Count(), 3);
    for (int i = 1; i <= 3; ++i) ExpectSame(*InstanceList.Get(i), *loaded.Get(i));
}

TEST_F(InstanceStreamTest, WorldListIndexesTheBoxesAsRead) {
    CStream in = SavedWorld();
    // Write a box that disagrees with the position: the reader keeps it as stored.
    std::vector<uint8_t> bytes = in.Bytes();
    // The offset skips the list header and the first instance's fields up to and including its 17
    // reals, which comes to 192. The integers of the box follow.
    size_t box_left_at = 12 + 4 + 8 + 4 + 8 * 3 + 4 + 8 * 17;
    bytes[box_left_at] = 0x90; // box_left of the first instance = -112 (0xFFFFFF90)
    bytes[box_left_at + 1] = 0xFF;
    bytes[box_left_at + 2] = 0xFF;
    bytes[box_left_at + 3] = 0xFF;
    CStream damaged_box(bytes);
    // Loading replaces the running instances: the two that SavedWorld left behind are gone and the
    // count is 2, not 4.
    ASSERT_TRUE(InstanceList.LoadFromStream(damaged_box));
    ASSERT_EQ(InstanceList.Count(), 2);
    CInstance* a = InstanceList.Get(1);
    EXPECT_EQ(a->box_left, -112);
    EXPECT_TRUE(a->solid);
    // The index has to use the box as stored. Computed from the position, the left side would be
    // 12 and the width class could differ.
    EXPECT_EQ(a->width_class, WidthClass(-112, a->box_right));
    EXPECT_TRUE(a->indexed_solid);
    // The destroyed one is indexed too but never found; the other one is found.
    EXPECT_TRUE(QueryPoint(-100, -7, kFamilyBoth, false).empty());
    EXPECT_EQ(QueryPoint(110, 110, kFamilyBoth, false),
              std::vector<CInstance*>{InstanceList.Get(2)});
    EXPECT_EQ(InstanceList.Add(ball, 0, 0)->id, 3); // ids go on from the stored last_id
}

TEST_F(InstanceStreamTest, WrongVersionEmptiesTheListWithTheMessage) {
    InstanceList.Add(ball, 0, 0);
    CStream in(std::vector<uint8_t>{0x3F, 0x01, 0, 0}); // 319
    // Four bytes are enough to fail, so the version is judged before the count is read. Unlike
    // damaged data, which leaves the running list alone, a wrong version empties it.
    EXPECT_FALSE(InstanceList.LoadFromStream(in));
    EXPECT_EQ(InstanceList.Count(), 0);
    EXPECT_EQ(IndexBucketCount(false), 0);
    ASSERT_EQ(RecordedDialogs().size(), 1u);
    EXPECT_EQ(RecordedDialogs()[0].text, "Internal error in instance version.");
}

TEST_F(InstanceStreamTest, DamagedListsLeaveTheRunningListAsItWas) {
    std::vector<uint8_t> good = SavedWorld().Bytes();
    // Returns a copy of the good bytes with one 32-bit integer replaced, low byte first. The cast
    // to unsigned makes the shifts well defined for -1. An offset too close to the end returns the
    // copy unchanged.
    auto with_int = [&](size_t at, int32_t v) {
        std::vector<uint8_t> b = good;
        if (at + 4 > b.size()) return b;
        for (size_t k = 0; k < 4; ++k) b[at + k] = uint8_t(uint32_t(v) >> (8 * k));
        return b;
    };
    // This adds up to 220: the 192 bytes before the box, its four integers and the three flags.
    // The variable list starts 20 bytes further on, at 240.
    size_t object_at = 12 + 4 + 8 + 4 + 8 * 3 + 4 + 8 * 17 + 4 * 4 + 4 * 3;
    size_t variables_at = object_at + 4 + 4 * 4;
    // Each case breaks one thing. The count at offset 4 becomes negative, huge, or 3 where only
    // two instances follow. Object 7 does not exist, as the list holds one. The last case ends
    // after 6 bytes, in the middle of the count.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"negative count", with_int(4, -1)},
        {"absurd count", with_int(4, 2000000000)},
        {"count beyond the data", with_int(4, 3)},
        {"truncated instance", std::vector<uint8_t>(good.begin(), good.end() - 9)},
        {"object outside the list", with_int(object_at, 7)},
        {"variable list of another version", with_int(variables_at, 299)},
        {"only the header", std::vector<uint8_t>(good.begin(), good.begin() + 6)},
    };
    // SavedWorld left its two instances in the list. Clearing restarts the ids, so the kept
    // instances get 1 and 2 and LastId must still be 2 after each failure.
    InstanceList.Clear();
    CInstance* keep1 = InstanceList.Add(ball, 1, 1);
    CInstance* keep2 = InstanceList.Add(ball, 2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CStream in(c.bytes);
        EXPECT_FALSE(InstanceList.LoadFromStream(in));
        EXPECT_TRUE(in.Failed());
        ASSERT_EQ(InstanceList.Count(), 2);
        // Comparing pointers shows that the list still holds the same instances and not equal ones
        // built anew.
        EXPECT_EQ(InstanceList.Get(1), keep1);
        EXPECT_EQ(InstanceList.Get(2), keep2);
        EXPECT_EQ(InstanceList.LastId(), 2);
        // The boxes start at (1, 1) and (2, 2), so both contain this point. Finding two shows that
        // the index survived the failed load as well.
        EXPECT_EQ(QueryPoint(2, 2, kFamilyBoth, false).size(), 2u);
    }
}

TEST_F(InstanceStreamTest, TakeFromMovesALoadedListIntoTheWorld) {
    CStream in = SavedWorld();
    CInstanceList loaded;
    ASSERT_TRUE(loaded.LoadFromStream(in));
    // Fetched before the move, because the loaded list is empty afterwards. Finding the same
    // pointer in the world later shows that instances are handed over and not copied.
    CInstance* second = loaded.Get(2);
    InstanceList.TakeFrom(loaded);
    EXPECT_EQ(loaded.Count(), 0);
    EXPECT_EQ(loaded.LastId(), 0);
    // The world still held the two instances made by SavedWorld, so a count of 2 means TakeFrom
    // replaces the old content and does not append to it.
    ASSERT_EQ(InstanceList.Count(), 2);
    EXPECT_EQ(InstanceList.Get(2), second);
    EXPECT_EQ(InstanceList.LastId(), 2);
    EXPECT_EQ(QueryPoint(100, 100, kFamilyBoth, false), std::vector<CInstance*>{second});

    // And back out: the world's index lets go of what it no longer holds.
    CInstanceList out;
    // The receiving list is a local one and ends with this test, so the index must drop the
    // instances as they leave the world.
    out.TakeFrom(InstanceList);
    EXPECT_EQ(IndexBucketCount(false), 0);
    EXPECT_TRUE(QueryPoint(100, 100, kFamilyBoth, false).empty());
}

} // namespace
