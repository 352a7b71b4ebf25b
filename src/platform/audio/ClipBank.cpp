/*
 * Maps clip names to recipe indices and renders each recipe's samples at most once. recipeFor()
 * does the name lookup and remembers its answer, and made() turns an index into samples; resolve()
 * chains the two, while lengthOf() stops at the recipe. A name can therefore be timed without any
 * synthesis.
 */
#include "platform/audio/ClipBank.h"

#include "platform/audio/AudioClips.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Log.h"

namespace zf {

ClipBank& ClipBank::game() {
    static ClipBank bank(ClipRecipeTable::loadGameTable(), true);
    return bank;
}

// clips_ is sized from table_, not from the moved parameter, so table_ must stay declared before
// it. Each entry starts as a null pointer.
ClipBank::ClipBank(ClipRecipeTable table, bool registerLengths)
    : table_(std::move(table)), clips_(table_.recipes().size()), registerLengths_(registerLengths) {
    const auto& recipes = table_.recipes();
    for (size_t i = 0; i < recipes.size(); ++i) {
        resolved_[recipes[i].name] = static_cast<int>(i);
        if (registerLengths_) AudioClips::addSynthesized(recipes[i].name, ClipSynth::lengthOf(recipes[i]));
    }
}

int ClipBank::recipeFor(std::string_view name) {
    if (auto it = resolved_.find(name); it != resolved_.end()) return it->second;
    int index = -1;
    if (const ClipFamily* family = table_.familyOf(name)) {
        const auto& recipes = table_.recipes();
        // The index stays -1 when the family names a clip that has no recipe.
        for (size_t i = 0; i < recipes.size(); ++i)
            if (recipes[i].name == family->clip) index = static_cast<int>(i);
        Log::info("audio: clip \"" + std::string(name) + "\" has no recipe of its own; it sounds like \"" +
                  family->clip + "\"");
        if (index >= 0 && registerLengths_)
            AudioClips::addSynthesized(std::string(name), ClipSynth::lengthOf(recipes[static_cast<size_t>(index)]));
    } else {
        Log::error("audio: no recipe for clip \"" + std::string(name) +
                   "\" and no family fits its name; it plays silently (add it to assets/sounds/recipes.json)");
    }
    // Failures are stored too, as -1, so a missing name is searched for and logged only once.
    resolved_.emplace(std::string(name), index);
    return index;
}

const SynthClip* ClipBank::made(int recipe) {
    if (recipe < 0) return nullptr;
    auto& clip = clips_[static_cast<size_t>(recipe)];
    // The vector is never resized and each clip has its own allocation, so a returned pointer
    // stays valid as long as the bank. AudioDevice keys its buffers by that address.
    if (!clip) clip = std::make_unique<SynthClip>(ClipSynth::render(table_.recipes()[static_cast<size_t>(recipe)]));
    return clip.get();
}

const SynthClip* ClipBank::resolve(std::string_view name) { return made(recipeFor(name)); }

// Goes past resolved_, so a borrowed name gives nullptr here even after resolve() has found it a
// sound, and nothing is logged.
const SynthClip* ClipBank::find(std::string_view name) {
    const auto& recipes = table_.recipes();
    for (size_t i = 0; i < recipes.size(); ++i)
        if (recipes[i].name == name) return made(static_cast<int>(i));
    return nullptr;
}

float ClipBank::lengthOf(std::string_view name) {
    // A first lookup here can log and register a family length, just as resolve() does.
    const int recipe = recipeFor(name);
    return recipe < 0 ? 0.0f : ClipSynth::lengthOf(table_.recipes()[static_cast<size_t>(recipe)]);
}

void ClipBank::makeAll() {
    for (size_t i = 0; i < clips_.size(); ++i) made(static_cast<int>(i));
}

} // namespace zf
