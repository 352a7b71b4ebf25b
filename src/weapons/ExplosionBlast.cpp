/*
 * Applies one explosion to whatever a sphere query finds. Each collider passes through the same
 * steps: push, blinding, props, then damage to a zombie or the player, chosen by the tag of the
 * collider's object. The caller fills in the public settings before detonating and can read the
 * last damaged health components afterwards; these stay null if nothing was damaged.
 */
#include "weapons/ExplosionBlast.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "ui/MenuDamageManager.h"
#include "weapons/ExplosiveBarrelScript.h"
#include "weapons/FlashbangEffectScript.h"
#include "weapons/GasTankScript.h"
#include "zombies/DamageManager.h"
#include "zombies/RagdollZombie.h"

namespace zf {

void ExplosionBlast::detonate(World& world) {
    for (Collider* collider : world.system<PhysicsWorld>().OverlapSphere(centre, radius)) reach(*collider);
}

void ExplosionBlast::reach(Collider& collider) {
    GameObject& object = collider.gameObject();
    const std::string& tag = object.tag;
    // The push goes to the attached body, so a body with three colliders in reach is pushed three
    // times.
    if (tag != enemyTag)
        if (Rigidbody* body = collider.attachedRigidbody()) body->AddExplosionForce(force, centre, radius, upwardsModifier);
    if (blindsPlayer && tag == "Player")
        if (auto* flash = object.getComponent<FlashbangEffectScript>(); flash && !flash->isBlinded) flash->isBlinded = true;
    // Only flags are raised here; a barrel starts its own delayed explosion from its update, so
    // chains don't recurse inside this loop.
    setOffProps(object);
    if (tag == enemyTag) {
        // A zombie under an area's root is hurt through its own object, not the area's.
        Component* health = menuZombies ? static_cast<Component*>(object.getComponentInParent<MenuDamageManager>())
                                        : object.getComponentInParent<DamageManager>();
        // With no health component on the object or its parents, the topmost object stands in; the
        // hurt methods return if it has none either.
        GameObject& root = health ? health->gameObject() : object.transform().root().gameObject();
        if (menuZombies) hurtMenuZombie(root);
        else hurtZombie(root);
    }
    if (tag == "Player") hurtPlayer(object);
}

void ExplosionBlast::setOffProps(GameObject& object) {
    if (object.tag == "ExplosiveBarrel")
        if (auto* barrel = object.getComponentInParent<ExplosiveBarrelScript>()) barrel->explode = true;
    if (object.tag == "GasTank")
        if (auto* tank = object.getComponentInParent<GasTankScript>()) tank->isHit = true;
}

void ExplosionBlast::hurtZombie(GameObject& root) {
    auto* health = root.getComponent<DamageManager>();
    if (!health) return;
    // A corpse takes no damage and isn't recorded as last damaged; it is only pushed.
    if (health->isDead) {
        pushDeadZombie(root);
        return;
    }
    health->ApplyDamage(static_cast<float>(damage));
    health->damageExplosion = true;
    health->explosionForce = force;
    health->explosionPosition = centre;
    health->explosionRadius = radius;
    lastDamaged = health;
}

void ExplosionBlast::hurtMenuZombie(GameObject& root) {
    auto* health = root.getComponent<MenuDamageManager>();
    if (!health) return;
    if (health->isDead) {
        pushDeadZombie(root);
        return;
    }
    health->ApplyDamage(damage);
    health->damageExplosion = true;
    health->explosionForce = force;
    health->explosionPosition = centre;
    health->explosionRadius = radius;
    lastMenuDamaged = health;
}

void ExplosionBlast::pushDeadZombie(GameObject& root) {
    auto* ragdoll = root.getComponent<RagdollZombie>();
    if (!ragdoll) return;
    if (deadZombiePush == DeadZombiePush::Ragdoll) {
        // A force of 4000 reaches the ragdoll as 2000.
        ragdoll->RagdollForce(force * 0.5f, centre, radius, 3);
        return;
    }
    if (ragdoll->capsuleCollider) ragdoll->capsuleCollider->setEnabled(false);
}

void ExplosionBlast::hurtPlayer(GameObject& object) {
    auto* health = object.getComponent<DamageManager>();
    if (!health) return;
    // Integer division drops the remainder: damage 100 with divisor 4 costs 25, damage 10 costs 2.
    // A divisor below 1 counts as 1, which also rules out division by zero.
    const int32_t share = damage / (playerDivisor >= 1 ? playerDivisor : 1);
    health->ApplyDamage(static_cast<float>(share));
    lastDamaged = health;
}

} // namespace zf
