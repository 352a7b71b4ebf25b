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
    /// Fuse from creation to the explosion. [Unit: s] [Limit: >= 0]
    float grenadeTimer = 5;
    /// Ground effect of an explosion over metal.
    GameObject* explosionMetalTemplate = nullptr;
    GameObject* explosionConcreteTemplate = nullptr; ///< also untagged ground, and no ground in reach
    /// Ground effect of an explosion over dirt.
    GameObject* explosionDirtTemplate = nullptr;
    /// Ground effect of an explosion over wood.
    GameObject* explosionWoodTemplate = nullptr;
    ExplosionSurfaceTags ImpactTags;                 ///< declared flat: metalImpactStaticTag...
    /// Reach of the blast. [Unit: m] [Limit: >= 0]
    float radius = 25;
    /// Push of the blast. [Unit: N] [Limit: >= 0]
    float power = 350;
    int32_t damage = 100; ///< each zombie collider in reach; the player gets damage / 5 [Limit: >= 0]
    /// Least throw force. [Unit: N] [Limit: >= 0]
    float minimumForce = 350;
    /// Most throw force. [Unit: N] [Limit: >= 0]
    float maximumForce = 850;
    /// The throw force drawn on creation. [Unit: N]
    float throwForce = 0;
    /// A smoke grenade: smokes, no explosion.
    bool isSmokeGrenade = false;
    /// Smoke grenade: delay before the smoke starts. [Unit: s] [Limit: >= 0]
    float startSmokeTime = 0;
    /// Smoke grenade: how long the smoke lasts. [Unit: s] [Limit: >= 0]
    float stopSmokeTime = 0;
    /// Smoke grenade: delay from the end of the smoke to removal. [Unit: s] [Limit: >= 0]
    float destroyTimer = 0;
    /// Smoke grenade: the smoke.
    ParticleSystem* smokeParticles = nullptr;
    /// A flashbang: the explosion also blinds the player in reach.
    bool isFlashbang = false;
    /// Plays the bounce sounds.
    AudioSource* audioSource = nullptr;
    /// Tag of the ground found under the grenade when it explodes.
    std::string groundTag;
    /// The health component damaged last.
    DamageManager* damageManager = nullptr;
    /// Bounces on concrete, one picked at random.
    std::vector<std::string> impactConcreteSound;
    /// Bounces on wood, one picked at random.
    std::vector<std::string> impactWoodSound;
    /// Bounces on dirt, one picked at random.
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
