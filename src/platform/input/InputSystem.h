#pragma once
#include <vector>

#include "platform/core/System.h"

namespace zf {

class PlayerInput;
class World;

/// Polls every player input component at the start of each frame, so every frame step of the
/// frame sees the same controls.
class InputSystem : public System {
public:
    explicit InputSystem(World&) {}
    void beginFrame() override;
    /// Input components join while enabled.
    void add(PlayerInput& input);
    void remove(PlayerInput& input);

private:
    std::vector<PlayerInput*> inputs_;
};

} // namespace zf
