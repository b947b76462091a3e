// The collision index, the pair and point tests with their mask refinements, the queries and
// the position tests.
#include <algorithm>
#include <random>
#include <tuple>

#include "WorldFixture.h"
#include "world/CollisionUnit.h"

namespace {

using Refs = std::vector<CInstance*>;

std::vector<int> Keys(const MyList* bucket) {
    std::vector<int> keys;
    for (int i = 0; bucket && i < bucket->Count(); ++i) keys.push_back(bucket->Get(i)->index_key);
    return keys;
}

// Every indexed instance sits in the bucket its box and solid flag call for, under its right
// edge, and every bucket is sorted; returns the number of entries.
int CheckIndex() {
    int entries = 0;
    for (bool solid : {false, true}) {
        for (int k = 0; k < IndexBucketCount(solid); ++k) {
            const MyList* bucket = IndexBucket(solid, k);
            std::vector<int> keys = Keys(bucket);
            EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << "bucket " << k;
            for (int i = 0; i < bucket->Count(); ++i) {
                const CInstance* e = bucket->Get(i);
                EXPECT_EQ(e->width_class, k);
                EXPECT_EQ(e->width_class, WidthClass(e->box_left, e->box_right));
                EXPECT_EQ(e->indexed_solid, solid);
                EXPECT_EQ(e->solid, solid);
                EXPECT_EQ(e->index_key, e->box_right);
            }
            entries += bucket->Count();
        }
    }
    return entries;
}

class CollisionTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        block = AddObject(0, 7, 0, 7);        // 8 x 8, class 1
        wall = AddObject(0, 31, 0, 31, true); // 32 x 32, class 4, solid
    }
    int block = 0;
    int wall = 0;
};

TEST_F(CollisionTest, BucketsKeepRightEdgesSortedThroughInsertsAndMoves) {
    CInstance* a = InstanceList.Add(block, 10, 0);  // key 17
    CInstance* b = InstanceList.Add(block, 10, 50); // same key: goes in front of a
    CInstance* c = InstanceList.Add(block, 0, 0);   // key 7
    const MyList* bucket = IndexBucket(false, 1);
    ASSERT_NE(bucket, nullptr);
    EXPECT_EQ(IndexBucketCount(false), 2); // classes 0 and 1 exist, 0 is empty
    EXPECT_EQ(IndexBucket(false, 0)->Count(), 0);
    EXPECT_EQ((Refs{bucket->Get(0), bucket->Get(1), bucket->Get(2)}), (Refs{c, b, a}));

    c->SetPosition(40, 0); // key 47: swaps to the back
    EXPECT_EQ((Refs{bucket->Get(0), bucket->Get(1), bucket->Get(2)}), (Refs{b, a, c}));
    a->SetPosition(-20, 0); // key -13: swaps to the front
    EXPECT_EQ((Refs{bucket->Get(0), bucket->Get(1), bucket->Get(2)}), (Refs{a, b, c}));
    EXPECT_EQ(Keys(bucket), (std::vector<int>{-13, 17, 47}));
    EXPECT_EQ(CheckIndex(), 3);
}

TEST_F(CollisionTest, WideningAndSolidityMoveInstancesBetweenBuckets) {
    CInstance* i = InstanceList.Add(block, 0, 0);
    i->SetBoxRight(6); // 7 wide: class 0
    EXPECT_EQ(i->width_class, 0);
    i->SetBoxRight(7); // 8 wide: class 1
    EXPECT_EQ(i->width_class, 1);
    EXPECT_EQ(IndexBucket(false, 0)->Count(), 0);
    CInstance* probe = InstanceList.Add(block, 4, 4);
    EXPECT_EQ(QueryInstance(probe, kFamilyBoth, false), Refs{i});

    i->SetScale(4); // 29 wide: class 3
    EXPECT_EQ(i->width_class, 3);
    i->SetSolid(true);
    EXPECT_TRUE(i->indexed_solid);
    EXPECT_EQ(QueryInstance(probe, kFamilySolid, false), Refs{i});
    EXPECT_TRUE(QueryInstance(probe, kFamilyNonSolid, false).empty());

    // Changing into another object takes its solid flag at once.
    CInstance* w = InstanceList.Add(wall, 100, 100);
    w->SetObject(block);
    EXPECT_FALSE(w->indexed_solid);
    EXPECT_EQ(CheckIndex(), 3);

    // A box inverted by a negative scale counts as class 0.
    i->SetScale(-1);
    EXPECT_EQ(i->width_class, 0);
    EXPECT_EQ(CheckIndex(), 3);
}

TEST_F(CollisionTest, PurgeAndClear) {
    std::vector<CInstance*> made;
    for (int n = 0; n < 6; ++n) made.push_back(InstanceList.Add(block, n * 3, 0));
    made[1]->MarkDestroyed();
    made[4]->MarkDestroyed();
    IndexPurgeDestroyed();
    const MyList* bucket = IndexBucket(false, 1);
    EXPECT_EQ((Refs{bucket->Get(0), bucket->Get(1), bucket->Get(2), bucket->Get(3)}),
              (Refs{made[0], made[2], made[3], made[5]}));
    EXPECT_EQ(made[1]->width_class, -1);
    made[1]->SetPosition(50, 50); // no longer indexed: not put back
    EXPECT_EQ(bucket->Count(), 4);

    InstanceList.Clear();
    EXPECT_EQ(IndexBucketCount(false), 0);
    EXPECT_EQ(IndexBucketCount(true), 0);
}

TEST_F(CollisionTest, QueriesMatchABruteForceScanOfARandomWorld) {
    std::mt19937 rng(12345);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int huge = AddObject(0, 40000, 0, 3); // wider than the last width class
    std::vector<int> objects = {block, wall, huge};
    for (int n = 0; n < 40; ++n)
        objects.push_back(AddObject(0, uniform(0, 120), 0, uniform(0, 60), n % 3 == 0));
    for (int n = 0; n < 400; ++n)
        InstanceList.Add(objects[size_t(uniform(0, int(objects.size()) - 1))], uniform(-200, 800),
                         uniform(-200, 800));

    auto brute = [](const CInstance* i, int family) {
        std::vector<int> ids;
        for (int n = 1; n <= InstanceList.Count(); ++n) {
            const CInstance* b = InstanceList.Get(n);
            bool in_family = family == kFamilyBoth || b->solid == (family == kFamilySolid);
            if (in_family && Overlap(i, b)) ids.push_back(b->id);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    auto ids_in_query_order = [](const Refs& found) {
        // Query order: solid family first, then ascending class, then ascending key.
        std::vector<std::tuple<int, int, int>> order;
        for (const CInstance* f : found)
            order.emplace_back(!f->solid, f->width_class, f->index_key);
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        std::vector<int> ids;
        for (const CInstance* f : found) ids.push_back(f->id);
        std::sort(ids.begin(), ids.end());
        return ids;
    };

    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        // Move, resize, flip and destroy some instances through their setters.
        for (int n = 1; n <= InstanceList.Count(); ++n) {
            CInstance* i = InstanceList.Get(n);
            switch (uniform(0, 9)) {
            case 0:
                i->SetPosition(i->x + uniform(-5, 5), i->y + uniform(-5, 5));
                break;
            case 1:
                i->SetPosition(uniform(-200, 800), uniform(-200, 800));
                break;
            case 2:
                i->SetScale(uniform(1, 8) * 0.5);
                break;
            case 3:
                i->SetSolid(!i->solid);
                break;
            case 4:
                i->SetBoxRight(uniform(-4, 200));
                break;
            case 5:
                if (uniform(0, 20) == 0) i->MarkDestroyed();
                break;
            default:
                break;
            }
        }
        if (round % 10 == 9) InstanceList.RemoveDestroyed();
        ASSERT_EQ(CheckIndex(), InstanceList.Count());
        for (int n = 1; n <= InstanceList.Count(); n += 7) {
            const CInstance* i = InstanceList.Get(n);
            for (int family : {kFamilyBoth, kFamilySolid, kFamilyNonSolid})
                EXPECT_EQ(ids_in_query_order(QueryInstance(i, family, false)), brute(i, family));
            Refs first = QueryInstance(i, kFamilyBoth, true);
            EXPECT_EQ(first.size(), std::min<size_t>(1, brute(i, kFamilyBoth).size()));
        }
        for (int p = 0; p < 30; ++p) {
            double px = uniform(-2000, 8000) * 0.1;
            double py = uniform(-2000, 8000) * 0.1;
            std::vector<int> expected;
            for (int n = 1; n <= InstanceList.Count(); ++n)
                if (ContainsPoint(InstanceList.Get(n), px, py))
                    expected.push_back(InstanceList.Get(n)->id);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(ids_in_query_order(QueryPoint(px, py, kFamilyBoth, false)), expected);
        }
    }
}

TEST_F(CollisionTest, BoxesOverlapWithInclusiveEdges) {
    // a covers columns and rows 0..7; b the same size at (bx, by).
    struct Case {
        double bx, by;
        bool overlap;
    } cases[] = {
        {7, 0, true},  {8, 0, false},  {-7, 0, true}, {-8, 0, false}, {0, 7, true},
        {0, 8, false}, {0, -8, false}, {7, 7, true},  {7, 8, false},  {-7, -7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bx << "," << c.by);
        InstanceList.Clear();
        CInstance* a = InstanceList.Add(block, 0, 0);
        CInstance* b = InstanceList.Add(block, c.bx, c.by);
        EXPECT_EQ(Overlap(a, b), c.overlap);
        EXPECT_EQ(Overlap(b, a), c.overlap);
    }
    InstanceList.Clear();
    CInstance* a = InstanceList.Add(block, 0, 0);
    EXPECT_FALSE(Overlap(a, a));
    CInstance* b = InstanceList.Add(block, 0, 0);
    EXPECT_TRUE(Overlap(a, b));
    b->MarkDestroyed();
    EXPECT_FALSE(Overlap(a, b));
    EXPECT_FALSE(Overlap(b, a));
    EXPECT_TRUE(QueryInstance(a, kFamilyBoth, false).empty()); // still indexed, never found
    EXPECT_EQ(b->width_class, 1);
}

TEST_F(CollisionTest, WindowsReachWideInstancesFarToTheRight) {
    int wide = AddObject(0, 200, 0, 7);      // class 25
    int widest = AddObject(0, 100000, 0, 7); // last class, scanned without a window
    CInstance* w = InstanceList.Add(wide, 0, 0);
    CInstance* ww = InstanceList.Add(widest, -90000, 0);
    CInstance* probe = InstanceList.Add(block, 0, 0);
    EXPECT_EQ(ww->width_class, kWidthClassLimit);
    EXPECT_EQ(QueryInstance(probe, kFamilyBoth, false), (Refs{w, ww}));
    EXPECT_EQ(QueryPoint(0.5, 0.5, kFamilyBoth, false), (Refs{probe, w, ww}));
    EXPECT_EQ(QueryPoint(0.5, 0.5, kFamilyBoth, true), Refs{probe});
    probe->SetPosition(201, 0); // just beyond the wide one
    EXPECT_EQ(QueryInstance(probe, kFamilyBoth, false), (Refs{ww}));
}

TEST_F(CollisionTest, PointsCompareAsReals) {
    CInstance* i = InstanceList.Add(block, 0, 0); // 0..7
    EXPECT_TRUE(ContainsPoint(i, 7, 7));
    EXPECT_TRUE(ContainsPoint(i, 0, 0));
    EXPECT_FALSE(ContainsPoint(i, 7.5, 0));
    EXPECT_FALSE(ContainsPoint(i, -0.1, 0));
    EXPECT_FALSE(ContainsPoint(i, std::nan(""), 0));
    EXPECT_TRUE(QueryPoint(std::nan(""), 3, kFamilyBoth, false).empty());
    EXPECT_EQ(QueryPoint(7, 7, kFamilyNonSolid, false), Refs{i});
    EXPECT_TRUE(QueryPoint(7, 7, kFamilySolid, false).empty());
    i->MarkDestroyed();
    EXPECT_FALSE(ContainsPoint(i, 3, 3));
}

// --- Masks ---------------------------------------------------------------------------------

class PreciseTest : public CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        // Two 4 x 4 shapes whose boxes overlap when placed at the same spot but whose pixels
        // only meet in the bottom-right corner.
        corner = AddObject(0, 3, 0, 3);
        SetPattern(corner, {{"#...", "....", "....", "...."}});
        other_corner = AddObject(0, 3, 0, 3);
        SetPattern(other_corner,
                   {{"....", "....", "....", ".##."}, {"...#", "....", "....", "...."}});
    }
    int corner = 0;
    int other_corner = 0;
};

TEST_F(PreciseTest, MasksApplyOnlyWhenTheQueryingInstanceAsksForThem) {
    CInstance* a = InstanceList.Add(corner, 0, 0);
    CInstance* b = InstanceList.Add(other_corner, 0, 0);
    b->image_index = 1;         // its only pixel is column 3, row 0; a's is column 0, row 0
    EXPECT_TRUE(Overlap(a, b)); // boxes only
    a->precise_mode = 1;
    EXPECT_FALSE(Overlap(a, b));
    EXPECT_TRUE(Overlap(b, a)); // only the first instance's mode counts
    EXPECT_TRUE(QueryInstance(a, kFamilyBoth, false).empty());
    EXPECT_EQ(QueryInstance(b, kFamilyBoth, false), Refs{a});

    b->SetPosition(-3, 0); // b's pixel now on a's
    EXPECT_TRUE(Overlap(a, b));
    a->precise_mode = 0;
    Settings.precise = true;
    EXPECT_TRUE(Overlap(b, a));
    b->SetPosition(-3, 1);
    EXPECT_FALSE(Overlap(b, a));
    EXPECT_FALSE(Overlap(a, b));
}

TEST_F(PreciseTest, SubimagesFollowTheAnimationAndWrapNegativePositions) {
    Settings.precise = true;
    CInstance* a = InstanceList.Add(corner, 3, 3);       // a's pixel at room (3, 3)
    CInstance* b = InstanceList.Add(other_corner, 2, 0); // frame 0: pixels (3, 3) and (4, 3)
    EXPECT_TRUE(Overlap(a, b));
    b->image_position = 1.5; // frame 1: pixel (5, 0)
    EXPECT_FALSE(Overlap(a, b));
    b->image_position = -1; // wraps to frame 1
    EXPECT_FALSE(Overlap(a, b));
    b->image_position = -2; // wraps to frame 0
    EXPECT_TRUE(Overlap(a, b));
    // Points use the mask with the unrounded position.
    EXPECT_TRUE(ContainsPoint(a, 3.9, 3.2));
    EXPECT_FALSE(ContainsPoint(a, 4, 3));
    a->SetPosition(3.4, 3); // box and origin round to 3, the point test does not
    EXPECT_TRUE(Overlap(a, b));
    EXPECT_FALSE(ContainsPoint(a, 3.2, 3));
}

TEST_F(PreciseTest, ScaledMasksCoverScaledPixels) {
    Settings.precise = true;
    CInstance* a = InstanceList.Add(corner, 0, 0);
    a->SetScale(2); // a's pixel covers room columns 0..1, rows 0..1; box 0..6
    CInstance* b = InstanceList.Add(other_corner, 0, 0);
    b->image_index = 1;
    struct Case {
        double bx, by;
        bool hit;
    } cases[] = {{-3, 0, true},  {-2, 0, true}, {-1, 0, false},
                 {-4, 0, false}, {-3, 1, true}, {-3, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bx << "," << c.by);
        b->SetPosition(c.bx, c.by);
        EXPECT_EQ(Overlap(a, b), c.hit);
        EXPECT_EQ(Overlap(b, a), c.hit);
    }
    EXPECT_TRUE(ContainsPoint(a, 1.9, 1.9));
    EXPECT_FALSE(ContainsPoint(a, 2, 0));
    a->SetScale(0.5); // a's pixel is room (0, 0) alone
    EXPECT_TRUE(ContainsPoint(a, 0.4, 0.4));
    EXPECT_FALSE(ContainsPoint(a, 0.6, 0));
}

TEST_F(PreciseTest, HugeScalesStayCheapAndExact) {
    Settings.precise = true;
    CInstance* a = InstanceList.Add(corner, 0, 0);
    CInstance* b = InstanceList.Add(other_corner, 0, 0);
    a->SetScale(1e6);
    b->SetScale(1e6);
    // Frame 0 of b is solid in columns 1..2 of row 3; a only in column 0 of row 0, a million
    // room pixels each way: no pixel meets although the boxes overlap by millions.
    EXPECT_FALSE(Overlap(a, b));
    b->SetPosition(-1e6, -3e6); // b's row 3, column 1 now lies on a's pixel
    EXPECT_TRUE(Overlap(a, b));
    b->SetPosition(-1e6 + 1, -3e6); // one room pixel right: b's pixel still covers it
    EXPECT_TRUE(Overlap(a, b));
    b->SetPosition(1e6 + 1, -3e6);
    EXPECT_FALSE(Overlap(a, b));
    // Zero and non-finite scales map no pixel.
    a->SetScale(0);
    EXPECT_FALSE(Overlap(a, b));
    a->SetScale(std::numeric_limits<double>::infinity());
    EXPECT_FALSE(Overlap(a, b));
    EXPECT_FALSE(ContainsPoint(a, 0, 0));
}

TEST_F(PreciseTest, ImagesWithoutSubimagesNeverCollidePrecisely) {
    CInstance* a = InstanceList.Add(block, 0, 0); // no image
    CInstance* b = InstanceList.Add(corner, 0, 0);
    EXPECT_TRUE(Overlap(a, b));
    EXPECT_TRUE(ContainsPoint(a, 1, 1));
    Settings.precise = true;
    EXPECT_FALSE(Overlap(a, b));
    EXPECT_FALSE(Overlap(b, a));
    EXPECT_FALSE(ContainsPoint(a, 1, 1));
    EXPECT_TRUE(ContainsPoint(b, 0, 0));
}

// --- Position tests ------------------------------------------------------------------------

TEST_F(CollisionTest, PositionTestsPlaceTheInstanceAndPutItBack) {
    CInstance* self = InstanceList.Add(block, 0.25, 0.75);
    CInstance* w = InstanceList.Add(wall, 100, 0);  // solid, 100..131
    CInstance* b = InstanceList.Add(block, 0, 100); // not solid, 0..7 x 100..107
    int key_before = self->index_key;

    EXPECT_TRUE(IsFree(self, 0, 0));
    EXPECT_FALSE(IsFree(self, 95, 10));
    EXPECT_TRUE(IsFree(self, 0, 95)); // only the non-solid block there
    EXPECT_FALSE(IsEmpty(self, 0, 95));
    EXPECT_TRUE(IsEmpty(self, 50, 50));
    EXPECT_EQ(self->x, 0.25);
    EXPECT_EQ(self->y, 0.75);
    EXPECT_EQ(self->box_left, 0);
    EXPECT_EQ(self->index_key, key_before);
    EXPECT_EQ(CheckIndex(), 3);

    EXPECT_TRUE(IsMeeting(self, nullptr, wall, 95, 10));
    EXPECT_FALSE(IsMeeting(self, nullptr, block, 95, 10));
    EXPECT_TRUE(IsMeeting(self, nullptr, -1, 0, 95));   // self's object: the block b
    EXPECT_TRUE(IsMeeting(self, w, -2, 95, 10));        // other's object
    EXPECT_FALSE(IsMeeting(self, nullptr, -2, 95, 10)); // no other: no object
    EXPECT_FALSE(IsMeeting(self, nullptr, block, 50, 50));

    EXPECT_TRUE(ObjectAt(self, nullptr, wall, 131, 31));
    EXPECT_FALSE(ObjectAt(self, nullptr, wall, 132, 31));
    EXPECT_TRUE(ObjectAt(self, b, -2, 3, 103));
    EXPECT_TRUE(ObjectAt(self, nullptr, -1, 3, 3)); // self itself counts here

    EXPECT_TRUE(NothingAt(self, 3, 3)); // only self
    EXPECT_FALSE(NothingAt(self, 3, 103));
    EXPECT_TRUE(NothingAt(self, 60, 60));

    InstanceList.Add(block, 300, 300)->MarkDestroyed();
    EXPECT_EQ(CountInstances(self, nullptr, -1), 2);
    EXPECT_EQ(CountInstances(self, w, -2), 1);
    EXPECT_EQ(CountInstances(self, nullptr, 77), 0);
}

TEST_F(CollisionTest, ParentsDoNotCountForPositionTests) {
    int child = AddObject(0, 7, 0, 7);
    ObjectList.Get(child)->parent = block;
    CInstance* self = InstanceList.Add(wall, 0, 0);
    InstanceList.Add(child, 0, 0);
    EXPECT_FALSE(IsMeeting(self, nullptr, block, 0, 0));
    EXPECT_TRUE(IsMeeting(self, nullptr, child, 0, 0));
    EXPECT_EQ(CountInstances(self, nullptr, block), 0);
}

} // namespace
