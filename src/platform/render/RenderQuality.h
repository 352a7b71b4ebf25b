#pragma once
#include <cstdint>

#include "platform/core/System.h"

namespace zf {

class World;

/// How the sun's shadows are drawn: soft discs under the characters, or a shadow map from the
/// sun that every shape casts and receives (the building's roof darkens its rooms).
enum class ShadowLevel { Blob, Map };

/// The graphics quality level the renderer draws at: 0 low, 1 medium, 2 high. Read from the
/// saved preference "QualityLevel" when the world starts; the settings change it with setLevel.
class RenderQuality : public System {
public:
    static constexpr const char* kPreferenceKey = "QualityLevel";
    static constexpr int32_t kLow = 0, kMedium = 1, kHigh = 2;
    /// Without a saved level the game draws at its best.
    static constexpr int32_t kDefaultLevel = kHigh;

    explicit RenderQuality(World& world);

    int32_t level() const { return level_; }
    /// Out-of-range levels are clamped to the nearest one.
    void setLevel(int32_t level);
    ShadowLevel shadowLevel() const { return shadowLevelFor(level_); }
    /// Shadow maps at the high level only: at the others llvmpipe and small GPUs keep their frame time.
    static ShadowLevel shadowLevelFor(int32_t level);

private:
    int32_t level_ = kDefaultLevel;
};

} // namespace zf
