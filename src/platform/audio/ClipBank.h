#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/ClipRecipeTable.h"
#include "platform/audio/SynthClip.h"

namespace zf {

/// The clips of a recipe table and the way from a clip name to the sound it plays: its own recipe,
/// else its family's (one log line per name), else none (one error per name).
///
/// Lengths are known from the recipes at once; the samples are made when a clip is first asked
/// for, or all together by makeAll() (a real device does that at start, so no frame waits for
/// synthesis). Without a sound device nothing is ever synthesized.
class ClipBank {
public:
    /// The game's clips from assets/sounds/recipes.json; their lengths go into AudioClips, as do
    /// the lengths of names later resolved through a family.
    static ClipBank& game();

    /// `registerLengths`: whether this bank tells AudioClips the lengths of its clips.
    explicit ClipBank(ClipRecipeTable table, bool registerLengths = false);
    ClipBank(const ClipBank&) = delete;
    ClipBank& operator=(const ClipBank&) = delete;

    /// The sound for a clip name; nullptr when neither a recipe nor a family fits it.
    const SynthClip* resolve(std::string_view name);
    /// Only clips made from their own recipe.
    const SynthClip* find(std::string_view name);
    /// The length a clip name plays for (its own or its family's), 0 when none fits; no synthesis.
    float lengthOf(std::string_view name);
    void makeAll();
    const ClipRecipeTable& table() const { return table_; }

private:
    /// Index of the recipe a name plays, -1 for none; logs the first time a name borrows or fails.
    int recipeFor(std::string_view name);
    const SynthClip* made(int recipe);

    ClipRecipeTable table_;
    std::vector<std::unique_ptr<SynthClip>> clips_; // one per recipe, made on demand
    std::map<std::string, int, std::less<>> resolved_;
    bool registerLengths_;
};

} // namespace zf
