#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Component.h"

namespace zf {

class GameplayManager;
class Label;

/// The HUD's forecast of the next wave, on its own label: during the break and the first
/// countdown it shows the wave's number, its zombies of each kind that the present area's spawn
/// points bring, and the health and damage factors of wave and area; hidden in a wave, in the hub
/// and in the tutorial. The numbers come from GameplayManager::WaveSettingsFor, the same settings
/// the wave is then played with.
class WaveForecast : public Component {
    ZF_COMPONENT(WaveForecast)
public:
    /// What the next wave brings.
    struct Forecast {
        int32_t wave = 0;
        /// Zombies of spawn level 1, 2, 3 (index = balance zombie type) that will come. [Unit: zombies]
        std::array<int32_t, 3> zombies{0, 0, 0};
        /// The area has a spawn point for the kind; a kind it lacks shows no count.
        std::array<bool, 3> kindInArea{false, false, false};
        float healthFactor = 1; ///< wave factor times area factor on zombie and plank health
        float damageFactor = 1; ///< wave factor times area factor on zombie damage
    };

    /// The label written; the one on this object when left empty.
    Label* label = nullptr;
    /// The scene's game manager; found on creation when left empty.
    GameplayManager* gameManager = nullptr;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void update() override;

    /// The forecast for the manager's present wave number and area (nothing is logged).
    static Forecast ForecastFor(const GameplayManager& manager);
    /// The forecast's lines in the present language.
    static std::string TextOf(const Forecast& forecast);
    /// The forecast is due: a countdown runs in a playing area outside the tutorial.
    static bool IsShownFor(const GameplayManager& manager);

private:
    /// What the label text was made from; it is made again only when one of these moves.
    struct Made {
        int32_t wave = -1;
        int32_t level = -1;
        uint32_t balanceRevision = 0;
        std::string language;
        bool operator==(const Made&) const = default;
    };
    Made made_;
};

} // namespace zf
