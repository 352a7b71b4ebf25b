#pragma once

namespace zf {

class GameObject;
class ParticleSystem;

/// A particle object of an explosive: the object is on while the effect plays (it may show a
/// plain shape), and its particle system, found once when the effect is made, emits from play to
/// stop. A missing object is left alone; an object without a particle system is only switched.
class ParticleEffect {
public:
    ParticleEffect() = default;
    explicit ParticleEffect(GameObject* object);

    /// Switches the object on (when off) and starts the emission.
    void play();
    /// Ends the emission and switches the object off.
    void stop();

private:
    GameObject* object_ = nullptr;
    ParticleSystem* system_ = nullptr;
};

} // namespace zf
