#pragma once
#include <cstddef>
#include <cstdint>

namespace zf {

/// The behaviour kinds of SmartZombieAI::zombieType, by the numbers the zombie templates use.
/// Kinds below 10 get a random spread on their playback rate.
enum class ZombieKind : int32_t {
    Walker = 0,    ///< stands, walks or runs
    Runner = 1,    ///< stands or sprints
    Brute = 2,     ///< stands, walks or runs
    Crawler = 3,   ///< stands or crawls along its path
    Radiating = 10, ///< runs; hurts the player nearby, with a Geiger sound
    Shambler = 11, ///< stands or walks
    Thrower = 12,  ///< stands or sprints; throws dirt that blinds the player
};

constexpr bool isKind(int32_t zombieType, ZombieKind kind) { return zombieType == static_cast<int32_t>(kind); }

/// A zombie's wave slot has two numberings: the spawn level 1..3 of DamageManager::zombieLevel
/// and EnemySpawner::spawnLevel, and the zombie type 0..2 of the balance file's waves and of
/// GameplayManager::zombiesCount.
struct SpawnLevel {
    static constexpr int32_t first = 1; ///< the spawn level of the balance file's zombie type 0
    static constexpr int32_t last = 3;  ///< the spawn level of zombie type 2
    static constexpr bool isValid(int32_t level) { return level >= first && level <= last; }
    /// The balance file's zombie type (index into zombiesCount) of a valid spawn level.
    static constexpr size_t waveType(int32_t level) { return static_cast<size_t>(level - first); }
    static constexpr int32_t ofWaveType(size_t type) { return static_cast<int32_t>(type) + first; }
};

} // namespace zf
