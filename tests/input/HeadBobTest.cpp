// The head bob: the camera sways while walking and running, larger at a run, and settles back
// at its rest position when the player stands or leaves the ground.
#include <gtest/gtest.h>

#include "PlayerRig.h"
#include "support/CaseNames.h"

namespace zf::test {
namespace {

using test::PrintTo;

struct BobCase {
    const char* name;
    bool run;
};

class BobPaceTest : public ::testing::TestWithParam<BobCase> {};

TEST_P(BobPaceTest, SwaysWithinTheAmplitudeOfThePace) {
    TestWorld tw;
    PlayerRig rig(tw);
    rig.settle();
    const HeadBobSettings& s = rig.bob->settings;
    const float scale = GetParam().run ? s.runAmplitudeScale : 1;

    rig.controls.move = {0, 1};
    rig.controls.runHeld = GetParam().run;
    tw.frames(60); // fully faded in
    // The extremes are kept per axis, so the highest x and the highest y may come from different
    // frames. Starting from zero is right because that is the offset at rest.
    Vec3 high{0, 0, 0}, low{0, 0, 0};
    for (int i = 0; i < 120; ++i) {
        tw.frames(1);
        const Vec3 o = rig.bob->offset();
        high = glm::max(high, o);
        low = glm::min(low, o);
    }
    // The limit scales with the pace but the tolerance does not: it is 5 percent of the walking
    // amplitude in both cases.
    EXPECT_NEAR(high.y, s.amplitude * scale, s.amplitude * 0.05f);
    EXPECT_NEAR(low.y, -s.amplitude * scale, s.amplitude * 0.05f);
    EXPECT_NEAR(high.x, s.sideAmplitude * scale, s.sideAmplitude * 0.05f);
    EXPECT_NEAR(high.z, 0, 1e-5f) << "never forward or back";
}

INSTANTIATE_TEST_SUITE_P(Paces, BobPaceTest, ::testing::Values(BobCase{"Walk", false}, BobCase{"Run", true}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(HeadBobTest, RestsWhileStandingAndSettlesAfterAWalk) {
    TestWorld tw;
    PlayerRig rig(tw);
    for (int i = 0; i < 60; ++i) {
        tw.frames(1);
        // Compared exactly and from the spawn on, so the small drop onto the floor must not stir
        // the camera either.
        ASSERT_EQ(rig.bob->offset(), Vec3(0, 0, 0)) << "standing, frame " << i;
    }
    rig.controls.move = {0, 1};
    tw.frames(47); // stop somewhere mid-sway
    // Makes sure the stop does not fall where the sway passes through zero, which would leave
    // nothing to settle.
    ASSERT_GT(glm::length(rig.bob->offset()), 1e-3f);
    rig.controls.move = {0, 0};
    tw.frames(30);
    EXPECT_NEAR(glm::length(rig.bob->offset()), 0, 1e-6f);
    EXPECT_EQ(rig.camera->transform().localPosition(), rig.bob->restPosition());
}

TEST(HeadBobTest, NoBobInTheAir) {
    TestWorld tw;
    PlayerRig rig(tw);
    // At 10 per second a full bob fades in 0.1 s, or 6 frames, which is the allowance in the loop
    // below.
    rig.bob->settings.returnSpeed = 10;
    rig.settle();
    rig.controls.move = {0, 1};
    tw.frames(45);
    rig.controls.jumpHeld = true;
    int airFrames = 0;
    for (int i = 0; i < 60; ++i) {
        tw.frames(1);
        // Skips the frames before take-off and after landing, where bobbing is allowed.
        if (rig.controller->isGrounded()) continue;
        // A tenth of a second to fade out, then none until landing.
        if (++airFrames > 6) {
            EXPECT_NEAR(glm::length(rig.bob->offset()), 0, 1e-6f) << "air frame " << airFrames;
        }
    }
    // At least 21 air frames mean the check above ran 15 times or more.
    EXPECT_GT(airFrames, 20);
}

TEST(HeadBobTest, PressingIntoAWallDoesNotBob) {
    TestWorld tw;
    PlayerRig rig(tw);
    rig.addWall({0, 1, 2}, {10, 2, 0.5f});
    rig.settle();
    rig.controls.move = {0, 1};
    tw.frames(120); // reached the wall long ago
    // The stick is still held forward, so the bob has to follow the real speed and not the input.
    EXPECT_NEAR(rig.controller->horizontalSpeed(), 0, 0.05f);
    EXPECT_NEAR(glm::length(rig.bob->offset()), 0, 1e-6f);
}

TEST(HeadBobTest, WithoutAControllerTheCameraStaysAtRest) {
    TestWorld tw;
    GameObject& camera = tw->createObject("Camera");
    // Placed before the head bob is added, so this is the position it has to take as its rest.
    camera.transform().setLocalPosition({0, 1.6f, 0});
    HeadBob& bob = camera.addComponent<HeadBob>();
    tw.frames(30);
    EXPECT_EQ(camera.transform().localPosition(), Vec3(0, 1.6f, 0));
    EXPECT_EQ(bob.restPosition(), Vec3(0, 1.6f, 0));
}

} // namespace
} // namespace zf::test
