#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Math.h"

namespace zf {

class Collider;
class DamageManager;
class GameObject;
class MenuDamageManager;
class World;

/// What an explosion does to a zombie that is already dead.
enum class DeadZombiePush {
    Ragdoll,     ///< the explosion push of its ragdoll, with half the force
    DropCapsule, ///< only its body capsule is switched off (rockets)
};

/// One explosion's blast: every collider within the radius is visited once, in the order the
/// physics scene finds them. Loose bodies (not zombies) are pushed, barrels and tanks set off,
/// each zombie collider costs its zombie the full damage (no fall-off; a zombie with two body
/// colliders in reach pays twice), each player collider with health a share of it (integer
/// division), and living zombies keep the explosion for their death push.
class ExplosionBlast {
public:
    /// Where the explosion is. [Unit: m, world]
    Vec3 centre{0, 0, 0};
    /// Reach of the blast. [Unit: m] [Limit: >= 0]
    float radius = 0;
    /// Push on loose bodies and ragdolls in reach. [Unit: N] [Limit: >= 0]
    float force = 0;
    /// Lift added to the push, as a shift of the push's centre below the explosion. [Unit: m]
    float upwardsModifier = 0;
    /// Damage to each zombie collider in reach. [Unit: hit points] [Limit: >= 0]
    int32_t damage = 0;
    int32_t playerDivisor = 1;   ///< the player takes damage / playerDivisor [Limit: >= 1]
    /// Tag of zombie colliders.
    std::string enemyTag = "Enemy";
    /// What the blast does to a zombie that is already dead.
    DeadZombiePush deadZombiePush = DeadZombiePush::Ragdoll;
    bool menuZombies = false;    ///< the title screen's zombies (MenuDamageManager)
    bool blindsPlayer = false;   ///< a flashbang: players in reach are blinded

    /// The health components damaged last (the explosives' scratch fields).
    DamageManager* lastDamaged = nullptr;
    /// The title-screen zombie damaged last.
    MenuDamageManager* lastMenuDamaged = nullptr;

    void detonate(World& world);

private:
    void reach(Collider& collider);
    void setOffProps(GameObject& object);
    void hurtZombie(GameObject& root);
    void hurtMenuZombie(GameObject& root);
    void hurtPlayer(GameObject& object);
    void pushDeadZombie(GameObject& root);
};

} // namespace zf
