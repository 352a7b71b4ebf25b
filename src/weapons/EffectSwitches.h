#pragma once

namespace zf {

class GameObject;
class ParticleSystem;

// Lights and particle systems of the explosives are objects of their own: a light shines while
// its object is on, a particle system emits from play to stop (and its object is on meanwhile).
// A missing one (nullptr) is left alone.

void playParticles(ParticleSystem* particles);
void stopParticles(ParticleSystem* particles);
void switchLight(GameObject* light, bool on);

} // namespace zf
