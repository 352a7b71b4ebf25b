#pragma once

namespace zf {

/// The game's tags and physics layers, given to the TagManager at start-up so that scene and
/// template files may use them (and no others).
///
/// Tags: "Player" (the player's root), "Enemy" (zombie roots and body colliders), "EnemyHead"
/// (zombie heads: triple damage), "Enemy (Static)", "EnemySpawner", "ExplosiveBarrel", "GasTank",
/// "Plank", "Door" (barricades), "Wall", and the surface tags "Metal", "Wood", "Concrete", "Dirt",
/// each also as "... (Static)", that choose impact and explosion effects.
/// Layers: 9 "Enemy" (zombie bodies), 12 "Player" (weapon rays pass it), 16 "Barricade" (planks,
/// the doorway blocker and casings: weapon rays pass them, zombie rays see them only at a barricade).
class GameTagsAndLayers {
public:
    static constexpr int kEnemyLayer = 9;
    static constexpr int kPlayerLayer = 12;
    static constexpr int kBarricadeLayer = 16;
};

} // namespace zf
