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
    bool routineStarted = false;
    bool explode = false;        ///< set to true to set the barrel off
    bool menu = false;           ///< in the title screen: hurts the diorama's zombies
    std::string explosionPool;
    std::string destroyedBarrelPool;
    float minTime = 0.05f;
    float maxTime = 0.25f;
    float explosionRadius = 12.5f;
    float explosionForce = 4000;
    int32_t damage = 100;        ///< each zombie collider in reach; the player gets damage / 4
    DamageManager* damageManager = nullptr;
    MenuDamageManager* menuDamageManager = nullptr;

    void declareFields(FieldVisitor& f) override;
    void update() override;

private:
    Routine Explosion();

    bool reportedNoPools_ = false;
};

} // namespace zf
