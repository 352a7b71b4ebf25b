/*
 * Gathers SDL events into held controls, stick positions and a sum of mouse movement, which
 * takeFrame turns into one InputState. Keys, mouse buttons, pad buttons and triggers all go
 * through pressed, which offers a press to a remapping capture before looking up its binding.
 * Mouse movement is used up by each takeFrame, while sticks and held controls stay until an event
 * or releaseAll changes them.
 */
#include "platform/input/DeviceInput.h"

#include <algorithm>
#include <cmath>

#include "platform/input/PlayerSettings.h"

namespace zf {

namespace {
// The raw range is lopsided: -32768 / 32767 falls just below -1, so it is clamped.
float axisValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }
constexpr float kTriggerPressed = 0.5f;
} // namespace

const KeyBindings& DeviceInput::bindings() const {
    return settings_ ? settings_->bindings() : KeyBindings::defaults();
}

bool DeviceInput::pressed(InputBinding input, bool down) {
    // Only presses are offered to the capture. A release always reaches held_, so a control held
    // before the capture began can still be let go.
    if (down && settings_ && settings_->offerCapture(input)) return true;
    if (auto control = bindings().controlFor(input)) held_.set(*control, down);
    return false;
}

void DeviceInput::trigger(float& value, float now, int32_t button) {
    const bool was = value > kTriggerPressed, is = now > kTriggerPressed;
    value = now;
    // Axis events arrive for every small movement, so only crossing the threshold counts: 0.4 to
    // 0.6 is a press, 0.6 to 0.9 nothing.
    if (was != is) pressed(InputBinding::pad(button), is);
}

void DeviceInput::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!event.key.repeat) pressed(InputBinding::key(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        pressed(InputBinding::mouse(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEMOTION:
        // Screen y grows downwards; the look input's y is up positive.
        if (mouseLookEnabled_)
            mouseLook_ += Vec2(static_cast<float>(event.motion.xrel), -static_cast<float>(event.motion.yrel)) *
                          mouseDegreesPerPixel;
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        pressed(InputBinding::pad(event.cbutton.button), event.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION: {
        const float v = axisValue(event.caxis.value);
        switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: leftStick_.x = v; break;
        case SDL_CONTROLLER_AXIS_LEFTY: leftStick_.y = -v; break; // pushed away is negative
        case SDL_CONTROLLER_AXIS_RIGHTX: rightStick_.x = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: rightStick_.y = -v; break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: trigger(leftTrigger_, v, InputBinding::kLeftTrigger); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: trigger(rightTrigger_, v, InputBinding::kRightTrigger); break;
        default: break;
        }
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
        break;
    default:
        break;
    }
}

void DeviceInput::releaseAll() {
    held_.releaseAll();
    mouseLook_ = {0, 0};
    leftStick_ = rightStick_ = {0, 0};
    leftTrigger_ = rightTrigger_ = 0;
}

float DeviceInput::deadZoned(float axis) const {
    const float zone = std::clamp(stickDeadZone, 0.0f, 0.99f);
    if (std::abs(axis) <= zone) return 0;
    // Rescales what lies beyond the zone so the output starts from 0 instead of jumping: with a
    // zone of 0.2, a deflection of 0.6 gives 0.4 / 0.8 = 0.5, and 1 stays 1.
    return std::copysign((std::abs(axis) - zone) / (1 - zone), axis);
}

InputState DeviceInput::takeFrame(float frameSeconds) {
    InputState s = held_.toState();
    const Vec2 stickMove(deadZoned(leftStick_.x), deadZoned(leftStick_.y));
    // The longer of key and stick movement wins; they are not added.
    if (glm::length(stickMove) > glm::length(s.move)) s.move = stickMove;
    const Vec2 stickLook(deadZoned(rightStick_.x), deadZoned(rightStick_.y));
    // Mouse movement is already in degrees, but the stick sets a rate and needs the frame time:
    // full deflection at 180 degrees per second over 0.02 s turns 3.6 degrees.
    s.look = mouseLook_ + stickLook * stickDegreesPerSecond * std::max(frameSeconds, 0.0f);
    s.padLook = stickLook != Vec2(0, 0);
    mouseLook_ = {0, 0};
    if (settings_) {
        s.look.x *= settings_->fraction(PlayerSettings::Value::LookSensitivityX);
        s.look.y *= settings_->fraction(PlayerSettings::Value::LookSensitivityY);
        if (settings_->on(PlayerSettings::Value::InvertLook)) s.look.y = -s.look.y;
    }
    return s;
}

} // namespace zf
