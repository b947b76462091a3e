// Collision passes and meeting events on loop_collide ("collisions" 3, "stopmoving" on) and
// loop_collide_once (the same room with one pass and "stopmoving" off). Each non-solid mover
// starts in front of a solid and moves into it in step 1.
#include "HeadlessRun.h"

namespace {

struct Place {
    double x;
    double xprevious;
    double hdir;
};

Place PlaceOf(const nlohmann::json& dump, const std::string& object) {
    std::vector<nlohmann::json> found = InstancesOf(dump, object);
    EXPECT_EQ(found.size(), 1u) << object;
    if (found.empty()) return {};
    return {found[0].at("x"), found[0].at("xprevious"), found[0].at("hdir")};
}

void ExpectPlace(const nlohmann::json& dump, const std::string& object, Place want) {
    Place got = PlaceOf(dump, object);
    EXPECT_EQ(got.x, want.x) << object;
    EXPECT_EQ(got.xprevious, want.xprevious) << object;
    EXPECT_EQ(got.hdir, want.hdir) << object;
}

TEST(CollisionEvents, ThreePassesThenStopMoving) {
    THeadlessResult r = RunGame("loop_collide", {"--steps", "1"});
    ASSERT_EQ(r.exit_status, 0) << r.error_output;
    // Pass 1: bouncer reverses (C); stuck does not (c); killer destroys prey (d, K), and prey
    // still runs its own list (p); roller takes its Meeting event for rock's parent stone (m),
    // never its Collision event. Passes 2 and 3: bouncer is free, prey destroyed; the others
    // stay in their walls. Then the meeting phase: seer meets the cat through animal (e).
    EXPECT_EQ(Global(r.dump, "t"), "CcdKpm"
                                   "cKm"
                                   "cKm"
                                   "e");
    // bouncer made its step again from the previous position with the reversed motion.
    ExpectPlace(r.dump, "bouncer", {-8, 0, -1});
    // All three passes found partners: stopmoving puts the rest back.
    ExpectPlace(r.dump, "stuck", {0, 0, 1});
    ExpectPlace(r.dump, "killer", {0, 0, 1});
    ExpectPlace(r.dump, "roller", {0, 0, 1});
    // Meeting events move nobody back.
    ExpectPlace(r.dump, "seer", {168, 160, 1});
    EXPECT_TRUE(InstancesOf(r.dump, "prey").empty());
}

TEST(CollisionEvents, OnePassWithoutStopMoving) {
    THeadlessResult r = RunGame("loop_collide_once", {"--steps", "1"});
    ASSERT_EQ(r.exit_status, 0) << r.error_output;
    EXPECT_EQ(Global(r.dump, "t"), "CcdKpm"
                                   "e");
    ExpectPlace(r.dump, "bouncer", {-8, 0, -1});
    // Moved again after the event, and left inside the wall.
    ExpectPlace(r.dump, "stuck", {8, 0, 1});
    ExpectPlace(r.dump, "roller", {8, 0, 1});
}

} // namespace
