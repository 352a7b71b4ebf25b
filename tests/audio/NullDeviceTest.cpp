// Without a sound device the sources keep their timing: isPlaying for the synthesized clip's
// length at the source's pitch, in real time, and a family name is timed like its family.
#include <gtest/gtest.h>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipBank.h"
#include "platform/core/Log.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

using test::PrintTo;

// Checks playback timing in a headless world, where there is no device to say when a sound has
// ended. Tests start a source, step the world with tw.seconds or tw.frames, then read isPlaying,
// playCount or the system's voiceCount. The expected duration is worked out from the same ClipBank
// that serves the game, so a recipe can change length without breaking the tests.
struct Timing {
    const char* clip;
    float pitch;
};
void PrintTo(const Timing& c, std::ostream* os) { *os << c.clip << " at pitch " << c.pitch; }

class NullTimingTest : public ::testing::TestWithParam<Timing> {};

TEST_P(NullTimingTest, PlaysForTheSynthesizedLengthAtItsPitch) {
    TestWorld tw;
    tw->createScene("Quiet");
    AudioSource& source = tw->createObject("Speaker").addComponent<AudioSource>();
    source.clip = GetParam().clip;
    source.pitch = GetParam().pitch;
    source.play();
    // Uses resolve, not find, because a case may name a clip that has no recipe and borrows its
    // family's sound.
    const SynthClip* sound = ClipBank::game().resolve(GetParam().clip);
    ASSERT_NE(sound, nullptr);
    // Pitch is a speed: a 1 s clip lasts 0.5 s at pitch 2 and 2 s at pitch 0.5.
    const double lasts = sound->lengthSeconds() / GetParam().pitch;
    EXPECT_TRUE(tw->findSystem<AudioSystem>()->device().isNull()) << "a headless world has no device";
    EXPECT_TRUE(source.isPlaying());
    // Brackets the end from 0.05 s before to 0.05 s after, since the world moves in frames and
    // cannot stop exactly on it. Clips used here must last longer than 0.05 s.
    tw.seconds(lasts - 0.05);
    EXPECT_TRUE(source.isPlaying()) << "still playing just before its end";
    tw.seconds(0.1);
    EXPECT_FALSE(source.isPlaying()) << "over after " << lasts << " s";
    EXPECT_EQ(source.playCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Clips, NullTimingTest,
                         ::testing::Values(Timing{"zombie_death_1", 1}, Timing{"explosion", 2}, Timing{"Land", 0.5f},
                                           Timing{"m4_rifle_shot", 1}),
                         test::CaseName());

TEST(NullDeviceTest, ALoopingSourcePlaysUntilStopped) {
    TestWorld tw;
    tw->createScene("Quiet");
    AudioSource& geiger = tw->createObject("Geiger").addComponent<AudioSource>();
    geiger.clip = "geiger_fast";
    geiger.loop = true;
    geiger.play();
    tw.seconds(10);
    EXPECT_TRUE(geiger.isPlaying());
    geiger.stop();
    // Read with no frame in between: stop() has to take effect at once.
    EXPECT_FALSE(geiger.isPlaying());
}

TEST(NullDeviceTest, UnknownClipsAndPointSoundsAreSafe) {
    TestWorld tw;
    tw->createScene("Quiet");
    // Created before the first play, so that it catches the error when the name is first used.
    LogCapture log;
    AudioSource& source = tw->createObject("Speaker").addComponent<AudioSource>();
    source.clip = "qwxv_unheard";
    source.play();
    source.playOneShot("qwxv_unheard");
    AudioSystem::PlayClipAtPoint("qwxv_unheard", {1, 2, 3});
    AudioSystem::PlayClipAtPoint("explosion", {1, 2, 3}, 0.5f);
    tw.frames(2);
    EXPECT_FALSE(source.isPlaying()) << "a clip nobody made has no length";
    // play() and playOneShot() each count as a play even though nothing can be heard. The point
    // sounds do not count towards this source.
    EXPECT_EQ(source.playCount(), 2);
    int reports = 0;
    // Adds 1 for each error that mentions the name. Errors about anything else are left out of the
    // count.
    for (const std::string& e : log.errors()) reports += e.find("qwxv_unheard") != std::string::npos;
    EXPECT_EQ(reports, 1) << "one error for the name, however often it plays";
}

TEST(NullDeviceTest, ASourceRemovedWhilePlayingLeavesNothingBehind) {
    TestWorld tw;
    tw->createScene("Quiet");
    GameObject& o = tw->createObject("Speaker");
    AudioSource& source = o.addComponent<AudioSource>();
    source.clip = "flame_loop";
    source.loop = true;
    source.play();
    // From here the source must not be touched, so the result is read from the system's voice
    // count. The clip loops, so the voice cannot have gone just by reaching its end.
    tw->destroy(o);
    tw.frames(3);
    EXPECT_EQ(tw->findSystem<AudioSystem>()->voiceCount(), 0);
}

} // namespace
} // namespace zf::test
