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
    /// The explosion sequence has started.
    bool routineStarted = false;
    bool isHit = false;            ///< set to true to set the tank off
    /// Name of the object pool of explosion effects.
    std::string explosionPool;
    /// Name of the object pool of destroyed tanks.
    std::string destroyedGasTankPool;
    float explosionTimer = 0;      ///< flight time (seconds) [Limit: >= 0]
    /// Factor on the spin about its z axis while flying. [Limit: >= 0]
    float rotationSpeed = 0;
    /// Cap on the random spin about its x axis. [Unit: degrees/frame] [Limit: >= 0]
    float maxRotationSpeed = 0;
    float moveSpeed = 0;           ///< thrust [Limit: >= 0]
    /// Rise of the flame sound's pitch. [Unit: pitch/s] [Limit: >= 0]
    float audioPitchIncrease = 0.5f;
    /// Reach of the blast. [Unit: m] [Limit: >= 0]
    float explosionRadius = 12.5f;
    /// Push of the blast. [Unit: N] [Limit: >= 0]
    float explosionForce = 4000;
    GameObject* lightObject = nullptr; ///< the flame light: on while burning
    /// The flame.
    ParticleSystem* flameParticles = nullptr;
    /// The smoke trail.
    ParticleSystem* smokeParticles = nullptr;
    /// Plays the flame sound.
    AudioSource* flameSound = nullptr;
    /// Plays the bump sound.
    AudioSource* impactSound = nullptr;
    /// The flame sound has been started.
    bool audioHasPlayed = false;
    int32_t damage = 100;          ///< each zombie collider in reach; the player gets damage / 4 [Limit: >= 0]
    /// The health component damaged last.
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
