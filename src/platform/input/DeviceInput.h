#pragma once
#include <SDL_events.h>

#include "platform/core/Math.h"
#include "platform/input/HeldControls.h"
#include "platform/input/InputState.h"
#include "platform/input/KeyBindings.h"

namespace zf {

class PlayerSettings;

/// The desktop's devices reduced to the player's input state: keyboard and mouse through the
/// key bindings, mouse movement as look input while the mouse is captured, and a game
/// controller's sticks, triggers and buttons. The window's frame loop hands it every event and
/// takes one state per frame.
class DeviceInput {
public:
    /// Degrees of turn per pixel of mouse movement.
    float mouseDegreesPerPixel = 0.15f;
    /// Degrees per second of turn with the right stick pushed all the way.
    float stickDegreesPerSecond = 180;
    /// Stick deflection below this fraction counts as centred [Limit: 0 to 1].
    float stickDeadZone = 0.2f;

    /// The player's bindings and look settings (sensitivity per axis, invert); a press during a
    /// remapping capture goes there and holds nothing. Without settings: the default bindings.
    void setSettings(PlayerSettings* settings) { settings_ = settings; }
    void handleEvent(const SDL_Event& event);
    /// While false, mouse movement does not turn the view (the pointer is free: the window lost
    /// its grab); the buttons still work.
    void setMouseLook(bool enabled) { mouseLookEnabled_ = enabled; }
    /// Lets go of every control (the window lost the focus: keys released elsewhere never arrive).
    void releaseAll();
    /// This frame's state; the look movement gathered since the last call is used up.
    InputState takeFrame(float frameSeconds);

private:
    float deadZoned(float axis) const;
    const KeyBindings& bindings() const;
    /// A press or release of one input; true when a remapping capture took it.
    bool pressed(InputBinding input, bool down);
    void trigger(float& value, float now, int32_t button);

    PlayerSettings* settings_ = nullptr;

    HeldControls held_;
    Vec2 mouseLook_{0, 0};
    bool mouseLookEnabled_ = true;
    Vec2 leftStick_{0, 0};
    Vec2 rightStick_{0, 0};
    float leftTrigger_ = 0;
    float rightTrigger_ = 0;
};

} // namespace zf
