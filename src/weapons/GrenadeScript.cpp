/*
 * Runs a thrown grenade from its creation to its removal. awake() throws it through launch() and
 * starts one of two timed routines: Explosion() shows a ground effect, detonates the blast and
 * destroys the object, while Smoke() only runs particles and then destroys it. Collisions happen
 * beside these and just play a bounce sound. ImpactTags sorts surfaces for both the sounds and the
 * ground effect. Since all this begins in awake(), the fields it reads, such as isSmokeGrenade and
 * the force range, must be set by then.
 */
#include "weapons/GrenadeScript.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "weapons/EffectSwitches.h"
#include "weapons/ExplosionBlast.h"
#include "zombies/DamageManager.h"

namespace zf {

ZF_REGISTER_COMPONENT(GrenadeScript);

namespace {
constexpr int32_t kPlayerShare = 5;   // the player takes a fifth of a grenade's damage
constexpr float kLiftingBlast = 3;    // upward modifier of the push
constexpr int kMinSpin = 500;         // throw torque about its own x axis: 500 to 1499
constexpr int kMaxSpin = 1500;
const Vec3 kWorldDown{0, -1, 0};
} // namespace

void GrenadeScript::declareFields(FieldVisitor& f) {
    f.field("grenadeTimer", grenadeTimer, FieldLimits::atLeast(0));
    f.field("explosionMetalTemplate", explosionMetalTemplate);
    f.field("explosionConcreteTemplate", explosionConcreteTemplate);
    f.field("explosionDirtTemplate", explosionDirtTemplate);
    f.field("explosionWoodTemplate", explosionWoodTemplate);
    ImpactTags.declareFields(f);
    f.field("radius", radius, FieldLimits::atLeast(0));
    f.field("power", power, FieldLimits::atLeast(0));
    f.field("damage", damage, FieldLimits::atLeast(0));
    f.field("minimumForce", minimumForce, FieldLimits::atLeast(0));
    f.field("maximumForce", maximumForce, FieldLimits::atLeast(0));
    f.field("throwForce", throwForce);
    f.field("isSmokeGrenade", isSmokeGrenade);
    f.field("startSmokeTime", startSmokeTime, FieldLimits::atLeast(0));
    f.field("stopSmokeTime", stopSmokeTime, FieldLimits::atLeast(0));
    f.field("destroyTimer", destroyTimer, FieldLimits::atLeast(0));
    f.field("smokeParticles", smokeParticles);
    f.field("isFlashbang", isFlashbang);
    f.field("audioSource", audioSource);
    f.tag("groundTag", groundTag);
    f.field("damageManager", damageManager);
    f.field("impactConcreteSound", impactConcreteSound);
    f.field("impactWoodSound", impactWoodSound);
    f.field("impactDirtSound", impactDirtSound);
}

void GrenadeScript::awake() {
    launch();
    // The smoke flag wins: a grenade with isFlashbang set as well only smokes, because blinding is
    // part of blast().
    startRoutine(isSmokeGrenade ? Smoke() : Explosion());
}

void GrenadeScript::launch() {
    Random& random = world().random();
    throwForce = random.range(minimumForce, maximumForce);
    const float spin = static_cast<float>(random.range(kMinSpin, kMaxSpin));
    auto* body = gameObject().getComponent<Rigidbody>();
    if (!body) {
        reportOnce("grenade has no rigid body: it cannot be thrown");
        return;
    }
    // The torque is about the grenade's own x axis, but the force is a world vector, built from
    // the forward direction at this moment.
    body->AddRelativeTorque({spin, 0, 0});
    body->AddForce(transform().forward() * throwForce);
}

void GrenadeScript::onCollisionEnter(const Collision& collision) {
    if (!collision.collider || !audioSource) return;
    // A struck part of a rigid body is judged by the tag of the body's object, not of the collider
    // that was touched.
    GameObject& struck = collision.rigidbody ? collision.rigidbody->gameObject() : collision.collider->gameObject();
    if (const std::vector<std::string>* sounds = bounceSoundsFor(struck.tag)) {
        // The upper bound is left out of the draw, so three sounds give index 0, 1 or 2; an empty
        // list must not get that far.
        if (sounds->empty()) reportOnce("grenade has no bounce sounds for \"" + struck.tag + "\"");
        else audioSource->clip = (*sounds)[static_cast<size_t>(world().random().range(0, static_cast<int>(sounds->size())))];
    }
    audioSource->play(); // with its previous clip on other surfaces
}

// Null means a surface with no sound list and is not reported; an empty list is, once. Metal
// shares the concrete list.
const std::vector<std::string>* GrenadeScript::bounceSoundsFor(const std::string& tag) const {
    const ExplosionSurfaceTags& t = ImpactTags;
    if (t.isMetal(tag) || t.isConcrete(tag)) return &impactConcreteSound;
    if (t.isDirt(tag)) return &impactDirtSound;
    if (t.isWood(tag)) return &impactWoodSound;
    return nullptr;
}

Routine GrenadeScript::Explosion() {
    co_await waitSeconds(grenadeTimer);
    // Effect and blast both read the grenade's position, so removal comes last.
    showGroundEffect();
    blast();
    world().destroy(gameObject());
}

Routine GrenadeScript::Smoke() {
    // The three waits follow one another: with 1, 10 and 5 s the smoke starts at 1 s, stops at 11
    // s and the grenade goes at 16 s.
    co_await waitSeconds(startSmokeTime);
    playParticles(smokeParticles);
    co_await waitSeconds(stopSmokeTime);
    stopParticles(smokeParticles);
    co_await waitSeconds(destroyTimer);
    world().destroy(gameObject());
}

void GrenadeScript::showGroundEffect() {
    RaycastHit hit;
    const Vec3 here = transform().position();
    if (!world().system<PhysicsWorld>().Raycast(here, kWorldDown, hit, kGroundReach)) {
        // Nothing below within reach (thrown off a ledge, still high in the air): the blast
        // shows the concrete effect where the grenade is, facing up.
        if (explosionConcreteTemplate) world().instantiate(*explosionConcreteTemplate, here, lookRotation(kUp));
        return;
    }
    groundTag = hit.collider->tag();
    if (GameObject* effect = groundEffectFor(groundTag))
        world().instantiate(*effect, hit.point, lookRotation(hit.normal));
}

// Untagged ground counts as concrete here, though bounceSoundsFor() has no such rule. A null
// result, from an unlisted tag or an unset template, drops the effect but not the blast.
GameObject* GrenadeScript::groundEffectFor(const std::string& tag) const {
    const ExplosionSurfaceTags& t = ImpactTags;
    if (t.isMetal(tag)) return explosionMetalTemplate;
    if (t.isConcrete(tag) || tag == "Untagged") return explosionConcreteTemplate;
    if (t.isWood(tag)) return explosionWoodTemplate;
    if (t.isDirt(tag)) return explosionDirtTemplate;
    return nullptr;
}

void GrenadeScript::blast() {
    ExplosionBlast explosion;
    explosion.centre = transform().position();
    explosion.radius = radius;
    explosion.force = power;
    explosion.upwardsModifier = kLiftingBlast;
    explosion.damage = damage;
    explosion.playerDivisor = kPlayerShare;
    explosion.enemyTag = ImpactTags.enemyImpactTag;
    explosion.blindsPlayer = isFlashbang;
    explosion.detonate(world());
    // A blast that damaged nobody leaves the earlier value.
    if (explosion.lastDamaged) damageManager = explosion.lastDamaged;
}

void GrenadeScript::reportOnce(const std::string& problem) {
    // The message text is the key, so each tag without sounds is reported once per grenade.
    if (std::find(reported_.begin(), reported_.end(), problem) != reported_.end()) return;
    reported_.push_back(problem);
    Log::error(gameObject().path() + ": " + problem);
}

} // namespace zf
