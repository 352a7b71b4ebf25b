// The listener: it stands on the player (else the main camera), and sources are heard where they
// are relative to its ears, in OpenAL's axes (x right, y up, -z ahead).
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ListenerPose.h"
#include "platform/render/Camera.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

using test::PrintTo;

// Tests the listener in three steps: the coordinate conversion in ListenerPose alone, then whom
// AudioSystem follows, then how voiceSettings combines a source with a pose. The conversion needs
// no world and is driven by a table of these rows. ListenerTest works in a live TestWorld, where
// listener() is refreshed by a frame, so a test that moves an object must step a frame before
// reading it.
struct Heard {
    const char* what;
    Vec3 listenerAt;
    float listenerYaw; ///< degrees about y
    Vec3 source;
    Vec3 heardAt;
};

class HeardPositionTest : public ::testing::TestWithParam<Heard> {};

TEST_P(HeardPositionTest, IsRelativeToTheEars) {
    const Heard& h = GetParam();
    const ListenerPose ears(h.listenerAt, quatFromEuler({0, h.listenerYaw, 0}));
    const Vec3 heard = ears.heardPosition(h.source);
    EXPECT_NEAR(heard.x, h.heardAt.x, 1e-4f);
    EXPECT_NEAR(heard.y, h.heardAt.y, 1e-4f);
    EXPECT_NEAR(heard.z, h.heardAt.z, 1e-4f);
}

// The world has +z ahead and OpenAL has -z, so the sign flips after position and turn are taken
// out. For the last row, (1, 0, -2) minus (1, 0, 1) is (0, 0, -3); facing the other way that is 3
// ahead, heard at z = -3.
INSTANTIATE_TEST_SUITE_P(Placement, HeardPositionTest, ::testing::Values(
    Heard{"AheadIsMinusZ", {0, 0, 0}, 0, {0, 0, 5}, {0, 0, -5}},
    Heard{"RightIsPlusX", {0, 0, 0}, 0, {3, 0, 0}, {3, 0, 0}},
    Heard{"AboveIsPlusY", {0, 0, 0}, 0, {0, 2, 0}, {0, 2, 0}},
    Heard{"FromWhereTheListenerStands", {10, 1, 10}, 0, {10, 1, 14}, {0, 0, -4}},
    Heard{"TurnedRightTheWorldsRightIsAhead", {0, 0, 0}, 90, {4, 0, 0}, {0, 0, -4}},
    Heard{"TurnedRightWhatWasAheadIsOnTheLeft", {0, 0, 0}, 90, {0, 0, 4}, {-4, 0, 0}},
    Heard{"TurnedAroundBehindIsAhead", {1, 0, 1}, 180, {1, 0, -2}, {0, 0, -3}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.what); });

class ListenerTest : public ::testing::Test {
protected:
    // The scene has to exist before objects are created in it. The member tw is already built when
    // this body runs.
    ListenerTest() { tw->createScene("Yard"); }
    GameObject& cameraAt(const Vec3& p) {
        GameObject& o = tw->createObject("Camera");
        o.tag = "MainCamera";
        o.addComponent<Camera>();
        o.transform().setPosition(p);
        return o;
    }
    TestWorld tw;
};

TEST_F(ListenerTest, FollowsThePlayerBeforeTheCamera) {
    AudioSystem& audio = tw->system<AudioSystem>();
    // Asks findListener directly because no frame has run yet; the later checks read the pose that
    // a frame has stored.
    EXPECT_EQ(audio.findListener().position(), Vec3(0, 0, 0)) << "nobody to listen: the origin";
    cameraAt({5, 5, 5});
    tw.frames(1);
    EXPECT_EQ(audio.listener().position(), Vec3(5, 5, 5)) << "the main camera listens";
    // The camera stays in the scene, so the next checks show that the player takes precedence and
    // not merely that it is found.
    GameObject& player = tw->createObject("Hero");
    player.tag = "Player";
    player.transform().setPosition({1, 2, 3});
    player.transform().setEulerAngles({0, 90, 0});
    tw.frames(1);
    EXPECT_EQ(audio.listener().position(), Vec3(1, 2, 3));
    // Turned 90 degrees, the player at (1, 2, 3) looks along +x, so a point at (2, 2, 3) is 1
    // ahead, which is z = -1.
    EXPECT_NEAR(audio.listener().heardPosition({2, 2, 3}).z, -1, 1e-4f) << "and faces where the player faces";
    player.transform().setPosition({7, 0, 0});
    tw.frames(1);
    EXPECT_EQ(audio.listener().position(), Vec3(7, 0, 0)) << "every frame";
}

TEST_F(ListenerTest, SpatialBlendDecidesWhetherASourceIsPlaced) {
    // An identity rotation at the origin: the source at (6, 0, 8) is heard at (6, 0, -8) with only
    // the z sign changed.
    const ListenerPose ears({0, 0, 0}, Quat(1, 0, 0, 0));
    GameObject& zombie = tw->createObject("Zombie");
    zombie.transform().setPosition({6, 0, 8});
    AudioSource& voice = zombie.addComponent<AudioSource>();
    voice.volume = 0.5f;
    voice.pitch = 1.2f;
    struct Row {
        float blend;
        Vec3 heardAt;
        float rolloff;
    };
    // Blend 0 puts the source at the ears with no fading over distance. Above 0 the full position
    // is used and the blend scales only the rolloff, so 0.5 is still heard from (6, 0, -8). The
    // row with 3 shows the blend being clamped to 1.
    for (const Row& row : {Row{0, {0, 0, 0}, 0}, Row{0.5f, {6, 0, -8}, 0.5f}, Row{1, {6, 0, -8}, 1}, Row{3, {6, 0, -8}, 1}}) {
        SCOPED_TRACE(row.blend);
        voice.spatialBlend = row.blend;
        const VoiceSettings s = AudioSystem::voiceSettings(voice, ears, 0.8f);
        EXPECT_NEAR(glm::length(s.position - row.heardAt), 0, 1e-4f);
        EXPECT_FLOAT_EQ(s.rolloff, row.rolloff);
        EXPECT_FLOAT_EQ(s.gain, 0.4f) << "volume times the one-shot's scale";
        EXPECT_FLOAT_EQ(s.pitch, 1.2f);
    }
}

} // namespace
} // namespace zf::test
