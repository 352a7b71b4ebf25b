#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "weapons/ExplosionSurfaceTags.h"

namespace zf {

class AudioSource;
class DamageManager;
class ParticleSystem;
class Rigidbody;

/// A thrown grenade: spun and pushed forward when made, it bounces with a sound by surface.
/// After grenadeTimer it explodes (a ground effect by the surface below, then the blast; a
/// flashbang also blinds the player in reach), or, as a smoke grenade, smokes for a while and
/// harms nothing. Collisions never end it early.
class GrenadeScript : public Component {
    ZF_COMPONENT(GrenadeScript)
public:
    float grenadeTimer = 5;
    GameObject* explosionMetalTemplate = nullptr;
    GameObject* explosionConcreteTemplate = nullptr; ///< also untagged ground, and no ground in reach
    GameObject* explosionDirtTemplate = nullptr;
    GameObject* explosionWoodTemplate = nullptr;
    ExplosionSurfaceTags ImpactTags;                 ///< declared flat: metalImpactStaticTag...
    float radius = 25;
    float power = 350;
    int32_t damage = 100; ///< each zombie collider in reach; the player gets damage / 5
    float minimumForce = 350;
    float maximumForce = 850;
    float throwForce = 0;
    bool isSmokeGrenade = false;
    float startSmokeTime = 0;
    float stopSmokeTime = 0;
    float destroyTimer = 0;
    ParticleSystem* smokeParticles = nullptr;
    bool isFlashbang = false;
    AudioSource* audioSource = nullptr;
    std::string groundTag;
    DamageManager* damageManager = nullptr;
    std::vector<std::string> impactConcreteSound;
    std::vector<std::string> impactWoodSound;
    std::vector<std::string> impactDirtSound;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void onCollisionEnter(const Collision& collision) override;

    /// How far down the ground is looked for when the grenade goes off.
    static constexpr float kGroundReach = 50;

private:
    void launch();
    Routine Explosion();
    Routine Smoke();
    void showGroundEffect();
    GameObject* groundEffectFor(const std::string& tag) const;
    void blast();
    const std::vector<std::string>* bounceSoundsFor(const std::string& tag) const;
    void reportOnce(const std::string& problem);

    std::vector<std::string> reported_;
};

} // namespace zf
