#pragma once
#include <cstdint>

#include "platform/core/Math.h"

namespace zf {

/// What the player's controls say in one frame: held controls, this frame's pad movements.
/// Keyboard, mouse, touch, gamepad and test scripts all reduce to this.
struct InputState {
    Vec2 move{0, 0};      ///< joystick: x strafe, y forward, each -1..1
    Vec2 look{0, 0};      ///< look pad movement this frame (degrees of turn)
    bool padLook = false; ///< a game controller's stick turned the view this frame
    Vec2 shootDrag{0, 0}; ///< drag on the shoot control this frame
    bool shootHeld = false;
    bool jumpHeld = false;
    bool runHeld = false;
    bool reloadHeld = false;
    bool aimHeld = false;  ///< the aim control; each press flips the zoom toggle
    bool nailHeld = false; ///< the nail button (held while planks go up over a doorway)
    /// Quick-use slot keys held: bit n-1 for slot n (1..6).
    uint8_t slotsHeld = 0;
};

} // namespace zf
