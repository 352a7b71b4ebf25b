// The movement controller: walking and running by the joystick along the body's facing, the
// running flag, jumps, the body's turn, and control switched off by the game.
#include <gtest/gtest.h>

#include "PlayerRig.h"
#include "support/CaseNames.h"

namespace zf::test {
namespace {

using test::PrintTo;

// One row of the pace table. The direction is a unit vector that gets multiplied by the pace's
// speed to give the expected travel, so a row of another length would shift the distance it asks
// for.
struct PaceCase {
    const char* name;
    float bodyYaw;      ///< degrees the body faces before moving
    Vec2 stick;
    bool runHeld;
    bool running;       ///< the running flag expected
    Vec3 direction;     ///< world direction of travel
};

class PaceTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(PaceTest, CoversItsSpeedInASecond) {
    const PaceCase& c = GetParam();
    TestWorld tw;
    PlayerRig rig(tw);
    rig.player->transform().setEulerAngles({0, c.bodyYaw, 0});
    rig.settle();
    // Measured after settling because the rig spawns the capsule 0.05 above its standing height.
    // Taken earlier, that drop would land in travelled.y and exceed its 0.02 tolerance.
    const Vec3 from = rig.player->transform().position();

    rig.controls.move = c.stick;
    rig.controls.runHeld = c.runHeld;
    // Sixty frames make one second, so the distance travelled compares directly with a speed per
    // second.
    tw.frames(60);

    // The expected flag picks the speed, not the run button, so a row with run held backwards must
    // cover the walking distance.
    const float speed = c.running ? rig.controller->runSpeed : rig.controller->walkSpeed;
    const Vec3 travelled = rig.player->transform().position() - from;
    // With the body at yaw 90 and the stick at {0, 1}, the expected direction is {1, 0, 0}: the
    // whole walk speed shows on x and nothing on z.
    EXPECT_NEAR(travelled.x, c.direction.x * speed, 0.1f);
    EXPECT_NEAR(travelled.z, c.direction.z * speed, 0.1f);
    EXPECT_NEAR(travelled.y, 0, 0.02f) << "stays on the floor";
    EXPECT_EQ(rig.controller->isRunning, c.running);
    EXPECT_TRUE(rig.controller->isGrounded());
    EXPECT_NEAR(rig.controller->horizontalSpeed(), speed, 0.05f);
}

// About 0.707 on both axes, which makes a vector of length 1. The stick {1, 1} has length 1.414,
// so a controller that did not limit it would travel some 41 percent too far and miss this.
const float kDiagonal = 1 / std::sqrt(2.0f);

INSTANTIATE_TEST_SUITE_P(Paces, PaceTest, ::testing::Values(
    PaceCase{"WalkForward", 0, {0, 1}, false, false, {0, 0, 1}},
    PaceCase{"RunForward", 0, {0, 1}, true, true, {0, 0, 1}},
    PaceCase{"RunHeldBackwardsWalks", 0, {0, -1}, true, false, {0, 0, -1}},
    PaceCase{"RunHeldSidewaysWalks", 0, {1, 0}, true, false, {1, 0, 0}},
    PaceCase{"DiagonalIsNoFaster", 0, {1, 1}, false, false, {kDiagonal, 0, kDiagonal}},
    PaceCase{"ForwardFollowsTheBody", 90, {0, 1}, false, false, {1, 0, 0}},
    PaceCase{"RunAlongTheTurnedBody", -90, {0, 1}, true, true, {-1, 0, 0}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(FirstPersonControllerTest, AJumpLeavesTheGroundOnceAndLands) {
    TestWorld tw;
    PlayerRig rig(tw);
    rig.settle();
    const float startY = rig.player->transform().position().y;

    rig.controls.jumpHeld = true; // held throughout: one jump, no hopping on landing
    float peak = startY;
    int takeOffs = 0;
    // Settling left the capsule on the floor, so the first airborne frame counts as a take-off.
    bool wasGrounded = true;
    for (int i = 0; i < 120; ++i) {
        tw.frames(1);
        peak = std::max(peak, rig.player->transform().position().y);
        // Counts the change from grounded to airborne, not airborne frames. A hop on landing while
        // jump is still held would bring the count to 2.
        if (wasGrounded && !rig.controller->isGrounded()) ++takeOffs;
        wasGrounded = rig.controller->isGrounded();
    }
    const float jump = rig.controller->jumpSpeed;
    const float gravity = 9.81f * rig.controller->gravityMultiplier;
    EXPECT_EQ(takeOffs, 1);
    // A body leaving the ground at speed v rises v² / 2g. At a jump speed of 5 and a multiplier of
    // 1 that is 25 / 19.62, about 1.27; the tolerance absorbs the peak falling between two frames.
    EXPECT_NEAR(peak - startY, jump * jump / (2 * gravity), 0.05f);
    EXPECT_TRUE(rig.controller->isGrounded());
    EXPECT_NEAR(rig.player->transform().position().y, startY, 0.02f);

    rig.controls.jumpHeld = false;
    // The controller has to see one frame with the button up, or the next hold would continue the
    // old press and not start a new one.
    tw.frames(1);
    rig.controls.jumpHeld = true;
    tw.frames(5);
    EXPECT_FALSE(rig.controller->isGrounded()) << "a fresh press jumps again";
}

TEST(FirstPersonControllerTest, AJumpInTheAirDoesNothing) {
    TestWorld tw;
    PlayerRig rig(tw);
    // Two units above standing height, and no settling first, since that would use up part of the
    // fall.
    rig.player->transform().setPosition({0, 3, 0});
    rig.controls.jumpHeld = true; // pressed while falling
    float lowest = 10;
    float previousY = 3;
    // Ends at the landing or after 40 frames; the grounded check below tells the two apart.
    for (int i = 0; i < 40 && !rig.controller->isGrounded(); ++i) {
        tw.frames(1);
        const float y = rig.player->transform().position().y;
        EXPECT_LE(y, previousY + 1e-4f) << "never rises while falling, frame " << i;
        previousY = y;
        lowest = std::min(lowest, y);
    }
    EXPECT_TRUE(rig.controller->isGrounded());
    // The lowest height also shows that the fall did not carry the capsule into the floor.
    EXPECT_NEAR(lowest, PlayerRig::kStandingY, 0.05f);
}

TEST(FirstPersonControllerTest, LookInputTurnsTheBodyAboutTheVertical) {
    TestWorld tw;
    PlayerRig rig(tw);
    rig.settle();
    // Look is given in degrees per frame: 1.5 over 40 frames is 60. The forward vector then
    // becomes (sin 60, 0, cos 60), about (0.866, 0, 0.5).
    rig.controls.look = {1.5f, 0};
    tw.frames(40); // 60 degrees to the right
    const Vec3 facing = rig.player->transform().forward();
    EXPECT_NEAR(facing.x, std::sin(glm::radians(60.0f)), 1e-3f);
    EXPECT_NEAR(facing.z, std::cos(glm::radians(60.0f)), 1e-3f);
    EXPECT_NEAR(facing.y, 0, 1e-4f) << "no tilt of the body";
    EXPECT_NEAR(rig.camera->transform().forward().x, facing.x, 1e-3f) << "the camera turns with it";

    // Minus 3 over 20 frames is minus 60, which cancels the first turn exactly.
    rig.controls.look = {-3, 0};
    tw.frames(20);
    EXPECT_NEAR(rig.player->transform().forward().z, 1, 1e-3f) << "and back";
}

// One way of stopping a running player. A plain function pointer is enough because the table's
// lambdas capture nothing.
struct HaltCase {
    const char* name;
    void (*halt)(PlayerRig&, TestWorld&);
};

class HaltTest : public ::testing::TestWithParam<HaltCase> {};

TEST_P(HaltTest, NothingMovesOrTurns) {
    TestWorld tw;
    PlayerRig rig(tw);
    rig.settle();
    rig.controls.move = {0, 1};
    rig.controls.runHeld = true;
    tw.frames(10);
    // Without a player already running, the stillness checked below would prove nothing about the
    // halt.
    ASSERT_TRUE(rig.controller->isRunning);

    GetParam().halt(rig, tw);
    // Taken between the halt and the next frame, so a single frame of coasting would already show.
    const Vec3 position = rig.player->transform().position();
    const Quat rotation = rig.player->transform().rotation();
    rig.controls.jumpHeld = true;
    rig.controls.look = {2, 0};
    tw.frames(60);
    EXPECT_NEAR(glm::distance(rig.player->transform().position(), position), 0, 1e-4f);
    // The dot product of two unit quaternions is 1 when they hold the same rotation.
    EXPECT_NEAR(glm::dot(rig.player->transform().rotation(), rotation), 1, 1e-6f);
    // Stick and run button are still held here, so the flag and the velocity have to be cleared by
    // the halt itself.
    EXPECT_FALSE(rig.controller->isRunning);
    EXPECT_EQ(rig.controller->velocity(), Vec3(0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Halts, HaltTest, ::testing::Values(
    HaltCase{"ControlSwitchedOff", [](PlayerRig& r, TestWorld&) { r.controller->controlEnabled = false; }},
    HaltCase{"ComponentDisabled", [](PlayerRig& r, TestWorld&) { r.controller->setEnabled(false); }},
    HaltCase{"GamePaused", [](PlayerRig&, TestWorld& tw) { tw->clock().setTimeScale(0); }}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(FirstPersonControllerTest, ControlSwitchedBackOnMovesAgain) {
    TestWorld tw;
    PlayerRig rig(tw);
    rig.settle();
    rig.controller->controlEnabled = false;
    rig.controls.move = {0, 1};
    tw.frames(30);
    rig.controller->controlEnabled = true;
    // The stick was already held during the 30 disabled frames. Starting the measure here leaves
    // half a second of walking, hence half the walk speed below.
    const Vec3 from = rig.player->transform().position();
    tw.frames(30);
    EXPECT_NEAR(levelDistance(rig.player->transform().position(), from), rig.controller->walkSpeed / 2, 0.1f);
}

TEST(FirstPersonControllerTest, MissingPartsLeaveThePlayerStill) {
    TestWorld tw;
    GameObject& bare = tw->createObject("Bare");
    FirstPersonController& controller = bare.addComponent<FirstPersonController>();
    tw.frames(30);
    // The world has no floor yet, so a fall would show here as well as a walk.
    EXPECT_EQ(bare.transform().position(), Vec3(0, 0, 0)) << "no character controller";
    EXPECT_FALSE(controller.isGrounded());

    // A capsule with no input component in the scene stands still on its floor.
    PlayerRig rig(tw);
    // The rig is built just for its floor. Its player pointers must not be used after this.
    tw->destroy(*rig.player); // the floor stays
    tw.frames(1);
    GameObject& loner = tw->createObject("Loner");
    loner.transform().setPosition({5, PlayerRig::kStandingY + 0.05f, 5});
    loner.addComponent<CharacterController>();
    FirstPersonController& lonely = loner.addComponent<FirstPersonController>();
    tw.frames(30);
    EXPECT_TRUE(lonely.isGrounded());
    EXPECT_NEAR(levelDistance(loner.transform().position(), {5, 0, 5}), 0, 1e-4f);
}

} // namespace
} // namespace zf::test
