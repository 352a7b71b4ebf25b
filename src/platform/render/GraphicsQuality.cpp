/*
 * Keeps the quality level as an index into the list of names. The constructor and setLevel both
 * clamp to that list, which lets pointLights index its table without a check.
 */
#include "platform/render/GraphicsQuality.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Preferences.h"

namespace zf {

const std::vector<std::string>& GraphicsQuality::names() {
    static const std::vector<std::string> levels{"Low", "Medium", "High"};
    return levels;
}

GraphicsQuality::GraphicsQuality(World& world) {
    Preferences& saved = world.preferences();
    // With no saved key the level stays at High; a saved 7 becomes 2 and a saved -1 becomes 0.
    if (saved.hasKey("QualityLevel"))
        level_ = std::clamp(saved.getInt("QualityLevel"), 0, static_cast<int>(names().size()) - 1);
}

void GraphicsQuality::setLevel(int level, bool applyExpensiveChanges) {
    level_ = std::clamp(level, 0, static_cast<int>(names().size()) - 1);
    Log::info("graphics quality " + names()[static_cast<size_t>(level_)] +
              (applyExpensiveChanges ? " (costly changes applied)" : ""));
}

int GraphicsQuality::pointLights() const {
    // One entry per name, in the same order: a level added to names() needs a count here too, or
    // the lookup runs past the end.
    constexpr int kLights[] = {2, 4, 8};
    return kLights[level_];
}

} // namespace zf
