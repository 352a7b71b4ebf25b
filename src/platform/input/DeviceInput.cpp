#include "platform/input/DeviceInput.h"

#include <algorithm>
#include <cmath>

#include "platform/input/KeyBindings.h"

namespace zf {

namespace {
float axisValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }
} // namespace

void DeviceInput::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (auto control = KeyBindings::forKey(event.key.keysym.scancode))
            held_.set(*control, event.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (auto control = KeyBindings::forMouseButton(event.button.button))
            held_.set(*control, event.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEMOTION:
        // Screen y grows downwards; the look input's y is up positive.
        if (mouseLookEnabled_)
            mouseLook_ += Vec2(static_cast<float>(event.motion.xrel), -static_cast<float>(event.motion.yrel)) *
                          mouseDegreesPerPixel;
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (auto control = KeyBindings::forPadButton(static_cast<SDL_GameControllerButton>(event.cbutton.button)))
            held_.set(*control, event.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION: {
        const float v = axisValue(event.caxis.value);
        switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: leftStick_.x = v; break;
        case SDL_CONTROLLER_AXIS_LEFTY: leftStick_.y = -v; break; // pushed away is negative
        case SDL_CONTROLLER_AXIS_RIGHTX: rightStick_.x = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: rightStick_.y = -v; break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: leftTrigger_ = v; break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: rightTrigger_ = v; break;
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
    return std::copysign((std::abs(axis) - zone) / (1 - zone), axis);
}

InputState DeviceInput::takeFrame(float frameSeconds) {
    InputState s = held_.toState();
    const Vec2 stickMove(deadZoned(leftStick_.x), deadZoned(leftStick_.y));
    if (glm::length(stickMove) > glm::length(s.move)) s.move = stickMove;
    const Vec2 stickLook(deadZoned(rightStick_.x), deadZoned(rightStick_.y));
    s.look = mouseLook_ + stickLook * stickDegreesPerSecond * std::max(frameSeconds, 0.0f);
    mouseLook_ = {0, 0};
    s.shootHeld = s.shootHeld || rightTrigger_ > 0.5f;
    s.aimHeld = s.aimHeld || leftTrigger_ > 0.5f;
    return s;
}

} // namespace zf
