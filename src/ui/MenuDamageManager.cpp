/*
 * Gives an object hit points and a single death that releases its ragdoll with a push and plays a
 * random sound. ApplyDamage only lowers HP; the next update() notices zero or less and calls
 * Dead(), which can also arrive as a message whatever HP is.
 */
#include "ui/MenuDamageManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/SaturatingMath.h"
#include "platform/core/World.h"
#include "zombies/RagdollZombie.h"

namespace zf {

ZF_REGISTER_COMPONENT(MenuDamageManager);
ZF_REGISTER_MESSAGE(MenuDamageManager, Dead);

void MenuDamageManager::declareFields(FieldVisitor& f) {
    f.field("HP", HP, FieldLimits::atLeast(0));
    f.field("deadSound", deadSound);
    f.field("isDead", isDead);
    f.field("ragdollZombie", ragdollZombie);
    f.field("mainAudioSource", mainAudioSource);
    f.field("damageForce", damageForce);
    f.field("damageExplosion", damageExplosion);
    f.field("explosionForce", explosionForce);
    f.field("explosionPosition", explosionPosition);
    f.field("explosionRadius", explosionRadius);
}

void MenuDamageManager::awake() { mainAudioSource = gameObject().getComponent<AudioSource>(); }

void MenuDamageManager::start() { ragdollZombie = gameObject().getComponent<RagdollZombie>(); }

void MenuDamageManager::update() {
    if (HP <= 0) {
        HP = 0;
        // Runs every frame while HP is zero; isDead lets only the first call through.
        Dead();
    }
}

void MenuDamageManager::ApplyDamage(int32_t damage) {
    // Subtracting in double avoids integer overflow. HP may dip below zero until update() resets
    // it: 20 minus 30 leaves -10, then 0.
    if (HP > 0) HP = truncatedInt32(static_cast<double>(HP) - damage);
}

void MenuDamageManager::Dead() {
    if (isDead) return;
    isDead = true;
    if (ragdollZombie) {
        ragdollZombie->RagdollEnable();
        if (damageExplosion) ragdollZombie->RagdollForce(explosionForce, explosionPosition, explosionRadius, 3);
        else ragdollZombie->RagdollForce(damageForce);
    }
    // An empty sound list must be skipped, as there is no element to pick.
    if (mainAudioSource && !deadSound.empty())
        mainAudioSource->playOneShot(deadSound[world().random().index(deadSound.size())]);
}

} // namespace zf
