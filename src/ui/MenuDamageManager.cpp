#include "ui/MenuDamageManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/FieldVisitor.h"
#include "zombies/RagdollZombie.h"

namespace zf {

ZF_REGISTER_COMPONENT(MenuDamageManager);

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

void MenuDamageManager::ApplyDamage(int32_t damage) {
    if (HP > 0) HP -= damage;
}

} // namespace zf
