#pragma once
#include <string>
#include <vector>

#include "platform/core/System.h"

namespace zf {

class World;

/// How the sun's shadows are drawn: soft discs under the characters, or a shadow map from the
/// sun that every shape casts and receives (the building's roof darkens its rooms).
enum class ShadowLevel { Blob, Map };

/// The graphics quality levels the game is configured with, and what the chosen one turns down
/// on a slow GPU: the motion blur (a full-screen pass that reads back the whole picture every
/// frame) and the number of point lights each pixel adds up (muzzle flashes, explosions, fires).
class GraphicsQuality : public System {
public:
    static constexpr int kLow = 0, kMedium = 1, kHigh = 2;
    /// Starts at the saved level ("QualityLevel") when there is one: scenes without the settings
    /// (the sandbox) draw as the player chose too.
    explicit GraphicsQuality(World& world);

    /// The levels' names, lowest first: "Low", "Medium", "High".
    static const std::vector<std::string>& names();
    /// The level in use; High until one is chosen.
    int level() const { return level_; }
    /// Chooses a level (held to the configured ones). Costly changes are those that would need
    /// the GPU's buffers made again on a phone; here every change applies at the next frame, so
    /// the flag is only logged.
    void setLevel(int level, bool applyExpensiveChanges);

    /// Whether the motion blur is drawn at this level (Medium and High).
    bool motionBlur() const { return level_ >= kMedium; }
    /// Point lights lit per pixel at this level: 2, 4, 8.
    int pointLights() const;
    /// Shadow maps at High only: at the other levels blob shadows keep the frame time of
    /// software GL and small GPUs.
    ShadowLevel shadowLevel() const { return shadowLevelFor(level_); }
    static ShadowLevel shadowLevelFor(int level) { return level >= kHigh ? ShadowLevel::Map : ShadowLevel::Blob; }

private:
    int level_ = kHigh;
};

} // namespace zf
