#pragma once
#include <vector>

#include "platform/core/System.h"

namespace zf {

class ParticleSystem;
class World;

/// Steps the enabled particle systems once a frame by the game's frame time, so they stand
/// still while the game is paused. Keeps them as they are enabled and disabled.
class ParticleSimulation : public System {
public:
    explicit ParticleSimulation(World& world) : world_(world) {}
    void add(ParticleSystem& system);
    void remove(ParticleSystem& system);
    const std::vector<ParticleSystem*>& systems() const { return systems_; }
    void afterUpdate() override;

private:
    World& world_;
    std::vector<ParticleSystem*> systems_;
};

} // namespace zf
