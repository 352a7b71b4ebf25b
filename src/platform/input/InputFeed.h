#pragma once
#include <cstdint>
#include <functional>

#include "platform/input/InputState.h"

namespace zf {

class World;

/// Hands the world's player input components one state of the controls per frame, taken at the
/// start of the frame from a producer (the window's devices, an input script). Installs itself
/// as the world's input poller while it lives; when it goes, the player inputs are at rest again.
class InputFeed {
public:
    /// Makes the state of the frame about to run: its number (0 first) and the real time at its start.
    using Producer = std::function<InputState(int64_t frame, double realTime)>;
    /// Sees each frame's state as soon as it is made, before any component's step (for the
    /// game's own on-screen buttons).
    using Listener = std::function<void(World&, const InputState&)>;

    InputFeed(World& world, Producer producer);
    ~InputFeed();
    InputFeed(const InputFeed&) = delete;
    InputFeed& operator=(const InputFeed&) = delete;

    void setListener(Listener listener) { listener_ = std::move(listener); }
    /// The state of the present frame.
    const InputState& current() const { return current_; }

private:
    void poll();

    World& world_;
    Producer producer_;
    Listener listener_;
    InputState current_;
};

} // namespace zf
