/*
 * Flies a rocket that explodes at its first collision. awake() gives it a single push forward and
 * starts DespawnTimer(), fixedUpdate() keeps it pointing along its flight path, and
 * onCollisionEnter() places a surface effect, calls explode() and destroys the object. If nothing
 * is struck within despawnTime, the object is removed without a blast.
 */
#include "weapons/ProjectileScript.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/ExplosionBlast.h"
#include "zombies/DamageManager.h"

namespace zf {

ZF_REGISTER_COMPONENT(ProjectileScript);

namespace {
constexpr int32_t kPlayerShare = 6;   // the player takes a sixth of a rocket's damage
constexpr float kLiftingBlast = 3;    // upward modifier of the push
}

void ProjectileScript::declareFields(FieldVisitor& f) {
    f.field("explosionMetalTemplate", explosionMetalTemplate);
    f.field("explosionConcreteTemplate", explosionConcreteTemplate);
    f.field("explosionDirtTemplate", explosionDirtTemplate);
    f.field("explosionWoodTemplate", explosionWoodTemplate);
    f.field("explosionEnemyTemplate", explosionEnemyTemplate);
    ImpactTags.declareFields(f);
    f.field("force", force, FieldLimits::atLeast(0));
    f.field("despawnTime", despawnTime, FieldLimits::atLeast(0));
    f.field("radius", radius, FieldLimits::atLeast(0));
    f.field("power", power, FieldLimits::atLeast(0));
    f.field("damage", damage, FieldLimits::atLeast(0));
    f.field("damageManager", damageManager);
}

void ProjectileScript::awake() {
    body_ = gameObject().getComponent<Rigidbody>();
    if (body_) body_->AddForce(transform().forward() * force);
    else Log::error(gameObject().path() + ": projectile has no rigid body: it cannot fly");
    // Started even without a rigid body, so a rocket that cannot fly is still removed.
    startRoutine(DespawnTimer());
}

void ProjectileScript::fixedUpdate() {
    // A body at rest has no direction to look along.
    if (body_ && glm::length(body_->velocity()) > 0) body_->lookAlongVelocity();
}

Routine ProjectileScript::DespawnTimer() {
    co_await waitSeconds(despawnTime);
    world().destroy(gameObject());
}

// Besides the tags in ImpactTags a few fixed names are matched; an unlisted tag gives null, and
// then the rocket explodes without a surface effect.
GameObject* ProjectileScript::effectFor(const std::string& tag) const {
    const ExplosionSurfaceTags& t = ImpactTags;
    if (t.isMetal(tag)) return explosionMetalTemplate;
    if (t.isConcrete(tag) || tag == "Untagged" || tag == "Wall") return explosionConcreteTemplate;
    if (t.isWood(tag) || tag == "Door") return explosionWoodTemplate;
    if (t.isDirt(tag)) return explosionDirtTemplate;
    if (tag == t.enemyImpactTag || tag == "Enemy (Static)" || tag == "Player") return explosionEnemyTemplate;
    return nullptr;
}

void ProjectileScript::onCollisionEnter(const Collision& collision) {
    // One blast per rocket: further collisions reported for it are ignored, while one without a
    // collider does not use the blast up.
    if (exploded_ || !collision.collider) return;
    exploded_ = true;
    GameObject& struck = collision.rigidbody ? collision.rigidbody->gameObject() : collision.collider->gameObject();
    if (GameObject* effect = effectFor(struck.tag)) {
        const bool touched = !collision.contacts.empty();
        const Vec3 at = touched ? collision.contacts.front().point : transform().position();
        // With no contact point the effect sits at the rocket and faces back the way it came.
        const Vec3 normal = touched ? collision.contacts.front().normal : -transform().forward();
        world().instantiate(*effect, at, lookRotation(normal));
    }
    explode();
    world().destroy(gameObject());
}

void ProjectileScript::explode() {
    ExplosionBlast blast;
    // The blast starts from the rocket's own position, not from the contact point where the
    // surface effect is placed.
    blast.centre = transform().position();
    blast.radius = radius;
    blast.force = power;
    blast.upwardsModifier = kLiftingBlast;
    blast.damage = damage;
    blast.playerDivisor = kPlayerShare;
    blast.enemyTag = ImpactTags.enemyImpactTag;
    blast.deadZombiePush = DeadZombiePush::DropCapsule;
    blast.detonate(world());
    if (blast.lastDamaged) damageManager = blast.lastDamaged;
}

} // namespace zf
