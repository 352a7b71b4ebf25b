#include "platform/input/InputSystem.h"

#include "platform/core/World.h"
#include "platform/input/PlayerInput.h"

namespace zf {

void InputSystem::beginFrame() {
    for (PlayerInput* input : world_.findObjectsOfType<PlayerInput>()) input->poll();
}

} // namespace zf
