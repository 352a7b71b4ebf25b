#include "flow/GameTagsAndLayers.h"

#include "platform/core/TagManager.h"

namespace zf {
namespace {
const bool kTagsAdded [[maybe_unused]] = TagManager::addTags(
    {"Player", "Enemy", "EnemyHead", "Enemy (Static)", "EnemySpawner", "ExplosiveBarrel", "GasTank", "Plank", "Door",
     "Wall", "Metal", "Metal (Static)", "Wood", "Wood (Static)", "Concrete", "Concrete (Static)", "Dirt",
     "Dirt (Static)"});
const bool kLayersAdded [[maybe_unused]] = TagManager::addLayer(GameTagsAndLayers::kEnemyLayer, "Enemy") &&
                                           TagManager::addLayer(GameTagsAndLayers::kPlayerLayer, "Player") &&
                                           TagManager::addLayer(GameTagsAndLayers::kBarricadeLayer, "Barricade");
} // namespace
} // namespace zf
