/*
 * Holds the list of enabled particle systems and passes the frame's time step to each one after
 * the update, skipping frames whose step is zero or less.
 */
#include "platform/render/ParticleSimulation.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/render/ParticleSystem.h"

namespace zf {

void ParticleSimulation::add(ParticleSystem& system) {
    // A system listed twice would be simulated twice a frame.
    if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.push_back(&system);
}

void ParticleSimulation::remove(ParticleSystem& system) { std::erase(systems_, &system); }

void ParticleSimulation::afterUpdate() {
    const float dt = world_.clock().deltaTime();
    if (dt <= 0) return;
    for (ParticleSystem* s : systems_) s->simulate(dt);
}

} // namespace zf
