#pragma once

namespace zf {

class GameObject;

// Lights and particle systems of the explosives are objects of their own: a light shines while
// its object is on, a particle object emits from "Play" to "Stop" (and is on meanwhile).
// A missing object (nullptr) is left alone.

void playParticles(GameObject* particles);
void stopParticles(GameObject* particles);
void switchLight(GameObject* light, bool on);

} // namespace zf
