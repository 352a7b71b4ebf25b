#pragma once

namespace zf {

/// The game's tags and physics layer names, given to the TagManager at start-up so that scene
/// and template files may use them (and no others).
///
/// Tags: "Player" (the player's root), "Enemy" (zombie roots and body colliders), "EnemyHead"
/// (zombie heads: triple damage), "Enemy (Static)", "EnemySpawner", "ExplosiveBarrel", "GasTank",
/// "Plank", "Door" (barricades), "Wall", and the surface tags "Metal", "Wood", "Concrete", "Dirt",
/// each also as "... (Static)", that choose impact and explosion effects.
/// Layers (GameLayers): 9 "Enemy", 12 "Player", 16 "Barricade".
class GameTagsAndLayers {
public:
    /// Adds them (done once at start-up; again changes nothing).
    static bool registerAll();
};

} // namespace zf
