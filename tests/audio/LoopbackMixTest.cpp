// The OpenAL back end mixed through a loopback device (no sound card needed, rendered on demand):
// a 3-D source is heard from its side and fainter far away, a 2-D one in the middle, a stopped one not at all.
#include <gtest/gtest.h>

#include <vector>

#include "SignalMeasure.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioReverbZone.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

// Plays sources through AudioSystem and measures the loudness that reaches each ear. SetUp puts a
// player at the origin as listener and swaps in a loopback device, and listen() steps one frame so
// the system can update its voices, then renders and measures the mix. Sound advances only as it
// is rendered, a tenth of a second for each listen(), so tests call it again to let a sound end or
// settle. Where no loopback device can be opened, the tests are skipped.
constexpr int kRate = 44100;

struct Channels {
    float left = 0, right = 0;
};

class LoopbackMixTest : public ::testing::Test {
protected:
    void SetUp() override {
        tw->createScene("Range");
        GameObject& player = tw->createObject("Player");
        player.tag = "Player";
        audio = &tw->system<AudioSystem>();
        audio->useDevice(AudioDevice::openLoopback(kRate));
        // Skipping in SetUp keeps the test body from running, so the tests can count on a loopback
        // device.
        if (audio->device().kind() != AudioDevice::Kind::Loopback)
            GTEST_SKIP() << "this OpenAL library cannot mix on a loopback device";
    }
    // Sources loop unless a test clears the flag, so a started sound is still there however many
    // times listen() is called.
    AudioSource& sourceAt(const Vec3& p, float spatialBlend, const char* clip = "flame_loop") {
        GameObject& o = tw->createObject("Speaker");
        o.transform().setPosition(p);
        AudioSource& s = o.addComponent<AudioSource>();
        s.clip = clip;
        s.loop = true;
        s.spatialBlend = spatialBlend;
        return s;
    }
    /// Loudness of each channel over the next tenth of a second.
    Channels listen() {
        tw.frames(1);
        // Room for 4410 stereo frames, which is 8820 floats with left and right alternating.
        std::vector<float> mix(kRate / 10 * 2);
        EXPECT_TRUE(audio->device().render(mix.data(), kRate / 10));
        std::vector<float> left, right;
        for (size_t i = 0; i + 1 < mix.size(); i += 2) {
            left.push_back(mix[i]);
            right.push_back(mix[i + 1]);
        }
        return {SignalMeasure::rms(left), SignalMeasure::rms(right)};
    }
    TestWorld tw;
    AudioSystem* audio = nullptr;
};

TEST_F(LoopbackMixTest, ASourceOnTheRightIsHeardOnTheRight) {
    sourceAt({4, 0, 0}, 1).play();
    const Channels heard = listen();
    EXPECT_GT(heard.right, 0.01f);
    EXPECT_GT(heard.right, 2 * heard.left);
}

TEST_F(LoopbackMixTest, TurningAroundMovesTheSoundToTheOtherEar) {
    sourceAt({4, 0, 0}, 1).play();
    // The source stays where it is and only the listener turns, so a swap of ears proves that the
    // player's rotation reaches the mix.
    tw->findWithTag("Player")->transform().setEulerAngles({0, 180, 0});
    const Channels heard = listen();
    EXPECT_GT(heard.left, 2 * heard.right);
}

TEST_F(LoopbackMixTest, AFarSourceIsFainterThanANearOne) {
    AudioSource& near = sourceAt({0, 0, 2}, 1);
    near.play();
    const Channels close = listen();
    near.transform().setPosition({0, 0, 30});
    listen(); // the mixer glides to the new level
    const Channels far = listen();
    EXPECT_LT(far.left + far.right, 0.3f * (close.left + close.right));
}

TEST_F(LoopbackMixTest, A2dSourceIsInTheMiddleWhereverItIs) {
    sourceAt({40, 0, 0}, 0).play();
    const Channels heard = listen();
    EXPECT_GT(heard.left, 0.01f);
    // At 40 to the right a placed source would be lopsided and faint. Equal channels, along with
    // the level check above, show that both direction and distance are ignored.
    EXPECT_NEAR(heard.left, heard.right, 0.05f * heard.left);
}

TEST_F(LoopbackMixTest, StoppedAndFinishedSourcesAreSilent) {
    AudioSource& loop = sourceAt({0, 0, 1}, 0);
    loop.play();
    ASSERT_GT(listen().left, 0.01f);
    loop.stop();
    const Channels afterStop = listen();
    EXPECT_LT(afterStop.left + afterStop.right, 1e-4f);
    // Silence alone could also come from a muted voice; the count shows that the voice was
    // released.
    EXPECT_EQ(audio->voiceCount(), 0);

    // The source still has loop set, so this also shows that a one-shot ends by itself regardless
    // of that flag.
    loop.playOneShot("click"); // 0.08 s: over within the next tenth of a second
    ASSERT_GT(listen().left, 0.001f);
    const Channels afterEnd = listen();
    EXPECT_LT(afterEnd.left + afterEnd.right, 1e-4f);
    EXPECT_EQ(audio->voiceCount(), 0);
}

TEST_F(LoopbackMixTest, OneShotsAndPointSoundsPlayOverEachOther) {
    AudioSource& gun = sourceAt({0, 0, 1}, 0, "rifle_shot");
    gun.loop = false;
    gun.playOneShot("rifle_shot");
    gun.playOneShot("casing");
    AudioSystem::PlayClipAtPoint("explosion", {0, 0, 5});
    tw.frames(1);
    // Two one-shots and the point sound make three. The source's own clip is not among them
    // because play() was never called.
    EXPECT_EQ(audio->device().playingCount(), 3);
    EXPECT_GT(listen().left, 0.01f);
}

TEST_F(LoopbackMixTest, WhenEveryVoiceIsBusyTheOldestOneShotGivesWayButNoLoop) {
    // Started first, so the loop is the oldest voice of all; a rule that simply dropped the oldest
    // would take it.
    AudioSource& roar = sourceAt({0, 0, 1}, 0);
    roar.play();
    AudioSource& guns = sourceAt({0, 0, 1}, 0, "explosion");
    // With the loop this asks for 13 voices more than there are, so 13 one-shots have to give way.
    for (int i = 0; i < AudioDevice::kMaxVoices + 12; ++i) guns.playOneShot("explosion");
    tw.frames(1);
    EXPECT_EQ(audio->device().playingCount(), AudioDevice::kMaxVoices);
    EXPECT_EQ(audio->voiceCount(), AudioDevice::kMaxVoices) << "voices taken for newer sounds are forgotten";
    roar.stop();
    // Stopping the loop frees a voice only if it still had one. Had it been taken, the count would
    // have stayed at the maximum.
    EXPECT_EQ(audio->voiceCount(), AudioDevice::kMaxVoices - 1) << "the loop kept its voice";
}

TEST_F(LoopbackMixTest, InAReverbZoneASoundRingsOnAfterItEnds) {
    if (!audio->device().hasEffects()) GTEST_SKIP() << "this OpenAL device offers no EFX reverb";
    AudioSource& source = sourceAt({0, 0, 1}, 0, "click");
    source.loop = false;
    struct Row {
        bool inZone;
        bool ringsOn;
    };
    // The outdoor row is the control: the same click without an active zone must leave silence, so
    // the sound left over in the second row comes from the reverb.
    for (const Row& row : {Row{false, false}, Row{true, true}}) {
        SCOPED_TRACE(row.inZone ? "in the cave" : "outdoors");
        GameObject& cave = tw->createObject("Cave");
        cave.setActive(row.inZone);
        auto& zone = cave.addComponent<AudioReverbZone>();
        zone.preset = "cave";
        zone.minDistance = 20;
        zone.maxDistance = 30;
        // Lets the system take in the zone before the click starts.
        tw.frames(1);
        source.play();
        ASSERT_GT(listen().left, 0.001f);
        const Channels after = listen(); // the 0.08 s click is over
        if (row.ringsOn) EXPECT_GT(after.left + after.right, 1e-3f);
        else EXPECT_LT(after.left + after.right, 1e-4f);
        tw->destroy(cave);
        // Renders another fifth of a second after the zone is gone, so that leftovers do not reach
        // the next row's measurement.
        listen();
        listen();
    }
}

} // namespace
} // namespace zf::test
