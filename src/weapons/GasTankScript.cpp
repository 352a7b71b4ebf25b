/*
 * Turns a hit gas tank into a burning rocket that explodes after a delay. While isHit is up,
 * update() pushes and spins the tank through fly(), runs flame and sound through burn(), and on
 * the first such frame starts Explosion(). That routine waits on its own and does not look at
 * isHit again, so lowering the flag stops the thrust but not the explosion.
 */
#include "weapons/GasTankScript.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/ObjectPool.h"
#include "weapons/EffectSwitches.h"
#include "weapons/ExplosionBlast.h"
#include "zombies/DamageManager.h"

namespace zf {

ZF_REGISTER_COMPONENT(GasTankScript);

namespace {
constexpr int32_t kPlayerShare = 4; // the player takes a quarter of a tank's damage
}

void GasTankScript::declareFields(FieldVisitor& f) {
    f.field("randomRotationValue", randomRotationValue);
    f.field("randomValue", randomValue);
    f.field("routineStarted", routineStarted);
    f.field("isHit", isHit);
    f.field("explosionPool", explosionPool);
    f.field("destroyedGasTankPool", destroyedGasTankPool);
    f.field("explosionTimer", explosionTimer, FieldLimits::atLeast(0));
    f.field("rotationSpeed", rotationSpeed, FieldLimits::atLeast(0));
    f.field("maxRotationSpeed", maxRotationSpeed, FieldLimits::atLeast(0));
    f.field("moveSpeed", moveSpeed, FieldLimits::atLeast(0));
    f.field("audioPitchIncrease", audioPitchIncrease, FieldLimits::atLeast(0));
    f.field("explosionRadius", explosionRadius, FieldLimits::atLeast(0));
    f.field("explosionForce", explosionForce, FieldLimits::atLeast(0));
    f.field("lightObject", lightObject);
    f.field("flameParticles", flameParticles);
    f.field("smokeParticles", smokeParticles);
    f.field("flameSound", flameSound);
    f.field("impactSound", impactSound);
    f.field("audioHasPlayed", audioHasPlayed);
    f.field("damage", damage, FieldLimits::atLeast(0));
    f.field("damageManager", damageManager);
}

void GasTankScript::awake() {
    switchLight(lightObject, false);
    // A whole number drawn once per tank; its sign sets the direction of the z spin, and 0 gives
    // none.
    randomValue = static_cast<float>(world().random().range(-50, 50));
    body_ = gameObject().getComponent<Rigidbody>();
}

void GasTankScript::onCollisionEnter(const Collision&) {
    if (impactSound) impactSound->play();
}

void GasTankScript::update() {
    if (!isHit) return;
    const float dt = world().clock().deltaTime();
    fly(dt);
    burn(dt);
    // update() comes here every frame of the flight; without the flag each one would start another
    // explosion.
    if (!routineStarted) {
        startRoutine(Explosion());
        routineStarted = true;
        switchLight(lightObject, true);
    }
}

void GasTankScript::fly(float frameTime) {
    // Grows by 1 per second of burning up to maxRotationSpeed: after 2 s the tank turns 2 degrees
    // about x per frame, if the cap allows it.
    randomRotationValue = std::min(randomRotationValue + frameTime, maxRotationSpeed);
    if (body_) body_->AddRelativeForce({0, -moveSpeed * frameTime, 0});
    else if (!reportedNoBody_) {
        Log::error(gameObject().path() + ": gas tank has no rigid body to fly with");
        reportedNoBody_ = true;
    }
    // The x turn is applied whole each frame, while the z turn is a rate: randomValue 20,
    // rotationSpeed 2 and a frame of 0.02 s give 0.8 degrees.
    transform().rotate({randomRotationValue, 0, randomValue * rotationSpeed * frameTime});
}

void GasTankScript::burn(float frameTime) {
    playParticles(flameParticles);
    playParticles(smokeParticles);
    if (!flameSound) return;
    flameSound->pitch += audioPitchIncrease * frameTime;
    if (!audioHasPlayed) {
        flameSound->play();
        audioHasPlayed = true;
    }
}

Routine GasTankScript::Explosion() {
    co_await waitSeconds(explosionTimer);
    ObjectPool::TakeAt(*this, destroyedGasTankPool, reportedNoPools_);
    ExplosionBlast blast;
    // Read after the wait, so the blast is centred where the tank has flown to.
    blast.centre = transform().position();
    blast.radius = explosionRadius;
    blast.force = explosionForce;
    blast.damage = damage;
    blast.playerDivisor = kPlayerShare;
    blast.detonate(world());
    if (blast.lastDamaged) damageManager = blast.lastDamaged;
    ObjectPool::TakeAt(*this, explosionPool, reportedNoPools_);
    world().destroy(gameObject());
}

} // namespace zf
