// The camera look: the view tilts with the look input's y within its limits, eases toward the
// aim by its smoothing factor, and stands still while its frozen condition holds.
#include <gtest/gtest.h>

#include "PlayerRig.h"
#include "support/CaseNames.h"

namespace zf::test {
namespace {

using test::PrintTo;

/// Degrees above the horizon the camera looks.
float elevation(const GameObject& camera) {
    // Rounding can push the y of a unit vector slightly past 1, where asin would give NaN.
    return glm::degrees(std::asin(std::clamp(camera.transform().forward().y, -1.0f, 1.0f)));
}

// The look is given per frame, so 30 frames of 1 ask for 30 degrees and 30 frames of 5 ask for
// 150, which the limits cut.
struct PitchCase {
    const char* name;
    float lookY;        ///< per frame, for 30 frames
    float minimum, maximum;
    float expected;     ///< degrees above the horizon once settled
};

class PitchTest : public ::testing::TestWithParam<PitchCase> {};

TEST_P(PitchTest, TiltsWithinItsLimits) {
    const PitchCase& c = GetParam();
    TestWorld tw;
    PlayerRig rig(tw);
    rig.look->minimumPitch = c.minimum;
    rig.look->maximumPitch = c.maximum;
    rig.controls.look = {0, c.lookY};
    tw.frames(30);
    rig.controls.look = {0, 0};
    // With the input back at zero, these frames let the smoothing catch up with the aim.
    tw.frames(60);
    EXPECT_NEAR(rig.look->pitch(), c.expected, 0.01f);
    // pitch() is what the component reports; this measures where the camera really points, so a
    // flipped sign would show.
    EXPECT_NEAR(elevation(*rig.camera), c.expected, 0.05f);
    EXPECT_NEAR(rig.player->transform().forward().y, 0, 1e-5f) << "the body never tilts";
}

// In the last row the minimum is 30 and the maximum -30. The view stops at 30, so swapped limits
// still work as the range between them.
INSTANTIATE_TEST_SUITE_P(Pitches, PitchTest, ::testing::Values(
    PitchCase{"Up", 1, -80, 80, 30},
    PitchCase{"Down", -1, -80, 80, -30},
    PitchCase{"StopsAtTheTop", 5, -80, 80, 80},
    PitchCase{"StopsAtTheBottom", -5, -80, 80, -80},
    PitchCase{"LimitsGivenTheWrongWayRound", 5, 30, -30, 30}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(CameraLookTest, SensitivityScalesTheTilt) {
    TestWorld tw;
    PlayerRig rig(tw);
    rig.look->sensitivity = 0.5f;
    rig.look->smoothing = 0;
    rig.controls.look = {0, 2};
    tw.frames(10);
    // 10 frames x 2 x 0.5 gives 10 degrees, with smoothing off so that nothing lags behind.
    EXPECT_NEAR(rig.look->pitch(), 10, 1e-3f);
}

TEST(CameraLookTest, SmoothingEasesTowardTheAim) {
    TestWorld tw;
    PlayerRig rig(tw);
    rig.look->smoothing = 10;
    // Feeds one frame's look, unlike controls.look, which stays until changed. The aim is 20
    // degrees and the first frame closes 10/60 of that, about 3.33.
    rig.input->feed({.look = {0, 20}});
    tw.frames(1);
    const float dt = 1.0f / 60;
    EXPECT_NEAR(rig.look->pitch(), 20 * 10 * dt, 1e-3f) << "one frame closes smoothing x frame time of the gap";
    tw.frames(60);
    EXPECT_NEAR(rig.look->pitch(), 20, 0.01f);

    rig.look->smoothing = 0;
    // The view stands at 20, so -20 brings it to 0 within the one frame.
    rig.input->feed({.look = {0, -20}});
    tw.frames(1);
    EXPECT_NEAR(rig.look->pitch(), 0, 1e-4f) << "no smoothing: at once";
}

TEST(CameraLookTest, FrozenViewIgnoresLookInput) {
    TestWorld tw;
    PlayerRig rig(tw);
    rig.controls.look = {0, 1};
    tw.frames(20);
    bool dead = true;
    // Captures by reference, so changing dead below freezes and releases the view without setting
    // the condition again.
    rig.look->frozenWhen = [&dead] { return dead; };
    const float pitch = rig.look->pitch();
    const Quat body = rig.player->transform().rotation();

    // Someone else (the death tip-over) may move the camera while the view is frozen.
    rig.camera->transform().setLocalEulerAngles({0, 0, 80});
    // The tilt must survive 30 frames of input; a look that still wrote its rotation while frozen
    // would wipe it out.
    const Quat tipped = rig.camera->transform().localRotation();
    rig.controls.look = {3, 3};
    tw.frames(30);
    EXPECT_FLOAT_EQ(rig.look->pitch(), pitch);
    EXPECT_NEAR(glm::dot(rig.camera->transform().localRotation(), tipped), 1, 1e-6f);
    EXPECT_NEAR(glm::dot(rig.player->transform().rotation(), body), 1, 1e-6f) << "the body does not turn either";

    dead = false;
    rig.controls.look = {0, -1};
    // Asks for 60 degrees down, while the check wants just over 30, which leaves room for easing.
    tw.frames(60);
    EXPECT_LT(rig.look->pitch(), pitch - 30) << "turns again from where it stood";
}

TEST(CameraLookTest, WithoutInputTheViewHolds) {
    TestWorld tw;
    GameObject& loose = tw->createObject("LooseCamera");
    // A negative x angle looks up, so -20 here is a pitch of +20.
    loose.transform().setLocalEulerAngles({-20, 0, 0}); // placed looking up
    // Added after the camera was turned, since the pitch is taken from the placed rotation;
    // starting from 0 would snap the view to the horizon.
    CameraLook& look = loose.addComponent<CameraLook>();
    tw.frames(30);
    EXPECT_NEAR(look.pitch(), 20, 1e-3f);
    EXPECT_NEAR(elevation(loose), 20, 0.05f);
}

} // namespace
} // namespace zf::test
