// Ray casts, sphere casts and sphere overlaps against a known row of walls on different layers.
#include <algorithm>

#include <gtest/gtest.h>

#include "PhysicsProbe.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

using test::PrintTo;

// The two skipped bits add up to 65536 + 4096 = 69632, and the bitwise complement of that as a
// signed value is -69633.
constexpr int32_t kWeaponMask = -69633; // every layer but 12 and 16

/// Walls across the +z axis at y = 1, one unit thick; their near faces are at z - 0.5.
/// A trigger volume at z = 2, walls on layers 12 (z = 5), 16 (z = 8), 2 (z = 11) and 0 (z = 14),
/// and the ground: the top face of a box at y = 0.
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        addBox(tw.world(), "Ground", {0, -0.5f, 0}, {40, 1, 40});
        addBox(tw.world(), "Trigger", {0, 1, 2}, {4, 4, 1}).isTrigger = true;
        addBox(tw.world(), "Wall12", {0, 1, 5}, {4, 4, 1}, 12);
        addBox(tw.world(), "Wall16", {0, 1, 8}, {4, 4, 1}, 16);
        addBox(tw.world(), "Wall2", {0, 1, 11}, {4, 4, 1}, 2);
        addBox(tw.world(), "Wall0", {0, 1, 14}, {4, 4, 1}, 0);
        // One step with everything in place, so the moving tests have a known "last step" pose to
        // compare against.
        tw.frames(1, 0.02f);
    }
    PhysicsWorld& physics() { return tw->system<PhysicsWorld>(); }
    // Gives an empty string when nothing was hit, so a failure message can print any hit without a
    // null check.
    static std::string nameOf(const RaycastHit& h) { return h.collider ? h.collider->gameObject().name : ""; }

    TestWorld tw;
};

struct RayCase {
    const char* name;
    Vec3 origin, direction;
    float maxDistance;
    int32_t mask;
    QueryTriggers triggers;
    const char* expected; // "" for no hit
    // Measured in world units along the normalised direction, whatever the length of the direction
    // given.
    float distance;
    Vec3 normal;
};

class RaycastTable : public QueryTest, public ::testing::WithParamInterface<RayCase> {};

// A row that expects a miss ends after the first check, so its distance and normal columns are
// placeholders. For a hit, the point is checked against the distance too, so the two results must
// agree with each other.
TEST_P(RaycastTable, NearestHitPassesMaskAndTriggerChoice) {
    const RayCase& c = GetParam();
    RaycastHit hit;
    const bool found = physics().Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
    // Looks at the first character of the expected name: "" starts with the terminator and so
    // means no hit.
    ASSERT_EQ(found, *c.expected != 0) << nameOf(hit);
    if (!found) return;
    EXPECT_EQ(nameOf(hit), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The WeaponMask row passes a direction of length 3. Unnormalised, the expected point would be
    // at z = 31.5 instead of 10.5.
    const Vec3 dir = glm::normalize(c.direction);
    EXPECT_NEAR(glm::length(hit.point - (c.origin + dir * c.distance)), 0, 1e-3f);
    EXPECT_NEAR(glm::length(hit.normal - c.normal), 0, 1e-3f);
    EXPECT_EQ(hit.rigidbody, nullptr) << "fixed walls have no body";
}

const float kFar = std::numeric_limits<float>::infinity();
INSTANTIATE_TEST_SUITE_P(
    Rays, RaycastTable,
    ::testing::Values(
        RayCase{"DefaultSkipsTriggerHitsLayer12", {0, 1, 0}, {0, 0, 1}, kFar, DefaultRaycastLayers, QueryTriggers::Ignore, "Wall12", 4.5f, {0, 0, -1}},
        RayCase{"WeaponMaskSkips12And16", {0, 1, 0}, {0, 0, 3}, kFar, kWeaponMask, QueryTriggers::Ignore, "Wall2", 10.5f, {0, 0, -1}},
        RayCase{"DefaultMaskSkipsLayer2", {0, 1, 9}, {0, 0, 1}, kFar, DefaultRaycastLayers, QueryTriggers::Ignore, "Wall0", 4.5f, {0, 0, -1}},
        RayCase{"AllLayersSeeLayer2", {0, 1, 9}, {0, 0, 1}, kFar, AllLayers, QueryTriggers::Ignore, "Wall2", 1.5f, {0, 0, -1}},
        RayCase{"TriggersWhenAsked", {0, 1, 0}, {0, 0, 1}, kFar, DefaultRaycastLayers, QueryTriggers::Collide, "Trigger", 1.5f, {0, 0, -1}},
        RayCase{"ShortRayMisses", {0, 1, 0}, {0, 0, 1}, 4.4f, DefaultRaycastLayers, QueryTriggers::Ignore, "", 0, {}},
        RayCase{"MaskWithoutAnyWall", {0, 1, 0}, {0, 0, 1}, kFar, 1 << 5, QueryTriggers::Ignore, "", 0, {}},
        RayCase{"DownOntoGround", {3, 5, -3}, {0, -1, 0}, 10, DefaultRaycastLayers, QueryTriggers::Ignore, "Ground", 5, {0, 1, 0}},
        RayCase{"StartingInsideAWallSkipsIt", {0, 1, 5}, {0, 0, 1}, kFar, AllLayers, QueryTriggers::Ignore, "Wall16", 2.5f, {0, 0, -1}},
        RayCase{"BackwardsIntoNothing", {0, 1, 0}, {0, 0, -1}, 15, DefaultRaycastLayers, QueryTriggers::Ignore, "", 0, {}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(QueryTest, ZeroDirectionOrLengthFindsNothing) {
    RaycastHit hit;
    EXPECT_FALSE(physics().Raycast({0, 1, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(physics().Raycast({0, 1, 0}, {0, 0, 1}, hit, 0));
    // The second argument is the radius, so this call covers a sphere of no size with a valid
    // direction.
    EXPECT_FALSE(physics().SphereCast({0, 1, 0}, 0, {0, 0, 1}, hit));
}

// The distance is how far the sphere's centre travels, while the point lies on the surface
// touched: the face at 4.5 less the radius 0.5 gives 4.0.
TEST_F(QueryTest, SphereCastStopsAtFirstTouchAndKeepsTheMask) {
    RaycastHit hit;
    ASSERT_TRUE(physics().SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(nameOf(hit), "Wall12");
    EXPECT_NEAR(hit.distance, 4.0f, 0.02f) << "the sphere's front touches the face at 4.5";
    EXPECT_NEAR(hit.point.z, 4.5f, 0.02f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);

    // The mask drops both nearer walls, leaving the face at 10.5, which the centre meets after
    // 10.5 - 0.5 = 10.
    ASSERT_TRUE(physics().SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, kFar, kWeaponMask));
    EXPECT_EQ(nameOf(hit), "Wall2");
    EXPECT_NEAR(hit.distance, 10.0f, 0.02f);

    EXPECT_FALSE(physics().SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, 3.9f)) << "out of reach";
    // The sphere spans z = 3.7 to 4.7 and so already overlaps the face at 4.5. Unlike a ray that
    // starts inside a wall, the cast reports this wall, at distance 0.
    ASSERT_TRUE(physics().SphereCast({0, 1, 4.2f}, 0.5f, {0, 0, 1}, hit, 1));
    EXPECT_EQ(nameOf(hit), "Wall12");
    EXPECT_EQ(hit.distance, 0) << "touching where it starts";

    // A thin pole beside the path: the ray passes it, the sphere does not.
    addBox(tw.world(), "Pole", {20.7f, 1, 3}, {0.2f, 4, 0.2f});
    // The pole's near side is at x = 20.6. The ray runs along x = 20, 0.6 away from it, while a
    // sphere of radius 0.7 reaches x = 20.7 and touches.
    EXPECT_FALSE(physics().Raycast({20, 1, 0}, {0, 0, 1}, hit, 6));
    ASSERT_TRUE(physics().SphereCast({20, 1, 0}, 0.7f, {0, 0, 1}, hit, 6));
    EXPECT_EQ(nameOf(hit), "Pole");
    ASSERT_TRUE(physics().SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, kFar, DefaultRaycastLayers, QueryTriggers::Collide));
    EXPECT_EQ(nameOf(hit), "Trigger");
}

// Sorting makes the comparison independent of the order in which the query lists its results.
// Duplicates are kept, so a collider listed twice fails the test.
std::vector<std::string> names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject().name);
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(QueryTest, OverlapSphereListsEveryTouchingColliderOnce) {
    using V = std::vector<std::string>;
    EXPECT_EQ(names(physics().OverlapSphere({0, 1, 5}, 0.8f)), V{"Wall12"});
    // The centre is 1 away from both the face at 5.5 and the one at 7.5. Its height of 2 keeps the
    // ground out of the radius of 1.2.
    EXPECT_EQ(names(physics().OverlapSphere({0, 2, 6.5f}, 1.2f)), (V{"Wall12", "Wall16"})) << "both faces within 1.2";
    EXPECT_EQ(names(physics().OverlapSphere({0, 2, 6.5f}, 1.2f, kWeaponMask)), V{});
    EXPECT_EQ(names(physics().OverlapSphere({0, 1, 2}, 0.3f)), V{}) << "the trigger alone, ignored";
    EXPECT_EQ(names(physics().OverlapSphere({0, 1, 2}, 0.3f, AllLayers, QueryTriggers::Collide)), V{"Trigger"});
    // The sphere reaches down to y = -0.1, just below the ground's top face.
    EXPECT_EQ(names(physics().OverlapSphere({0, 0.5f, 0}, 0.6f)), V{"Ground"});
    EXPECT_EQ(names(physics().OverlapSphere({0, 30, 0}, 2)), V{});
    // A sphere that crosses no face still counts as overlapping when it lies inside the solid.
    EXPECT_EQ(names(physics().OverlapSphere({5, -0.5f, 5}, 0.1f)), V{"Ground"}) << "wholly inside the ground";
    addBox(tw.world(), "Pebble", {15, 5, 15}, {0.2f, 0.2f, 0.2f});
    EXPECT_EQ(names(physics().OverlapSphere({15.5f, 5, 15}, 3)), V{"Pebble"}) << "wholly inside the sphere";
}

// Everything here stands at x = 30, past the ground's edge at x = 20, so the ground can't appear
// in the overlap list.
TEST_F(QueryTest, CollidersOfABodyAreReportedAsThemselves) {
    // A body with a collider on its own object and one on a child: each is found as itself.
    Rigidbody& body = addBodyBox(tw.world(), "Body", {30, 1, 0}, {1, 1, 1}, true);
    GameObject& arm = tw->createObject("Arm", &body.transform());
    arm.transform().setLocalPosition({0, 0, 2});
    arm.addComponent<SphereCollider>().radius = 0.5f;
    tw.frames(1, 0.02f);

    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({30, 1, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(nameOf(hit), "Body");
    EXPECT_EQ(hit.rigidbody, &body);
    ASSERT_TRUE(physics().Raycast({30, 5, 2}, {0, -1, 0}, hit));
    EXPECT_EQ(nameOf(hit), "Arm");
    EXPECT_EQ(hit.rigidbody, &body);
    // The ball's top is at y = 1.5, so the ray from y = 5 travels 3.5.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_EQ(names(physics().OverlapSphere({30, 1, 1}, 3)), (std::vector<std::string>{"Arm", "Body"}));
    // The body counts the collider on its child object as well as its own.
    EXPECT_EQ(body.colliders().size(), 2u);
}

TEST_F(QueryTest, QueriesSeeCollidersAddedAndRemovedSinceTheLastStep) {
    RaycastHit hit;
    // No frame runs between adding this wall and the first ray, nor between disabling it and the
    // second, so the queries themselves have to notice both changes.
    BoxCollider& late = addBox(tw.world(), "Late", {0, 1, 3.5f}, {4, 4, 1});
    ASSERT_TRUE(physics().Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(nameOf(hit), "Late");
    late.setEnabled(false);
    ASSERT_TRUE(physics().Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(nameOf(hit), "Wall12");
    // Unlike the changes above, the removal is followed by a frame before the next ray.
    tw->destroy(tw->find("Wall12")->transform().gameObject());
    tw.frames(1, 0.02f);
    ASSERT_TRUE(physics().Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(nameOf(hit), "Wall16") << "a removed wall no longer blocks";
}

// Moving a transform alone does not move the collider for queries. The near face at 4.5 stays
// there until the sync brings it to 3 - 0.5 = 2.5; the second move reaches the queries through an
// ordinary step, giving 3.5.
TEST_F(QueryTest, MovedGeometryIsQueriedWhereItWasUntilTheNextStepOrASync) {
    GameObject& wall = *tw->find("Wall12");
    wall.transform().setPosition({0, 1, 3});
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f) << "as placed at the last physics step";
    physics().syncTransforms();
    ASSERT_TRUE(physics().Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    wall.transform().setPosition({0, 1, 4});
    tw.frames(1, 0.02f);
    ASSERT_TRUE(physics().Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f) << "the step took the new place";
}

TEST_F(QueryTest, RaysSeeShapesChangedSinceTheyLastMetThem) {
    // Rays remember what they learnt of a shape; each change below must be seen by the next ray.
    GameObject& ball = tw->createObject("Ball");
    ball.transform().setPosition({-20, 1, 0});
    SphereCollider& sphere = ball.addComponent<SphereCollider>();
    Rigidbody& body = addBodyBox(tw.world(), "Body", {-30, 1, 0}, {1, 1, 1}, true);
    body.gameObject().getComponent<BoxCollider>()->setEnabled(false);
    GameObject& arm = tw->createObject("Arm", &body.transform());
    arm.addComponent<SphereCollider>().radius = 0.5f;
    tw.frames(1, 0.02f);
    // Returns -1 for a miss, which no hit distance can equal. The length of 5 ends the ray from x
    // = -33 at -28, well short of the ball at -20, so each start point tests one object.
    auto distanceAlongX = [&](float x, float z) {
        RaycastHit hit;
        return physics().Raycast({x, 1, z}, {1, 0, 0}, hit, 5, AllLayers) ? hit.distance : -1.0f;
    };
    // The ball keeps its default radius, which this distance shows to be 0.5: from -23 to its near
    // side at -20.5.
    EXPECT_NEAR(distanceAlongX(-23, 0), 2.5f, 1e-3f);
    EXPECT_NEAR(distanceAlongX(-33, 0), 2.5f, 1e-3f);

    // The near side moves to x = -21, so the ray from -23 now travels 2.
    sphere.radius = 1;
    tw.frames(1, 0.02f);
    EXPECT_NEAR(distanceAlongX(-23, 0), 2.0f, 1e-3f) << "a grown ball";
    EXPECT_NEAR(distanceAlongX(-33, 0), 2.5f, 1e-3f);

    arm.transform().setLocalPosition({0, 0, 0.3f});
    tw.frames(1, 0.02f);
    // The ray now passes 0.3 beside the ball's centre. Half its chord is the root of 0.5² - 0.3²,
    // which is 0.4, so it enters at 3 - 0.4 = 2.6.
    EXPECT_NEAR(distanceAlongX(-33, 0), 2.6f, 1e-3f) << "the arm moved a little on its body";
    EXPECT_NEAR(distanceAlongX(-33, 0.3f), 2.5f, 1e-3f);

    // Objects leave and others come: no ray may take one for another.
    tw->destroy(ball);
    tw.frames(1, 0.02f);
    EXPECT_EQ(distanceAlongX(-23, 0), -1);
    // The crate takes the place of the destroyed ball but has its face at x = -21.5. Values
    // remembered from the ball, with radius 1, would give 2.0 instead of 1.5.
    addBox(tw.world(), "Crate", {-20, 1, 0}, {3, 3, 3});
    tw.frames(1, 0.02f);
    EXPECT_NEAR(distanceAlongX(-23, 0), 1.5f, 1e-3f);
}

TEST_F(QueryTest, RaysFindMovingBodiesWhereTheyAreBetweenSteps) {
    // A fast crate flown by Bullet (its broadphase box lags a step) and a kinematic one moved by
    // code since the last step: rays see both where they are now.
    Rigidbody& flying = addBodyBox(tw.world(), "Flying", {-10, 3, -10}, {0.2f, 0.2f, 0.2f});
    flying.useGravity = false;
    Rigidbody& carried = addBodyBox(tw.world(), "Carried", {-14, 3, -10}, {0.2f, 0.2f, 0.2f}, true);
    tw.frames(1, 0.02f);
    flying.setVelocity({30, 0, 0});
    tw.frames(3, 0.02f);
    const Vec3 at = flying.transform().position();
    // Three steps at 30 units per second cover about 1.8, from x = -10 to about -8.2. The
    // assertion makes sure the crate has left its starting place far behind before the ray looks
    // for it.
    ASSERT_GT(at.x, -8.5f) << "it flew";
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast(at + Vec3(0, 5, 0), {0, -1, 0}, hit, 10, AllLayers));
    EXPECT_EQ(nameOf(hit), "Flying");
    // The ray starts 5 above the centre and the crate is 0.1 high above it, so the hit is at 4.9.
    EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);

    carried.transform().setPosition({-14, 3, -13});
    physics().syncTransforms();
    ASSERT_TRUE(physics().Raycast({-14, 8, -13}, {0, -1, 0}, hit, 10, AllLayers));
    EXPECT_EQ(nameOf(hit), "Carried");
    EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
    // The old place lies over the ground, so the ray runs 8 units down to y = 0. Hitting anything
    // sooner would mean a leftover of the carried box.
    ASSERT_TRUE(physics().Raycast({-14, 8, -10}, {0, -1, 0}, hit, 10, AllLayers));
    EXPECT_EQ(nameOf(hit), "Ground") << "nothing left where it was";
}

TEST_F(QueryTest, RaysThroughACrowdFindTheNearestAndNothingBesideAShape) {
    // A row of zombie-like kinematic capsules, made far to near, and a ball just off the ray whose
    // box the ray crosses first.
    for (int i = 4; i >= 0; --i) {
        // Neighbours are 0.7 apart and 1 wide, so they overlap. The rays come from both ends, so
        // neither the first nor the last one made is the right answer both times.
        GameObject& z = tw->createObject("Zombie" + std::to_string(i));
        z.transform().setPosition({30 + 0.7f * static_cast<float>(i), 0, 30});
        z.addComponent<CapsuleCollider>().center = {0, 1, 0};
        z.addComponent<Rigidbody>().isKinematic = true;
    }
    GameObject& ball = tw->createObject("Ball");
    // The ray at y = 1, z = 30 enters the ball's bounding box at x = 28.4 but passes about 0.64
    // from its centre, more than the radius of 0.5. Testing the box alone would report the ball
    // before Zombie0.
    ball.transform().setPosition({28.9f, 1.45f, 30.45f});
    ball.addComponent<SphereCollider>().radius = 0.5f;
    // A lone turned box well away from the rest, passed close by along a long ray.
    BoxCollider& lone = addBox(tw.world(), "Lone", {-39.2400665f, 3.97786593f, -74.2865295f}, {1.90592623f, 3.09331799f, 3.23025894f});
    lone.transform().setEulerAngles({0, 108.75811f, 0});
    tw.frames(1, 0.02f);

    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({28, 1, 30}, {1, 0, 0}, hit, 4));
    EXPECT_EQ(nameOf(hit), "Zombie0");
    EXPECT_NEAR(hit.distance, 1.5f, 0.01f);
    ASSERT_TRUE(physics().Raycast({34, 1, 30}, {-1, 0, 0}, hit, 4));
    EXPECT_EQ(nameOf(hit), "Zombie4");
    // Zombie4 stands at x = 32.8 with radius 0.5, so its near side is at 33.3, and 34 - 33.3 =
    // 0.7.
    EXPECT_NEAR(hit.distance, 0.7f, 0.01f);
    // A long probe straight down, along the capsules' axes, beside the middle of one.
    ASSERT_TRUE(physics().Raycast({31.5f, 500, 30.2f}, {0, -1, 0}, hit, 1000));
    // The ray is about 0.22 from the axis of Zombie2 at x = 31.4 but 0.63 from that of Zombie3 at
    // 32.1, outside the radius of 0.5.
    EXPECT_EQ(nameOf(hit), "Zombie2");

    // The ray starts inside the turned box's world-aligned bounds: it is 1.70 and 1.40 from the
    // centre in x and z, where the bounds reach about 1.84 and 1.42. It still misses the box
    // itself, so a test of the bounds alone would give a false hit.
    EXPECT_FALSE(physics().Raycast({-37.5410919f, 3.04125237f, -75.6875687f}, {0.163148344f, -0.0646964386f, 0.984478056f},
                                   hit, 100))
        << "hit " << nameOf(hit) << " at " << hit.distance;
}

} // namespace
} // namespace zf::test
