#pragma once
#include <cstdint>

namespace zf {

/// The physics layers the game's rules name, and the ray masks made of them. Scene and template
/// files give objects these numbers; code names them.
struct GameLayers {
    static constexpr int32_t ignoreRaycast = 2; ///< rays leave it out unless a mask names it
    static constexpr int32_t zombie = 9;        ///< zombie bodies and bones
    static constexpr int32_t player = 12;       ///< the player's body
    static constexpr int32_t barricade = 16;    ///< planks and doorway blockers (casings too)

    /// What shots and melee swings can hit: every layer but the player's and barricades (-69633).
    static constexpr int32_t shotMask = ~((1 << player) | (1 << barricade));
    /// What a zombie's attack and throw rays test: every layer but barricades (-65537).
    static constexpr int32_t zombieAttackMask = ~(1 << barricade);
    /// A zombie held at a barricade: every layer but the one rays ignore, planks included (-5).
    static constexpr int32_t barricadeAttackMask = ~(1 << ignoreRaycast);
};

static_assert(GameLayers::shotMask == -69633 && GameLayers::zombieAttackMask == -65537 &&
              GameLayers::barricadeAttackMask == -5);

} // namespace zf
