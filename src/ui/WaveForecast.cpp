/*
 * Writes the label that tells what the next wave brings. Each frame update asks IsShownFor whether
 * the forecast is due and shows or hides the label to match. While it is shown, the wave, level,
 * balance revision and language are compared with those the text was made from; on a difference
 * ForecastFor gathers the numbers and TextOf turns them into lines.
 */
#include "ui/WaveForecast.h"

#include <cmath>

#include "balance/BalanceSettings.h"
#include "flow/GameplayManager.h"
#include "localisation/MultiLanguages.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Label.h"
#include "zombies/EnemySpawner.h"
#include "zombies/ZombieKind.h"

namespace zf {

ZF_REGISTER_COMPONENT(WaveForecast);

namespace {
/// A factor as the HUD shows it: at most two decimals, no trailing zeros ("1.25", "1.2", "1").
std::string factorText(float factor) {
    // 1.256 becomes 125.6, rounds to 126 and is shown as x1.26.
    return "x" + GameplayManager::formatNumber(static_cast<float>(std::round(static_cast<double>(factor) * 100) / 100));
}
} // namespace

void WaveForecast::declareFields(FieldVisitor& f) {
    f.field("label", label);
    f.field("gameManager", gameManager);
}

void WaveForecast::awake() {
    if (!label) label = gameObject().getComponent<Label>();
    if (!gameManager) gameManager = world().findObjectOfType<GameplayManager>();
    // Hidden until update finds the forecast due; without a game manager update returns early and
    // it stays hidden.
    if (label) label->setEnabled(false);
}

bool WaveForecast::IsShownFor(const GameplayManager& manager) {
    return manager.isGame && !manager.isTutorial && !manager.isWave && manager.currentLevel > 0 &&
           manager.currCountdownValue > 0;
}

WaveForecast::Forecast WaveForecast::ForecastFor(const GameplayManager& manager) {
    Forecast forecast;
    forecast.wave = manager.currentWave;
    const GameplayManager::WaveSettings settings = GameplayManager::WaveSettingsFor(manager.currentWave, false);
    for (GameObject* object : manager.spawners) {
        if (!object || !GameplayManager::BringsWave(*object)) continue;
        const auto* spawner = object->getComponent<EnemySpawner>();
        // The spawn level is checked before waveType turns it into an array index.
        if (!spawner || spawner->enemyObjects.empty() || !SpawnLevel::isValid(spawner->spawnLevel)) continue;
        forecast.kindInArea[SpawnLevel::waveType(spawner->spawnLevel)] = true;
    }
    // With settings of 10, 4 and 1 zombies and spawn points for types 0 and 2, the forecast holds
    // 10, 0 and 1.
    for (size_t type = 0; type < forecast.zombies.size(); ++type)
        forecast.zombies[type] = forecast.kindInArea[type] ? settings.zombies[type] : 0;
    const float areaHealth = GameplayManager::factorOf(&manager, GameplayManager::Scaled::Health).area;
    const float areaDamage = GameplayManager::factorOf(&manager, GameplayManager::Scaled::Damage).area;
    forecast.healthFactor = settings.healthMultiplier * areaHealth;
    forecast.damageFactor = settings.damageMultiplier * areaDamage;
    return forecast;
}

std::string WaveForecast::TextOf(const Forecast& forecast) {
    std::string text = MultiLanguages::NEXT_WAVE() + ": " + std::to_string(forecast.wave) + "\n";
    const std::array<std::string, 3> kinds{MultiLanguages::WALKERS(), MultiLanguages::RUNNERS(),
                                           MultiLanguages::BRUTES()};
    std::string counts;
    for (size_t type = 0; type < kinds.size(); ++type) {
        if (!forecast.kindInArea[type] || forecast.zombies[type] <= 0) continue;
        if (!counts.empty()) counts += "   ";
        counts += kinds[type] + ": " + std::to_string(forecast.zombies[type]);
    }
    // With no kind to list, the line is dropped rather than left blank.
    if (!counts.empty()) text += counts + "\n";
    text += MultiLanguages::ZOMBIE_HEALTH() + ": " + factorText(forecast.healthFactor) + "   " +
            MultiLanguages::ZOMBIE_DAMAGE() + ": " + factorText(forecast.damageFactor);
    return text;
}

void WaveForecast::update() {
    if (!label || !gameManager) return;
    const bool shown = IsShownFor(*gameManager);
    if (label->enabled() != shown) label->setEnabled(shown);
    if (!shown) return;
    const Made now{gameManager->currentWave, gameManager->currentLevel, BalanceSettings::revision,
                   MultiLanguages::Language};
    // The first shown frame cannot match: made_ starts at level -1 and IsShownFor demands a level
    // above 0. Any new input to the text belongs in Made, or the label would go on showing the old
    // one.
    if (now == made_) return;
    made_ = now;
    label->text = TextOf(ForecastFor(*gameManager));
}

} // namespace zf
