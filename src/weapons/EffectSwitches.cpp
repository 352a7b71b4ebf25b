/*
 * Switches effect objects on and off, leaving null pointers alone.
 */
#include "weapons/EffectSwitches.h"

#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace zf {

void playParticles(ParticleSystem* particles) {
    if (!particles) return;
    GameObject& object = particles->gameObject();
    // stopParticles leaves the object inactive, so it has to be switched on again before Play.
    if (!object.activeSelf()) object.setActive(true);
    particles->Play();
}

void stopParticles(ParticleSystem* particles) {
    if (!particles) return;
    particles->Stop();
    particles->gameObject().setActive(false);
}

void switchLight(GameObject* light, bool on) {
    if (light) light->setActive(on);
}

} // namespace zf
