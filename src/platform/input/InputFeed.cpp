#include "platform/input/InputFeed.h"

#include "platform/core/World.h"
#include "platform/input/PlayerInput.h"

namespace zf {

InputFeed::InputFeed(World& world, Producer producer) : world_(world), producer_(std::move(producer)) {
    world_.setInputPoller([this] { poll(); });
}

InputFeed::~InputFeed() {
    world_.setInputPoller({});
    for (PlayerInput* input : world_.findObjectsOfType<PlayerInput>(true)) input->setSource({});
}

void InputFeed::poll() {
    current_ = producer_ ? producer_(world_.clock().frameCount(), world_.clock().realTime()) : InputState{};
    // Scenes come and go: every player input present is pointed at this frame's state.
    for (PlayerInput* input : world_.findObjectsOfType<PlayerInput>())
        input->setSource([this] { return current_; });
    if (listener_) listener_(world_, current_);
}

} // namespace zf
