// Directions, distances, the grid and the motion functions of the calling instance.
#include <cmath>
#include <limits>

#include "GameWorld.h"
#include "world/InstanceClass.h"
#include "world/RunState.h"

namespace {

using Geometry = GameWorld;

TEST_F(Geometry, PointDirectionAndDistance) {
    struct Case {
        double x1, y1, x2, y2, direction, distance;
    };
    const Case cases[] = {
        {0, 0, 10, 0, 0, 10},
        {0, 0, 0, -10, 90, 10},
        {0, 0, -10, 0, 180, 10},
        {0, 0, 0, 10, 270, 10},
        {0, 0, 10, -10, 45, std::sqrt(200.0)},
        {0, 0, 10, 10, 315, std::sqrt(200.0)},
        {5, 5, 5, 5, 0, 0},
        {1, 2, 4, 6, 360 - 53.13010235415598, 5},
        {0, 0, -10, -0.0, 180, 10}, // -0 below the axis is still left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")");
        EXPECT_NEAR(Call("point_direction", {N(c.x1), N(c.y1), N(c.x2), N(c.y2)}).real, c.direction,
                    1e-9);
        EXPECT_DOUBLE_EQ(Call("point_distance", {N(c.x1), N(c.y1), N(c.x2), N(c.y2)}).real,
                         c.distance);
    }
    // Whole angles come out exact.
    EXPECT_EQ(Call("point_direction", {N(0), N(0), N(10), N(-10)}).real, 45.0);
}

TEST_F(Geometry, DistanceToPointMeasuresFromTheBox) {
    // self_ at (64, 64): box 64..95 both ways.
    struct Case {
        double px, py, distance;
    };
    const Case cases[] = {
        {80, 80, 0},     {64, 64, 0},  {95, 70, 0}, // inside and on the edges
        {98, 99, 5},     {61, 60, 5},               // 3 right and 4 below; 3 left and 4 above
        {95.5, 80, 0.5}, {80, 30, 34},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Call("distance_to_point", {N(c.px), N(c.py)}).real, c.distance)
            << c.px << ", " << c.py;
}

TEST_F(Geometry, DistanceToObjectTakesTheNearestLiveInstanceOtherThanSelf) {
    EXPECT_EQ(Call("distance_to_object", {N(wall_)}).real, 1000000); // none
    EXPECT_EQ(Call("distance_to_object", {N(-1)}).real, 1000000);    // -1 names no object
    Place(wall_, 200, 64);                                           // 105 to the right
    Place(wall_, 99, 132);                                           // 4 right, 37 below
    EXPECT_DOUBLE_EQ(Call("distance_to_object", {N(wall_)}).real, std::hypot(4.0, 37.0));
    CInstance* touching = Place(wall_, 95, 95); // the corner pixels overlap: 0 on both axes
    EXPECT_EQ(Call("distance_to_object", {N(wall_)}).real, 0);
    touching->MarkDestroyed();
    EXPECT_DOUBLE_EQ(Call("distance_to_object", {N(wall_)}).real, std::hypot(4.0, 37.0));
    // Its own object: other_ at (320, 320) is the nearest ball; self does not count.
    EXPECT_DOUBLE_EQ(Call("distance_to_object", {N(ball_)}).real, std::hypot(225.0, 225.0));
}

TEST_F(Geometry, AlignSnapsToTheNearestCellWithTiesToEven) {
    RunState.cellsize = 16;
    struct Case {
        double x, y, ax, ay;
        bool aligned;
    };
    const Case cases[] = {
        {23, 40, 16, 32, false}, // 1.4375 -> 1; 2.5 -> 2
        {24, 8, 32, 0, false},   // 1.5 -> 2; 0.5 -> 0
        {-24, -8, -32, 0, false}, {48, 64, 48, 64, true}, {48.25, 64, 48, 64, false},
    };
    for (const Case& c : cases) {
        self_->SetPosition(c.x, c.y);
        EXPECT_EQ(Call("is_aligned").real, c.aligned ? 1 : 0) << c.x << ", " << c.y;
        Call("align");
        EXPECT_EQ(self_->x, c.ax);
        EXPECT_EQ(self_->y, c.ay);
        EXPECT_EQ(Call("is_aligned").real, 1);
    }
    // Without a grid nothing moves and every position counts as aligned.
    RunState.cellsize = 0;
    self_->SetPosition(23.5, 41);
    EXPECT_EQ(Call("is_aligned").real, 1);
    Call("align");
    EXPECT_EQ(self_->x, 23.5);
    EXPECT_EQ(self_->y, 41);
}

class MoveContact : public GameWorld {
protected:
    // A mover at (0, 200) heading right by speed.
    CInstance* Mover(double speed) {
        CInstance* mover = Place(ball_, 0, 200);
        mover->SetHdir(1);
        mover->SetVdir(0);
        mover->SetHspeed(speed);
        return mover;
    }
    void Contact(CInstance* mover) { CallFor(mover, mover, "move_contact"); }
};

TEST_F(MoveContact, StopsAtTheLastFreePixelBeforeAWall) {
    Place(wall_, 36, 200); // 4 free pixels (32..35) between the mover's box and the wall
    CInstance* mover = Mover(10);
    Contact(mover);
    EXPECT_EQ(mover->x, 4);
    EXPECT_EQ(mover->y, 200);
    // In contact now: the next step is blocked at once, the walk finds no nearer point.
    Contact(mover);
    EXPECT_EQ(mover->x, 4);
}

TEST_F(MoveContact, WalksBackAlongADiagonal) {
    Place(wall_, 36, 236); // the target (10, 210) touches it; the box must stay left or above
    CInstance* mover = Mover(10);
    mover->SetVdir(1);
    mover->SetVspeed(10);
    Contact(mover);
    // Walking back from (10, 210) by (-1, -1) / sqrt 2 a step, point 8 is the first whose box
    // (right edge x + 31 rounded) ends before the wall's left edge 36.
    EXPECT_NEAR(mover->x, 10 - 8 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(mover->y, 210 - 8 / std::sqrt(2.0), 1e-9);
}

TEST_F(MoveContact, LeavesTheInstanceWhenTheWayIsFreeOrNoPointIs) {
    CInstance* mover = Mover(10);
    Contact(mover); // nothing in the way: the motion step will get there
    EXPECT_EQ(mover->x, 0);

    Place(wall_, 0, 200); // the mover sits in a wall: every point of the walk is taken
    Place(wall_, 32, 200);
    Contact(mover);
    EXPECT_EQ(mover->x, 0);
    EXPECT_EQ(mover->y, 200);

    // A motion that is not a number, or endless, finds no point and stops nothing.
    for (double speed :
         {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        mover->SetHspeed(speed);
        Contact(mover);
        EXPECT_EQ(mover->x, 0);
        EXPECT_EQ(mover->y, 200);
    }
}

TEST_F(Geometry, MotionFunctionsSetDirectionAndSpeed) {
    Call("move_towards", {N(64 + 30), N(64 - 40), N(5)});
    EXPECT_DOUBLE_EQ(self_->speed, 5);
    EXPECT_NEAR(self_->direction, 53.13010235415598, 1e-9);
    EXPECT_NEAR(self_->hspeed, 3, 1e-9);
    EXPECT_NEAR(self_->vdir * self_->vspeed, -4, 1e-9);

    // Aimed at its own position: direction 0, so it moves right at that speed.
    Call("move_towards", {N(64), N(64), N(6)});
    EXPECT_EQ(self_->direction, 0);
    EXPECT_DOUBLE_EQ(self_->hdir * self_->hspeed, 6);
    EXPECT_NEAR(self_->vdir * self_->vspeed, 0, 1e-12);

    Call("set_motion", {N(0), N(3)});
    Call("add_motion", {N(90), N(4)});
    EXPECT_DOUBLE_EQ(self_->speed, 5);
    Call("set_motion", {N(270), N(2)});
    EXPECT_EQ(self_->direction, 270);
    EXPECT_EQ(self_->speed, 2);
}

TEST_F(Geometry, FunctionsOfTheCallingInstanceDoNothingWithoutOne) {
    for (const char* name : {"align", "is_aligned", "move_contact"})
        EXPECT_EQ(CallFor(nullptr, nullptr, name).real, 0) << name;
    EXPECT_EQ(CallFor(nullptr, nullptr, "distance_to_point", {N(1), N(2)}).real, 0);
    EXPECT_EQ(CallFor(nullptr, nullptr, "move_towards", {N(1), N(2), N(3)}).real, 0);
    EXPECT_TRUE(Errors().empty());
}

} // namespace
