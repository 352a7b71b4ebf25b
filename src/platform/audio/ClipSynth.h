#pragma once
#include "platform/audio/ClipRecipe.h"
#include "platform/audio/SynthClip.h"

namespace zf {

/// Turns clip recipes into sounds. Pure and repeatable: the same recipe gives the same samples.
class ClipSynth {
public:
    static constexpr int kSampleRate = 44100;

    /// The clip's samples: exactly round(length * sampleRate) of them, scaled to the recipe's peak
    /// (a recipe whose layers are all silent gives silence).
    static SynthClip render(const ClipRecipe& recipe, int sampleRate = kSampleRate);
    /// The length in seconds of the clip render() makes, without making it.
    static float lengthOf(const ClipRecipe& recipe, int sampleRate = kSampleRate);
};

} // namespace zf
