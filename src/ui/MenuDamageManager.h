#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

class AudioSource;
class RagdollZombie;

/// Health of a zombie in the title screen's diorama: whole hit points, and the death push that
/// attackers (taps, menu barrels) write for its fall. At 0 it falls as a ragdoll, once, and stays
/// lying: it pays nothing and is counted nowhere.
class MenuDamageManager : public Component {
    ZF_COMPONENT(MenuDamageManager)
public:
    /// Hit points left; at 0 or less the zombie falls. [Unit: hit points] [Limit: >= 0]
    int32_t HP = 100;
    /// Death sounds, one picked at random.
    std::vector<std::string> deadSound;
    /// The zombie has fallen.
    bool isDead = false;
    /// Its ragdoll switch on the same object.
    RagdollZombie* ragdollZombie = nullptr;
    /// The audio source on the same object.
    AudioSource* mainAudioSource = nullptr;
    /// Set by a tap with its damage: the push of the killing hit. [Unit: N, world direction]
    Vec3 damageForce{0, 0, 0};
    /// Set by the attacker: the last damage came from an explosion.
    bool damageExplosion = false;
    /// Set by an explosion: the push on the ragdoll. [Unit: N]
    float explosionForce = 0;
    /// Set by an explosion: its centre. [Unit: m, world]
    Vec3 explosionPosition{0, 0, 0};
    /// Set by an explosion: its reach. [Unit: m]
    float explosionRadius = 0;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void start() override;
    void update() override;

    /// Takes damage while it has hit points left.
    void ApplyDamage(int32_t damage);
    /// The fall, once: ragdoll, death push, a death sound.
    void Dead();
};

} // namespace zf
