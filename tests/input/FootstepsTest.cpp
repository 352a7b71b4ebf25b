// Footsteps: one random clip of the list per stride covered on the ground, quicker steps at a
// run, a landing sound, and silence while standing, in the air or pressed against a wall.
#include <gtest/gtest.h>

#include "PlayerRig.h"
#include "support/CaseNames.h"

namespace zf::test {
namespace {

using test::PrintTo;

/// Every sound the player's source started, frame by frame.
struct Heard {
    // Grows in step with times: entry i of both lists describes the same sound.
    std::vector<std::string> clips;
    std::vector<double> times;
};

// Advances the world itself, one frame at a time, and compares the play count before and after. A
// frame that started several sounds would give one entry, the last clip played. Sounds from before
// the call are not included.
Heard listen(TestWorld& tw, PlayerRig& rig, int frames) {
    Heard heard;
    for (int i = 0; i < frames; ++i) {
        const int before = rig.audio->playCount();
        tw.frames(1);
        if (rig.audio->playCount() > before) {
            heard.clips.push_back(rig.audio->lastPlayed());
            heard.times.push_back(tw->clock().time());
        }
    }
    return heard;
}

struct StrideCase {
    const char* name;
    bool run;
};

class StrideTest : public ::testing::TestWithParam<StrideCase> {};

TEST_P(StrideTest, OneClipPerStride) {
    TestWorld tw;
    PlayerRig rig(tw);
    rig.settle();
    const Vec3 from = rig.player->transform().position();
    rig.controls.move = {0, 1};
    rig.controls.runHeld = GetParam().run;
    const Heard heard = listen(tw, rig, 180);

    const FootstepSettings& s = rig.footsteps->settings;
    const float stride = GetParam().run ? s.runStrideLength : s.strideLength;
    // The distance really covered is used, not speed times time, so the expected count follows the
    // player's movement.
    const float covered = levelDistance(rig.player->transform().position(), from);
    // The stride under way at the end has not sounded yet, hence the margin of one. Covering 7
    // with a stride of 2 gives 3.5, which 3 or 4 clips satisfy.
    EXPECT_NEAR(static_cast<float>(heard.clips.size()), covered / stride, 1.0f);
    for (size_t i = 0; i < heard.clips.size(); ++i) {
        EXPECT_NE(std::find(s.clips.begin(), s.clips.end(), heard.clips[i]), s.clips.end()) << heard.clips[i];
        if (i > 0) {
            EXPECT_NE(heard.clips[i], heard.clips[i - 1]) << "the same clip twice in a row";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paces, StrideTest, ::testing::Values(StrideCase{"Walk", false}, StrideCase{"Run", true}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(FootstepsTest, RunningStepsComeQuickerThanWalkingSteps) {
    // Both paces get a world of their own, so neither the clock nor a half-finished stride carries
    // over.
    auto interval = [](bool run) {
        TestWorld tw;
        PlayerRig rig(tw);
        rig.settle();
        rig.controls.move = {0, 1};
        rig.controls.runHeld = run;
        const Heard heard = listen(tw, rig, 240);
        EXPECT_GE(heard.times.size(), 3u);
        // The check above does not leave the lambda when it fails. With fewer than two times there
        // is no gap to average, and an empty list has no front or back.
        if (heard.times.size() < 2) return 0.0;
        // The mean gap is the span divided by the number of gaps: steps at 0.5, 1.0 and 1.5 give
        // 1.0 / 2 = 0.5.
        return (heard.times.back() - heard.times.front()) / static_cast<double>(heard.times.size() - 1);
    };
    const double walking = interval(false);
    const double running = interval(true);
    // Rules out the 0 returned for too few steps, which would otherwise pass as quicker than
    // walking.
    EXPECT_GT(running, 0);
    EXPECT_LT(running, walking);
}

TEST(FootstepsTest, SilentWhileStanding) {
    TestWorld tw;
    PlayerRig rig(tw);
    rig.controls.look = {2, 1}; // looking around is no step
    // Listening begins at the spawn without settling, so the small drop onto the floor must stay
    // silent too.
    EXPECT_TRUE(listen(tw, rig, 180).clips.empty());
}

TEST(FootstepsTest, NoStepsInTheAirAndOneLandingSound) {
    TestWorld tw;
    PlayerRig rig(tw);
    rig.settle();
    rig.controls.move = {0, 1};
    tw.frames(20); // most of a stride, not yet a step
    // A step before the jump would upset the total of one sound expected after the landing.
    ASSERT_EQ(rig.audio->playCount(), 0);
    rig.controls.jumpHeld = true;
    tw.frames(1); // takes off
    ASSERT_FALSE(rig.controller->isGrounded());
    std::vector<std::string> inTheAir;
    // The clock limit ends the loop if the player never lands.
    while (!rig.controller->isGrounded() && tw->clock().time() < 2) {
        const int before = rig.audio->playCount();
        tw.frames(1);
        // The landing clip starts in a frame that ends grounded, so it is left out here and
        // checked by the total below.
        if (rig.audio->playCount() > before && !rig.controller->isGrounded()) inTheAir.push_back(rig.audio->lastPlayed());
    }
    // The message is built only when the check fails, and then the list has a front element.
    EXPECT_TRUE(inTheAir.empty()) << inTheAir.front();
    EXPECT_EQ(rig.audio->playCount(), 1);
    EXPECT_EQ(rig.audio->lastPlayed(), "Land");

    rig.controls.jumpHeld = false;
    // If the distance walked before the jump were kept, a step would sound within these frames.
    const Heard after = listen(tw, rig, 12); // less than a stride on, more than the rest of the last one
    EXPECT_TRUE(after.clips.empty()) << "the landing counts as the step";
}

TEST(FootstepsTest, AShortDropIsNoLanding) {
    TestWorld tw;
    PlayerRig rig(tw);
    // The top lies at 0.25 + 0.25 = 0.5 and the edge ahead at z = 2, so walking forward from the
    // origin leads off it.
    rig.addWall({0, 0.25f, 0}, {4, 0.5f, 4}); // a half-metre platform under the player
    rig.player->transform().setPosition({0, PlayerRig::kStandingY + 0.55f, 0});
    rig.footsteps->settings.clips.clear(); // only a landing could sound
    rig.footsteps->settings.minimumAirTime = 0.3f; // the drop takes about 0.23 s
    rig.settle();
    rig.controls.move = {0, 1};
    bool fell = false;
    for (int i = 0; i < 60; ++i) {
        tw.frames(1);
        fell = fell || !rig.controller->isGrounded();
    }
    // Without a real drop the silence checked next would say nothing.
    EXPECT_TRUE(fell);
    EXPECT_EQ(rig.audio->playCount(), 0);
    EXPECT_NEAR(rig.player->transform().position().y, PlayerRig::kStandingY, 0.05f) << "down on the floor";
}

TEST(FootstepsTest, PressingIntoAWallMakesNoSteps) {
    TestWorld tw;
    PlayerRig rig(tw);
    // The near face is at z = 2 - 0.25 = 1.75, straight ahead of the player.
    rig.addWall({0, 1, 2}, {10, 2, 0.5f});
    rig.settle();
    rig.controls.move = {0, 1};
    tw.frames(60); // at the wall
    // Steps made on the way to the wall do not count, since listening starts here.
    EXPECT_TRUE(listen(tw, rig, 120).clips.empty());
}

// One way of breaking the sound setup, applied before the first frame.
struct SilentCase {
    const char* name;
    void (*spoil)(PlayerRig&);
};

class SilentSetupTest : public ::testing::TestWithParam<SilentCase> {};

TEST_P(SilentSetupTest, WalksAndJumpsWithoutASound) {
    TestWorld tw;
    PlayerRig rig(tw);
    GetParam().spoil(rig);
    rig.controls.move = {0, 1};
    tw.frames(60);
    rig.controls.jumpHeld = true;
    tw.frames(60);
    EXPECT_EQ(rig.audio->playCount(), 0);
    EXPECT_GT(levelDistance(rig.player->transform().position(), {0, 0, 0}), 4) << "the walk went on";
}

INSTANTIATE_TEST_SUITE_P(Setups, SilentSetupTest, ::testing::Values(
    SilentCase{"NoClips", [](PlayerRig& r) { r.footsteps->settings = {}; }},
    SilentCase{"ZeroStride", [](PlayerRig& r) {
        r.footsteps->settings.strideLength = 0;
        // The landing sound does not depend on the stride, so the jump would still play it.
        r.footsteps->settings.landingClip.clear();
    }},
    SilentCase{"FeetWithoutASource", [](PlayerRig& r) {
        // The rig's own footsteps would go on sounding. What remains is a child object without a
        // source, and the count watched is that of its parent's source, which it must not borrow.
        r.footsteps->setEnabled(false);
        GameObject& feet = r.player->world().createObject("Feet", &r.player->transform());
        feet.addComponent<Footsteps>().settings = r.footsteps->settings;
    }}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace zf::test
