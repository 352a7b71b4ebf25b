#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/input/Control.h"
#include "platform/input/InputState.h"

namespace zf {

/// The on-screen controls of a touch screen, finger by finger: a finger that lands on the
/// virtual joystick walks by how far it slides from where it landed, one on the look pad (or on
/// nothing) turns the view by its movement, one on a control button holds that control.
/// Several fingers at once. Screen points are in pixels.
class TouchControls {
public:
    enum class Zone { Joystick, LookPad, Button };

    /// How far a finger slides from its landing point for a full push of the joystick, pixels.
    float joystickRadius = 120; ///< [Limit: > 0]
    /// Degrees of turn per pixel a finger moves on the look pad.
    float lookDegreesPerPixel = 0.2f;

    /// The zone of an interface object by its name: "Joystick", "LookPad", or a control button
    /// ("ShootButton", "ZoomButton", "ReloadButton", "JumpButton", "NailButton"); nullopt for
    /// other widgets, which the interface takes itself.
    static std::optional<Zone> zoneOf(std::string_view widgetName, std::optional<Control>& control);

    void down(int64_t finger, Zone zone, std::optional<Control> control, Vec2 at);
    void move(int64_t finger, Vec2 at);
    void up(int64_t finger);
    /// Whether the finger is one of these controls' (else the interface may own it).
    bool owns(int64_t finger) const { return fingers_.count(finger) != 0; }
    /// Adds the fingers' joystick push, look movement (used up) and held controls to a state.
    void apply(InputState& state);

private:
    struct Finger {
        Zone zone = Zone::LookPad;
        std::optional<Control> control;
        Vec2 landed{0, 0};
        Vec2 last{0, 0};
    };
    std::map<int64_t, Finger> fingers_;
    Vec2 look_{0, 0};
};

} // namespace zf
