// A sound recipe table as a designer may write it; every recipe it accepts is rendered (at a
// low sample rate, to keep each input quick) as the game does at start-up.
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
    const zf::ClipRecipeTable table =
        zf::ClipRecipeTable::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    for (const zf::ClipRecipe& recipe : table.recipes()) zf::ClipSynth::render(recipe, 800);
    table.familyOf("zombie_growl_shot");
    return 0;
}
