/*
 * Switches a particle object on before its system plays and off after its system has been stopped,
 * and does nothing in either case when there is no object.
 */
#include "weapons/ParticleEffect.h"

#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace zf {

ParticleEffect::ParticleEffect(GameObject* object)
    : object_(object), system_(object ? object->getComponent<ParticleSystem>() : nullptr) {}

void ParticleEffect::play() {
    if (!object_) return;
    if (!object_->activeSelf()) object_->setActive(true);
    if (system_) system_->Play();
}

void ParticleEffect::stop() {
    if (!object_) return;
    if (system_) system_->Stop();
    object_->setActive(false);
}

} // namespace zf
