/*
 * Turns the set of held controls into one frame's input state, with opposite movement keys
 * cancelling out.
 */
#include "platform/input/HeldControls.h"

namespace zf {

InputState HeldControls::toState() const {
    InputState s;
    s.move.x = (isHeld(Control::Right) ? 1.0f : 0.0f) - (isHeld(Control::Left) ? 1.0f : 0.0f);
    s.move.y = (isHeld(Control::Forward) ? 1.0f : 0.0f) - (isHeld(Control::Back) ? 1.0f : 0.0f);
    // Forward and right give (1, 1), scaled to about (0.71, 0.71); testing both axes keeps
    // normalize away from a zero vector, which would give nan.
    if (s.move.x != 0 && s.move.y != 0) s.move = glm::normalize(s.move);
    s.shootHeld = isHeld(Control::Shoot);
    s.aimHeld = isHeld(Control::Aim);
    s.reloadHeld = isHeld(Control::Reload);
    s.jumpHeld = isHeld(Control::Jump);
    s.runHeld = isHeld(Control::Run);
    s.nailHeld = isHeld(Control::Nail);
    for (int32_t slot = 1; slot <= kSlotControlCount; ++slot)
        if (isHeld(static_cast<Control>(static_cast<int32_t>(Control::Slot1) + slot - 1)))
            s.slotsHeld = static_cast<uint8_t>(s.slotsHeld | (1u << (slot - 1)));
    return s;
}

} // namespace zf
