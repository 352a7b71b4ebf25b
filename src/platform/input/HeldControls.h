#pragma once
#include <array>

#include "platform/input/Control.h"
#include "platform/input/InputState.h"

namespace zf {

/// Which controls are held right now, and the player's input state they make: the movement keys
/// become the joystick (diagonals no faster than straight), the buttons the held flags.
class HeldControls {
public:
    void set(Control control, bool held) { held_[static_cast<size_t>(control)] = held; }
    bool isHeld(Control control) const { return held_[static_cast<size_t>(control)]; }
    void releaseAll() { held_.fill(false); }
    /// The joystick and held flags of these controls; look and drag stay at rest.
    InputState toState() const;

private:
    std::array<bool, kControlCount> held_{};
};

} // namespace zf
