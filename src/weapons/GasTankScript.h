#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Component.h"

namespace zf {

class AudioSource;
class DamageManager;
class ParticleSystem;
class Rigidbody;

/// A gas tank: once hit (isHit) it turns into a spinning, burning rocket driven along its own
/// down axis, and explodes where it has flown after explosionTimer, like a barrel, leaving a
/// destroyed tank and an explosion effect from the object pool. Every bump plays impactSound.
/// A shot, a swing or a blast sets it off by raising isHit.
class GasTankScript : public Component {
    ZF_COMPONENT(GasTankScript)
public:
    float randomRotationValue = 0; ///< spin about its own x axis, degrees per frame
    float randomValue = 0;         ///< spin factor about its own z axis
    bool routineStarted = false;
    bool isHit = false;            ///< set to true to set the tank off
    std::string explosionPool;
    std::string destroyedGasTankPool;
    float explosionTimer = 0;      ///< flight time (seconds)
    float rotationSpeed = 0;
    float maxRotationSpeed = 0;
    float moveSpeed = 0;           ///< thrust
    float audioPitchIncrease = 0.5f;
    float explosionRadius = 12.5f;
    float explosionForce = 4000;
    GameObject* lightObject = nullptr; ///< the flame light: on while burning
    ParticleSystem* flameParticles = nullptr; ///< the flame: on and emitting while burning
    ParticleSystem* smokeParticles = nullptr; ///< the smoke trail: on and emitting while burning
    AudioSource* flameSound = nullptr;
    AudioSource* impactSound = nullptr;
    bool audioHasPlayed = false;
    int32_t damage = 100;          ///< each zombie collider in reach; the player gets damage / 4
    DamageManager* damageManager = nullptr;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;

private:
    void fly(float frameTime);
    void burn(float frameTime);
    Routine Explosion();

    Rigidbody* body_ = nullptr;
    bool reportedNoPools_ = false;
    bool reportedNoBody_ = false;
};

} // namespace zf
