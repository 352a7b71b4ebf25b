/*
 * Waits for the explode flag, then runs the barrel's explosion once as a routine. After the delay
 * the routine takes a destroyed barrel from its pool, fills an ExplosionBlast from the fields and
 * detonates it, takes the explosion effect and removes the barrel.
 */
#include "weapons/ExplosiveBarrelScript.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/services/ObjectPool.h"
#include "ui/MenuDamageManager.h"
#include "weapons/ExplosionBlast.h"
#include "zombies/DamageManager.h"

namespace zf {

ZF_REGISTER_COMPONENT(ExplosiveBarrelScript);

namespace {
constexpr int32_t kPlayerShare = 4; // the player takes a quarter of a barrel's damage
}

void ExplosiveBarrelScript::declareFields(FieldVisitor& f) {
    f.field("randomTime", randomTime);
    f.field("routineStarted", routineStarted);
    f.field("explode", explode);
    f.field("menu", menu);
    f.field("explosionPool", explosionPool);
    f.field("destroyedBarrelPool", destroyedBarrelPool);
    f.field("minTime", minTime, FieldLimits::atLeast(0));
    f.field("maxTime", maxTime, FieldLimits::atLeast(0));
    f.field("explosionRadius", explosionRadius, FieldLimits::atLeast(0));
    f.field("explosionForce", explosionForce, FieldLimits::atLeast(0));
    f.field("damage", damage, FieldLimits::atLeast(0));
    f.field("damageManager", damageManager);
    f.field("menuDamageManager", menuDamageManager);
}

void ExplosiveBarrelScript::update() {
    // Drawn every frame and ahead of the check, so even a barrel set off before its first update
    // has a delay from the minTime to maxTime range instead of the initial 0.
    randomTime = world().random().range(minTime, maxTime);
    if (explode && !routineStarted) {
        startRoutine(Explosion());
        routineStarted = true;
    }
}

Routine ExplosiveBarrelScript::Explosion() {
    co_await waitSeconds(randomTime);
    ObjectPool::TakeAt(*this, destroyedBarrelPool, reportedNoPools_);
    ExplosionBlast blast;
    // Read after the wait, so a barrel that moved meanwhile explodes where it is now.
    blast.centre = transform().position();
    blast.radius = explosionRadius;
    blast.force = explosionForce;
    blast.damage = damage;
    blast.playerDivisor = kPlayerShare;
    blast.menuZombies = menu;
    // If the blast finds this barrel too, explode is merely raised again; routineStarted keeps a
    // second explosion from starting.
    blast.detonate(world());
    // A blast that damaged nobody leaves the earlier reference in place.
    if (blast.lastDamaged) damageManager = blast.lastDamaged;
    if (blast.lastMenuDamaged) menuDamageManager = blast.lastMenuDamaged;
    ObjectPool::TakeAt(*this, explosionPool, reportedNoPools_);
    world().destroy(gameObject());
}

} // namespace zf
