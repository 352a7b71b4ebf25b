/*
 * Looks up reverbs by name in a fixed table of OpenAL's EFX presets and converts the match to
 * ReverbProperties. The table keeps the presets in their EAX form, and from() picks out the fields
 * used here at each lookup.
 */
#include "platform/audio/ReverbPreset.h"

#include <AL/efx-presets.h>

#include <array>
#include <utility>

namespace zf {
namespace {

// The preset's other fields, such as echo and modulation, are not carried over.
ReverbProperties from(const EFXEAXREVERBPROPERTIES& p) {
    ReverbProperties r;
    r.density = p.flDensity;
    r.diffusion = p.flDiffusion;
    r.gain = p.flGain;
    r.gainHF = p.flGainHF;
    r.decayTime = p.flDecayTime;
    r.decayHFRatio = p.flDecayHFRatio;
    r.reflectionsGain = p.flReflectionsGain;
    r.reflectionsDelay = p.flReflectionsDelay;
    r.lateReverbGain = p.flLateReverbGain;
    r.lateReverbDelay = p.flLateReverbDelay;
    r.airAbsorptionGainHF = p.flAirAbsorptionGainHF;
    r.roomRolloffFactor = p.flRoomRolloffFactor;
    return r;
}

// Built on first use. The size must match the list: too many entries won't compile, and too few
// leave blank ones at the end.
const std::array<std::pair<std::string_view, EFXEAXREVERBPROPERTIES>, 18>& presets() {
    static const std::array<std::pair<std::string_view, EFXEAXREVERBPROPERTIES>, 18> table = {{
        {"generic", EFX_REVERB_PRESET_GENERIC},
        {"room", EFX_REVERB_PRESET_ROOM},
        {"hallway", EFX_REVERB_PRESET_HALLWAY},
        {"stoneroom", EFX_REVERB_PRESET_STONEROOM},
        {"warehouse", EFX_REVERB_PRESET_FACTORY_HALL},
        {"cave", EFX_REVERB_PRESET_CAVE},
        {"arena", EFX_REVERB_PRESET_ARENA},
        {"hangar", EFX_REVERB_PRESET_HANGAR},
        {"parkinglot", EFX_REVERB_PRESET_PARKINGLOT},
        {"sewerpipe", EFX_REVERB_PRESET_SEWERPIPE},
        {"alley", EFX_REVERB_PRESET_ALLEY},
        {"forest", EFX_REVERB_PRESET_FOREST},
        {"city", EFX_REVERB_PRESET_CITY},
        {"plain", EFX_REVERB_PRESET_PLAIN},
        {"underwater", EFX_REVERB_PRESET_UNDERWATER},
        {"drugged", EFX_REVERB_PRESET_DRUGGED},
        {"dizzy", EFX_REVERB_PRESET_DIZZY},
        {"psychotic", EFX_REVERB_PRESET_PSYCHOTIC},
    }};
    return table;
}

} // namespace

// The match is exact and case-sensitive; an unknown name gives nullopt.
std::optional<ReverbProperties> ReverbPreset::named(std::string_view name) {
    for (const auto& [presetName, properties] : presets())
        if (presetName == name) return from(properties);
    return std::nullopt;
}

// The views point at string literals, so they stay valid after the vector is gone.
std::vector<std::string_view> ReverbPreset::names() {
    std::vector<std::string_view> out;
    for (const auto& entry : presets()) out.push_back(entry.first);
    return out;
}

} // namespace zf
