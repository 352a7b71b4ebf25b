/*
 * Holds the quality level within low to high, whether it comes from the preferences or a setter,
 * and derives the shadow style from it.
 */
#include "platform/render/RenderQuality.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/services/Preferences.h"

namespace zf {

RenderQuality::RenderQuality(World& world) { setLevel(world.preferences().getInt(kPreferenceKey, kDefaultLevel)); }

void RenderQuality::setLevel(int32_t level) { level_ = std::clamp(level, kLow, kHigh); }

ShadowLevel RenderQuality::shadowLevelFor(int32_t level) {
    return std::clamp(level, kLow, kHigh) >= kHigh ? ShadowLevel::Map : ShadowLevel::Blob;
}

} // namespace zf
