#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Component.h"

namespace zf {

class DamageManager;
class MenuDamageManager;

/// An explosive barrel: once set off (explode) it blows up after a short random delay, pushes
/// and sets off what is near, hurts zombies and the player, and is replaced by a destroyed
/// barrel and an explosion effect from the object pool. It explodes once however often it is
/// set off. A shot, a swing or a blast sets it off by raising explode.
class ExplosiveBarrelScript : public Component {
    ZF_COMPONENT(ExplosiveBarrelScript)
public:
    float randomTime = 0;        ///< the delay drawn in the current frame (seconds)
    /// The explosion sequence has started.
    bool routineStarted = false;
    bool explode = false;        ///< set to true to set the barrel off
    bool menu = false;           ///< in the title screen: hurts the diorama's zombies
    /// Name of the object pool of explosion effects.
    std::string explosionPool;
    /// Name of the object pool of destroyed barrels.
    std::string destroyedBarrelPool;
    /// Shortest delay from the hit to the explosion. [Unit: s] [Limit: >= 0]
    float minTime = 0.05f;
    /// Longest delay from the hit to the explosion. [Unit: s] [Limit: >= 0]
    float maxTime = 0.25f;
    /// Reach of the blast. [Unit: m] [Limit: >= 0]
    float explosionRadius = 12.5f;
    /// Push of the blast. [Unit: N] [Limit: >= 0]
    float explosionForce = 4000;
    int32_t damage = 100;        ///< each zombie collider in reach; the player gets damage / 4 [Limit: >= 0]
    /// The health component damaged last.
    DamageManager* damageManager = nullptr;
    /// The title-screen zombie damaged last.
    MenuDamageManager* menuDamageManager = nullptr;

    void declareFields(FieldVisitor& f) override;
    void update() override;

private:
    Routine Explosion();

    bool reportedNoPools_ = false;
};

} // namespace zf
