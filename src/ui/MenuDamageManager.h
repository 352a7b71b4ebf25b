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
/// attackers (taps, menu barrels) write for its fall. Its death and the rest of the diorama
/// belong to the main menu.
class MenuDamageManager : public Component {
    ZF_COMPONENT(MenuDamageManager)
public:
    int32_t HP = 100;
    std::vector<std::string> deadSound;
    bool isDead = false;
    RagdollZombie* ragdollZombie = nullptr;
    AudioSource* mainAudioSource = nullptr;
    Vec3 damageForce{0, 0, 0};
    bool damageExplosion = false;
    float explosionForce = 0;
    Vec3 explosionPosition{0, 0, 0};
    float explosionRadius = 0;

    void declareFields(FieldVisitor& f) override;
    /// Takes damage while it has hit points left.
    void ApplyDamage(int32_t damage);
};

} // namespace zf
