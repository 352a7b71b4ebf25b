// A sound recipe table as a designer may write it. Every recipe it accepts is rendered as the
// game does at start-up (cut to its first tenth of a second, to keep each input quick), and its
// sound must be what a recipe promises: the length asked for, samples that are numbers in -1..1.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/audio/ClipRecipeTable.h"
#include "platform/audio/ClipSynth.h"
#include "support/FuzzFolder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zf::fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using zf::fuzz::require;
    const zf::ClipRecipeTable table =
        zf::ClipRecipeTable::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    for (zf::ClipRecipe recipe : table.recipes()) {
        recipe.length = std::min(recipe.length, 0.1f);
        recipe.seam = std::min(recipe.seam, recipe.length);
        const zf::SynthClip clip = zf::ClipSynth::render(recipe);
        require(clip.samples.size() == static_cast<size_t>(std::lround(recipe.length * zf::ClipSynth::kSampleRate)),
                "a clip has the recipe's length");
        for (float sample : clip.samples) require(sample >= -1 && sample <= 1, "a clip's samples are numbers in -1..1");
    }
    table.familyOf("zombie_growl_shot");
    return 0;
}
