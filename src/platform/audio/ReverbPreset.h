#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "platform/audio/ReverbProperties.h"

namespace zf {

/// Named reverbs for reverb zones ("room", "hallway", "stoneroom", "warehouse", "cave", "arena",
/// "hangar", "parkinglot", "sewerpipe", "alley", "forest", "city", "plain", "underwater",
/// "generic", and for a dazed head "drugged", "dizzy", "psychotic"), from OpenAL's EFX presets.
class ReverbPreset {
public:
    static std::optional<ReverbProperties> named(std::string_view name);
    static std::vector<std::string_view> names();
};

} // namespace zf
