#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/ClipFamily.h"
#include "platform/audio/ClipRecipe.h"

namespace zf {

/// The game's sound recipes and the families that clips without a recipe borrow from, read from
/// a JSON table (assets/sounds/recipes.json):
///
///   { "clips": { "pistol_shot": { "length": 0.5, "peak": 0.9, "drive": 2,
///                                 "layers": [ { "source": "noise", "decay": 0.04, "lowpass": 7000 } ] } },
///     "families": [ { "words": ["shot", "fire"], "clip": "rifle_shot" } ] }
///
/// Layer keys are the fields of ClipLayer ("frequency", "lowpassEnd", "notes", ...); "loop" is
/// "wrap" or "crossfade". A bad recipe or family is logged once (naming the file, the clip and
/// the key) and left out; the rest of the table still loads.
class ClipRecipeTable {
public:
    static constexpr const char* kResourceName = "sounds/recipes";

    static ClipRecipeTable parse(std::string_view json, const std::string& fileName);
    /// The game's table from the asset folder; empty (with an error) when it is missing or unreadable.
    static ClipRecipeTable loadGameTable();

    const std::vector<ClipRecipe>& recipes() const { return recipes_; }
    const std::vector<ClipFamily>& families() const { return families_; }
    const ClipRecipe* find(std::string_view name) const;
    /// The first family whose word the name contains, or nullptr.
    const ClipFamily* familyOf(std::string_view name) const;
    /// Recipes and families left out for errors.
    int errorCount() const { return errors_; }

private:
    std::vector<ClipRecipe> recipes_;
    std::vector<ClipFamily> families_;
    int errors_ = 0;
};

} // namespace zf
