#include "platform/input/InputSystem.h"

#include <algorithm>

#include "platform/input/PlayerInput.h"

namespace zf {

void InputSystem::beginFrame() {
    // Copy: a source may switch input components on or off.
    const std::vector<PlayerInput*> inputs = inputs_;
    for (PlayerInput* input : inputs) input->poll();
}

void InputSystem::add(PlayerInput& input) {
    if (std::find(inputs_.begin(), inputs_.end(), &input) == inputs_.end()) inputs_.push_back(&input);
}

void InputSystem::remove(PlayerInput& input) { std::erase(inputs_, &input); }

} // namespace zf
