/*
 * Tracks each finger with the zone it landed in, where it landed and where it was last. The
 * joystick and buttons are read from the fingers still down at apply(), while look movement is
 * summed in look_ as it arrives, so it still counts if the finger lifts before then.
 */
#include "platform/input/TouchControls.h"

#include <algorithm>

namespace zf {

std::optional<TouchControls::Zone> TouchControls::zoneOf(std::string_view name, std::optional<Control>& control) {
    // Cleared first so that a control from an earlier call does not survive a name that is no
    // button.
    control.reset();
    if (name == "Joystick") return Zone::Joystick;
    if (name == "LookPad") return Zone::LookPad;
    static constexpr std::pair<std::string_view, Control> kButtons[] = {
        {"ShootButton", Control::Shoot}, {"ZoomButton", Control::Aim},  {"ReloadButton", Control::Reload},
        {"JumpButton", Control::Jump},   {"NailButton", Control::Nail},
    };
    for (const auto& [button, c] : kButtons)
        if (name == button) {
            control = c;
            return Zone::Button;
        }
    return std::nullopt;
}

void TouchControls::down(int64_t finger, Zone zone, std::optional<Control> control, Vec2 at) {
    fingers_[finger] = Finger{zone, control, at, at};
}

void TouchControls::move(int64_t finger, Vec2 at) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    Finger& f = it->second;
    if (f.zone == Zone::LookPad) look_ += (at - f.last) * lookDegreesPerPixel;
    f.last = at;
}

void TouchControls::up(int64_t finger) { fingers_.erase(finger); }

void TouchControls::apply(InputState& state) {
    for (const auto& [id, f] : fingers_) {
        if (f.zone == Zone::Joystick) {
            // Screen y grows downward; the joystick's forward is up.
            Vec2 push = (f.last - f.landed) / std::max(joystickRadius, 1.0f);
            push.y = -push.y;
            // Limits diagonals to a full push: with a radius of 120, a slide of (60, -120) becomes
            // (0.5, 1), length 1.12, and is scaled to about (0.45, 0.89). Shorter pushes keep
            // their strength.
            if (glm::length(push) > 1) push = glm::normalize(push);
            state.move = push;
        } else if (f.zone == Zone::Button && f.control) {
            switch (*f.control) {
            case Control::Shoot: state.shootHeld = true; break;
            case Control::Aim: state.aimHeld = true; break;
            case Control::Reload: state.reloadHeld = true; break;
            case Control::Jump: state.jumpHeld = true; break;
            case Control::Nail: state.nailHeld = true; break;
            default: break;
            }
        }
    }
    // Look pad y grows downward too: sliding up looks up.
    state.look += Vec2(look_.x, -look_.y);
    // Without this reset the same slide would turn the view again at every apply().
    look_ = {0, 0};
}

} // namespace zf
