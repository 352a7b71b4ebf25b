#pragma once
#include "platform/core/System.h"

namespace zf {

class World;

/// Polls every player input component at the start of each frame, so every frame step of the
/// frame sees the same controls.
class InputSystem : public System {
public:
    explicit InputSystem(World& world) : world_(world) {}
    void beginFrame() override;

private:
    World& world_;
};

} // namespace zf
