#include "weapons/EffectSwitches.h"

#include "platform/core/GameObject.h"
#include "platform/core/MessageRegistry.h"

namespace zf {

void playParticles(GameObject* particles) {
    if (!particles) return;
    if (!particles->activeSelf()) particles->setActive(true);
    MessageRegistry::send(*particles, "Play");
}

void stopParticles(GameObject* particles) {
    if (!particles) return;
    MessageRegistry::send(*particles, "Stop");
    particles->setActive(false);
}

void switchLight(GameObject* light, bool on) {
    if (light) light->setActive(on);
}

} // namespace zf
