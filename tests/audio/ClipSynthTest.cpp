// Clip synthesis: every recipe of the game makes a clip of its length that is heard, the shots
// crack and die away, the Geiger counter clicks faster at each level and loops wrap without a click.
#include <gtest/gtest.h>

#include <cmath>

#include "SignalMeasure.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/ClipBank.h"
#include "platform/audio/ClipSynth.h"
#include "support/CaseNames.h"

namespace zf::test {
namespace {

using test::PrintTo;

// Judges synthesized sound by measuring its samples, so recipes can be retuned without updating
// stored audio. Game clips come through gameClip, which reports a missing recipe as a failure and
// hands back an empty clip so that the caller can go on. Filter and sweep tests build a small
// ClipRecipe and call ClipSynth::render directly. Levels over part of a clip go through window and
// then SignalMeasure.
const SynthClip& gameClip(const char* name) {
    const SynthClip* clip = ClipBank::game().find(name);
    EXPECT_NE(clip, nullptr) << name << " has no recipe";
    // Static, because the function returns a reference that must outlive the call.
    static const SynthClip none;
    return clip ? *clip : none;
}

// Returns a view of the samples between two times in seconds; at 1000 samples a second, 0.5 to
// 0.75 covers samples 500 to 749. Both ends are clamped to the clip, so a window past the end is
// shorter or empty. The caller must keep from at or below to, since b - a is unsigned, and must
// keep the clip alive while using the span.
std::span<const float> window(const SynthClip& clip, float from, float to) {
    const auto a = std::min(clip.samples.size(), static_cast<size_t>(from * static_cast<float>(clip.sampleRate)));
    const auto b = std::min(clip.samples.size(), static_cast<size_t>(to * static_cast<float>(clip.sampleRate)));
    return std::span<const float>(clip.samples).subspan(a, b - a);
}

TEST(ClipSynthTest, TheGameTableLoadsWithoutErrors) {
    EXPECT_EQ(ClipBank::game().table().errorCount(), 0);
    EXPECT_GE(ClipBank::game().table().recipes().size(), 40u);
}

TEST(ClipSynthTest, EveryRecipeMakesAHeardClipOfItsLengthWithinItsPeak) {
    // Without this an empty table would pass, because the loop below would check nothing.
    ASSERT_FALSE(ClipBank::game().table().recipes().empty());
    for (const ClipRecipe& recipe : ClipBank::game().table().recipes()) {
        SCOPED_TRACE(recipe.name);
        const SynthClip& clip = gameClip(recipe.name.c_str());
        // Rounded, not truncated: a float length times the rate can land just under a whole number
        // and would then lose a sample.
        EXPECT_EQ(clip.samples.size(), static_cast<size_t>(std::lround(recipe.length * ClipSynth::kSampleRate)));
        EXPECT_NEAR(AudioClips::length(recipe.name), recipe.length, 1e-3f) << "the length is registered";
        EXPECT_NEAR(SignalMeasure::peak(clip.samples), recipe.peak, 1e-3f);
        EXPECT_LE(SignalMeasure::peak(clip.samples), 1.0f);
        EXPECT_GT(SignalMeasure::rms(clip.samples), 0.01f) << "not silent";
        // ASSERT stops at the first bad sample instead of reporting thousands of them.
        for (float s : clip.samples) ASSERT_TRUE(std::isfinite(s));
        if (!clip.loops) {
            EXPECT_LT(std::abs(clip.samples.back()), 0.01f) << "a one-shot ends in silence";
        }
    }
}

class GunshotTest : public ::testing::TestWithParam<const char*> {};

TEST_P(GunshotTest, CracksAtOnceAndDiesAway) {
    const SynthClip& clip = gameClip(GetParam());
    ASSERT_FALSE(clip.samples.empty());
    EXPECT_LT(static_cast<float>(SignalMeasure::peakIndex(clip.samples)) / static_cast<float>(clip.sampleRate), 0.01f)
        << "the loudest moment is in the first 10 ms";
    const float onset = SignalMeasure::rms(window(clip, 0, 0.03f));
    float previous = onset;
    // Steps through whole 50 ms windows and compares each with the one before. The margin of 25%
    // plus 0.001 lets noise wobble: after a level of 0.2, up to 0.251 passes. The fixed part
    // matters near silence, where a percentage alone allows almost nothing.
    for (float t = 0.05f; t + 0.05f <= clip.lengthSeconds(); t += 0.05f) {
        const float level = SignalMeasure::rms(window(clip, t, t + 0.05f));
        EXPECT_LE(level, previous * 1.25f + 1e-3f) << "the tail keeps falling at " << t << " s";
        previous = level;
    }
    // Each step above may rise a little, so a slow decay or none could still pass there. This
    // bounds the whole fall: the last quarter must be below a tenth of the first 30 ms.
    EXPECT_LT(SignalMeasure::rms(window(clip, clip.lengthSeconds() * 0.75f, clip.lengthSeconds())), onset * 0.1f)
        << "the last quarter is a faint tail";
}

INSTANTIATE_TEST_SUITE_P(Weapons, GunshotTest,
                         ::testing::Values("pistol_shot", "rifle_shot", "shotgun_shot", "sniper_shot"),
                         test::CaseName());

TEST(ClipSynthTest, GeigerClipsClickFasterAtEachLevel) {
    int previous = 0;
    for (const char* name : {"geiger_slow", "geiger_medium", "geiger_fast"}) {
        const SynthClip& clip = gameClip(name);
        const int clicks = SignalMeasure::onsets(clip.samples, clip.sampleRate, 0.1f, 0.005f);
        // With previous at 0 the slowest clip passes this trivially, so the next check requires it
        // to click at all. From there counts must double: 4 clicks at one level demand at least 8
        // at the next.
        EXPECT_GE(clicks, previous * 2) << name << " clicks at least twice as often as the level below";
        EXPECT_GT(clicks, 0) << name;
        previous = clicks;
    }
}

TEST(ClipSynthTest, LoopsWrapWithoutAClick) {
    for (const char* name : {"menu_music", "flame_loop", "geiger_fast"}) {
        SCOPED_TRACE(name);
        const SynthClip& clip = gameClip(name);
        ASSERT_TRUE(clip.loops);
        // Guards the division by size() - 1 below and makes sure there are steps to average.
        ASSERT_GT(clip.samples.size(), 2u);
        // A step at the seam no bigger than the clip's own steps from one sample to the next.
        float typicalStep = 0;
        for (size_t i = 1; i < clip.samples.size(); ++i) typicalStep += std::abs(clip.samples[i] - clip.samples[i - 1]);
        typicalStep /= static_cast<float>(clip.samples.size() - 1);
        // When a loop restarts, the last sample is followed by the first, so their difference is
        // the step heard at the seam. A mean step of 0.01 allows 0.04; the floor of 0.02 keeps
        // very smooth clips from failing over an inaudible jump.
        EXPECT_LE(std::abs(clip.samples.front() - clip.samples.back()), std::max(0.02f, 4 * typicalStep));
    }
}

TEST(ClipSynthTest, TheMusicLoopIsStillMusicAtTheSeam) {
    // The first beat keeps its strength after the fold: the loop does not fade in.
    const SynthClip& clip = gameClip("menu_music");
    EXPECT_GT(SignalMeasure::rms(window(clip, 0, 0.25f)), 0.5f * SignalMeasure::rms(window(clip, 1.0f, 1.25f)));
}

TEST(ClipSynthTest, FiltersMakeNoiseDullerOrBrighter) {
    // Mean step from one sample to the next over the mean level: high for bright sounds.
    auto brightness = [](float lowpass, float highpass) {
        // The layer's source is left at its default, which this test needs to be noise. A changed
        // default in ClipLayer would change what is measured here.
        ClipRecipe recipe;
        recipe.length = 0.5f;
        ClipLayer noise;
        noise.lowpass = lowpass;
        noise.highpass = highpass;
        recipe.layers = {noise};
        const SynthClip clip = ClipSynth::render(recipe);
        float change = 0, level = 0;
        for (size_t i = 1; i < clip.samples.size(); ++i) {
            change += std::abs(clip.samples[i] - clip.samples[i - 1]);
            level += std::abs(clip.samples[i]);
        }
        // Dividing by the summed level cancels loudness, so clips can be compared even if a filter
        // leaves them quieter.
        return change / level;
    };
    const float plain = brightness(0, 0);
    EXPECT_LT(brightness(300, 0), 0.5f * plain) << "low-passed noise rumbles";
    EXPECT_GT(brightness(0, 4000), 1.1f * plain) << "high-passed noise hisses";
}

TEST(ClipSynthTest, ASweptToneEndsLowerThanItStarts) {
    ClipRecipe recipe;
    recipe.length = 1;
    ClipLayer tone;
    tone.source = ClipLayer::Source::Sine;
    tone.frequency = 800;
    tone.frequencyEnd = 100;
    recipe.layers = {tone};
    const SynthClip clip = ClipSynth::render(recipe);
    auto crossings = [&](float from, float to) {
        auto w = window(clip, from, to);
        int n = 0;
        // Adds one for each sign change, with zero counted as positive. A steady tone crosses
        // twice per cycle: in 0.1 s about 160 times at 800 Hz and 20 times at 100 Hz, which leaves
        // ample room for the factor of 3 below.
        for (size_t i = 1; i < w.size(); ++i) n += (w[i - 1] < 0) != (w[i] < 0);
        return n;
    };
    EXPECT_GT(crossings(0.0f, 0.1f), 3 * crossings(0.85f, 0.95f));
}

TEST(ClipSynthTest, TheSameRecipeGivesTheSameSamples) {
    const ClipRecipe* recipe = ClipBank::game().table().find("explosion");
    ASSERT_NE(recipe, nullptr);
    // Compares the floats exactly, so render must not draw on the clock or on random state carried
    // over from an earlier clip.
    EXPECT_EQ(ClipSynth::render(*recipe).samples, gameClip("explosion").samples);
}

} // namespace
} // namespace zf::test
