#pragma once
#include <string>
#include <vector>

#include "platform/core/System.h"

namespace zf {

class World;

/// The graphics quality levels the game is configured with, and what the chosen one turns down
/// on a slow GPU: the motion blur (a full-screen pass that reads back the whole picture every
/// frame) and the number of point lights each pixel adds up (muzzle flashes, explosions, fires).
class GraphicsQuality : public System {
public:
    static constexpr int kLow = 0, kMedium = 1, kHigh = 2;
    explicit GraphicsQuality(World&) {}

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

private:
    int level_ = kHigh;
};

} // namespace zf
