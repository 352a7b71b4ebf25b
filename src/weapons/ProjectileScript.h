#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "weapons/ExplosionSurfaceTags.h"

namespace zf {

class DamageManager;
class Rigidbody;

/// A rocket: launched by one push along its forward axis, turned along its flight every physics
/// step, it explodes at its first collision (an effect chosen by what it struck, then the blast)
/// or removes itself after despawnTime.
class ProjectileScript : public Component {
    ZF_COMPONENT(ProjectileScript)
public:
    /// Explosion effect on metal.
    GameObject* explosionMetalTemplate = nullptr;
    GameObject* explosionConcreteTemplate = nullptr; ///< also walls and untagged surfaces
    /// Explosion effect on dirt.
    GameObject* explosionDirtTemplate = nullptr;
    GameObject* explosionWoodTemplate = nullptr;     ///< also doors
    GameObject* explosionEnemyTemplate = nullptr;    ///< zombies and the player
    ExplosionSurfaceTags ImpactTags;                 ///< declared flat: metalImpactStaticTag...
    /// Launch push along the projectile's forward axis. [Unit: N] [Limit: >= 0]
    float force = 5000;
    /// The projectile removes itself after this if it has not exploded. [Unit: s] [Limit: >= 0]
    float despawnTime = 30;
    /// Reach of the blast. [Unit: m] [Limit: >= 0]
    float radius = 50;
    /// Push of the blast. [Unit: N] [Limit: >= 0]
    float power = 250;
    int32_t damage = 100; ///< each zombie collider in reach; the player gets damage / 6 [Limit: >= 0]
    /// The health component damaged last.
    DamageManager* damageManager = nullptr;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& collision) override;

    /// The effect for a struck object's tag (nullptr for tags with none).
    GameObject* effectFor(const std::string& tag) const;

private:
    Routine DespawnTimer();
    void explode();

    Rigidbody* body_ = nullptr;
    bool exploded_ = false;
};

} // namespace zf
