/*
 * Registers the tag and layer names during static initialisation, where the initialiser of
 * kRegistered calls registerAll(). The && chain stops at the first layer refused, so the layers
 * after it then stay unnamed.
 */
#include "flow/GameTagsAndLayers.h"

#include "flow/GameLayers.h"
#include "platform/core/TagManager.h"

namespace zf {

bool GameTagsAndLayers::registerAll() {
    TagManager::addTags({"Player", "Enemy", "EnemyHead", "Enemy (Static)", "EnemySpawner", "ExplosiveBarrel", "GasTank",
                         "Plank", "Door", "Wall", "Metal", "Metal (Static)", "Wood", "Wood (Static)", "Concrete",
                         "Concrete (Static)", "Dirt", "Dirt (Static)"});
    return TagManager::addLayer(GameLayers::zombie, "Enemy") && TagManager::addLayer(GameLayers::player, "Player") &&
           TagManager::addLayer(GameLayers::barricade, "Barricade");
}

namespace {
const bool kRegistered [[maybe_unused]] = GameTagsAndLayers::registerAll();
} // namespace
} // namespace zf
