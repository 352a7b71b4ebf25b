// The player's capsule: sliding along walls, steps, falling and landing, the layer matrix.
#include <gtest/gtest.h>

#include "PhysicsProbe.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

using test::PrintTo;

/// Ground with its top at y = 0 and a capsule of radius 0.5 and height 2 whose object stands at
/// its feet (center 0, 1, 0).
class CharacterControllerTest : public ::testing::Test {
protected:
    // Box sizes here are full sizes, so a ground 1 high with its centre at -0.5 has its top at 0.
    // The centre offset equals half the capsule's height, which puts the object's position at the
    // feet. Layer 8 is the one the layer test switches off.
    void SetUp() override {
        addBox(tw.world(), "Ground", {0, -0.5f, 0}, {60, 1, 60});
        GameObject& player = tw->createObject("Player");
        player.tag = "Player";
        player.layer = 8;
        controller = &player.addComponent<CharacterController>();
        controller->center = {0, 1, 0};
        settle();
    }
    /// Walks with the given horizontal speed for a number of 0.02 s steps, under gravity.
    void walk(const Vec3& speed, int steps) {
        // Each move is followed by one frame of the same length, so 50 steps are one second of
        // walking and distance is speed times steps times 0.02.
        for (int i = 0; i < steps; ++i) {
            controller->SimpleMove(speed);
            tw.frames(1, 0.02f);
        }
    }
    // Gravity acts during these steps, so tests start with the capsule resting on the ground and
    // isGrounded already true.
    void settle() { walk({0, 0, 0}, 10); }
    Vec3 feet() const { return controller->transform().position(); }

    TestWorld tw;
    CharacterController* controller = nullptr;
};

TEST_F(CharacterControllerTest, StandsOnTheGround) {
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(feet().y, 0, controller->skinWidth * 2);
    walk({0, 0, 0}, 50);
    EXPECT_TRUE(controller->isGrounded()) << "stays grounded while standing still";
    EXPECT_NEAR(feet().y, 0, controller->skinWidth * 2);
}

TEST_F(CharacterControllerTest, WalkingIntoAWallAtAnAngleSlidesAlongIt) {
    addBox(tw.world(), "Wall", {0, 2, 5}, {40, 4, 1}); // face at z = 4.5
    // Three seconds at 3 units per second on each axis would lead to z = 9 without the wall. The
    // capsule meets it near z = 4; if it stuck there, x would stop near 4 as well, so x above 6
    // proves the slide.
    walk(Vec3(3, 0, 3), 150);                           // 45 degrees into the wall
    EXPECT_NEAR(feet().z, 4.5f - 0.5f, 0.05f) << "stopped at the wall, a skin away";
    EXPECT_GT(feet().x, 6.0f) << "kept sliding along it";
    EXPECT_TRUE(controller->collisionFlags() & CollisionSides);
    EXPECT_NEAR(controller->velocity().z, 0, 0.05f);
    EXPECT_NEAR(controller->velocity().x, 3, 0.1f) << "the blocked share of the motion is dropped";
    EXPECT_TRUE(controller->isGrounded());
}

struct StepCase {
    const char* name;
    float height;
    bool climbs;
};
class Steps : public CharacterControllerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, ClimbsOnlyUpToTheStepOffset) {
    const StepCase& c = GetParam();
    // The centre is at half the height, so the step stands on the ground whatever the case's
    // height.
    addBox(tw.world(), "Step", {0, c.height / 2, 3}, {10, c.height, 2}); // from z = 2 to 4
    walk({0, 0, 2}, 75);                                                 // 3 units of walking
    if (c.climbs) {
        EXPECT_NEAR(feet().y, c.height, 0.05f) << "stands on the step";
        EXPECT_GT(feet().z, 2.5f);
        EXPECT_TRUE(controller->isGrounded());
    } else {
        EXPECT_NEAR(feet().y, 0, 0.05f);
        // The front face is at z = 2 and the capsule's radius is 0.5, so a blocked walk ends at
        // 1.5.
        EXPECT_NEAR(feet().z, 2 - 0.5f, 0.05f) << "held at the step's face";
    }
}

// The fixture leaves the step offset at its default. The heights close in on it from both sides:
// 0.28 must be climbed and 0.6 must not.
INSTANTIATE_TEST_SUITE_P(Heights, Steps,
                         ::testing::Values(StepCase{"Low", 0.2f, true}, StepCase{"AtTheLimit", 0.28f, true},
                                           StepCase{"Tall", 0.6f, false}, StepCase{"Wall", 2.5f, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct SlopeCase {
    const char* name;
    float degrees;
    bool climbs;
};
class Slopes : public CharacterControllerTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(Slopes, WalksUpSlopesUpToTheSlopeLimit) {
    // A long slab tilted up along +z; its top face leaves the ground near z = 2.
    const float a = glm::radians(GetParam().degrees);
    BoxCollider& ramp = addBox(tw.world(), "Ramp", {0, 0, 0}, {10, 1, 30});
    ramp.transform().setRotation(angleAxis(-GetParam().degrees, kRight));
    // The top face lies 0.5 / cos(a) above the slab's middle line, measured vertically, so the
    // slab is lowered by that much. It is then moved half its length, 15, up the slope. The top
    // face thus starts at y = 0, z = 2 and follows y = tan(a) * (z - 2), the formula checked
    // below.
    ramp.transform().setPosition(Vec3(0, -0.5f / std::cos(a), 2) + Vec3(0, std::sin(a), std::cos(a)) * 15.0f);
    // Six units of walking: two to the foot of the ramp and up to four on it. At 20 degrees that
    // is a height of about 1.45, enough to pass the check for 1.
    walk({0, 0, 2}, 150);
    if (GetParam().climbs) {
        EXPECT_GT(feet().y, 1.0f) << "walked up the ramp";
        EXPECT_NEAR(feet().y, std::tan(a) * (feet().z - 2), 0.25f) << "on its surface";
    } else {
        EXPECT_LT(feet().y, 0.35f) << "no higher than a step";
        EXPECT_LT(feet().z, 2.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, Slopes,
                         ::testing::Values(SlopeCase{"Gentle", 20, true}, SlopeCase{"Steep", 60, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(CharacterControllerTest, FallsAndLands) {
    controller->transform().setPosition({10, 4, 10});
    // Without this the fall could start with speed left over from standing, and its duration would
    // not match the formula below.
    controller->verticalSpeed = 0;
    // The grounded state comes from the last move, so one step in the air is needed before it can
    // turn false.
    walk({0, 0, 0}, 1);
    EXPECT_FALSE(controller->isGrounded());
    int steps = 0;
    // The limit of 200 steps, four seconds, ends the test if the capsule never lands.
    while (!controller->isGrounded() && steps < 200) {
        walk({0, 0, 0}, 1);
        ++steps;
    }
    // sqrt(8 / 9.81) is about 0.90 s, or 45 steps. The tolerance of 0.1 s is five steps, which
    // covers the first step left out of the count.
    EXPECT_NEAR(static_cast<float>(steps) * 0.02f, std::sqrt(2 * 4 / 9.81f), 0.1f) << "about the time of a 4 unit fall";
    EXPECT_NEAR(feet().y, 0, 0.05f);
    EXPECT_EQ(controller->verticalSpeed, 0);
}

TEST_F(CharacterControllerTest, JumpHitsTheCeilingAndComesDown) {
    addBox(tw.world(), "Ceiling", {0, 3, 0}, {10, 0.5f, 10}); // underside at 2.75
    // With nothing above, a speed of 8 would lift the capsule about 3.3 units. The head starts at
    // 2 and the underside is at 2.75, so only 0.75 is free.
    controller->verticalSpeed = 8;
    bool bumped = false;
    for (int i = 0; i < 100; ++i) {
        // Calls SimpleMove directly, not through walk, because the flags it returns are needed.
        // The contact may last a single step, so it is accumulated over the loop.
        bumped |= (controller->SimpleMove({0, 0, 0}) & CollisionAbove) != 0;
        tw.frames(1, 0.02f);
        EXPECT_LT(feet().y, 0.75f + 0.01f) << "the head never enters the ceiling";
    }
    EXPECT_TRUE(bumped);
    EXPECT_TRUE(controller->isGrounded());
}

TEST_F(CharacterControllerTest, LayersThatDoNotCollideLetItThrough) {
    BoxCollider& fence = addBox(tw.world(), "Fence", {0, 1, 3}, {10, 2, 0.5f}, 9);
    tw->system<PhysicsWorld>().setLayerCollision(8, 9, false);
    // 100 steps at 3 units per second are 6 units, straight through the fence, which covers z from
    // 2.75 to 3.25.
    walk({0, 0, 3}, 100);
    EXPECT_NEAR(feet().z, 6, 0.01f) << "walked through the fence";
    tw->system<PhysicsWorld>().setLayerCollision(8, 9, true);
    walk({0, 0, -3}, 100);
    // Coming back from the far side, the capsule stops one radius from the fence's far face, at z
    // = 3.75.
    EXPECT_NEAR(feet().z, 3.25f + 0.5f, 0.05f) << "the fence stops it again";
    fence.isTrigger = true;
    // Three units from z = 3.75 end near 0.75, which is past the fence and below 2.
    walk({0, 0, -3}, 50);
    EXPECT_LT(feet().z, 2) << "trigger volumes never block";
}

TEST_F(CharacterControllerTest, DynamicBodiesBumpIntoTheCapsule) {
    Rigidbody& ball = addBodyBox(tw.world(), "Crate", {0, 4, 0}, {0.5f, 0.5f, 0.5f});
    // In 1.2 s the crate would have fallen all the way to the ground if the capsule, whose top is
    // at y = 2, had not stopped it.
    tw.frames(60, 0.02f);
    EXPECT_GT(ball.transform().position().y, 1.9f) << "landed on the player's head, not through it";
    RaycastHit hit;
    ASSERT_TRUE(tw->system<PhysicsWorld>().Raycast({0, 1, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, controller) << "rays hit the player";
    EXPECT_EQ(hit.collider->tag(), "Player");
}

} // namespace
} // namespace zf::test
