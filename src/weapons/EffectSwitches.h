#pragma once

namespace zf {

class GameObject;

// Lights of the explosives are objects of their own: a light shines while its object is on.
// A missing object (nullptr) is left alone. Their particle objects are ParticleEffects.

void switchLight(GameObject* light, bool on);

} // namespace zf
