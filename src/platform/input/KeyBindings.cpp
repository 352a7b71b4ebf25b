#include "platform/input/KeyBindings.h"

#include <SDL_mouse.h>

namespace zf {

namespace {
constexpr KeyBindings::Key kKeys[] = {
    {SDL_SCANCODE_W, Control::Forward},     {SDL_SCANCODE_UP, Control::Forward},
    {SDL_SCANCODE_S, Control::Back},        {SDL_SCANCODE_DOWN, Control::Back},
    {SDL_SCANCODE_A, Control::Left},        {SDL_SCANCODE_LEFT, Control::Left},
    {SDL_SCANCODE_D, Control::Right},       {SDL_SCANCODE_RIGHT, Control::Right},
    {SDL_SCANCODE_R, Control::Reload},      {SDL_SCANCODE_SPACE, Control::Jump},
    {SDL_SCANCODE_LSHIFT, Control::Run},    {SDL_SCANCODE_RSHIFT, Control::Run},
    {SDL_SCANCODE_E, Control::Nail},
    {SDL_SCANCODE_1, Control::Slot1},       {SDL_SCANCODE_2, Control::Slot2},
    {SDL_SCANCODE_3, Control::Slot3},       {SDL_SCANCODE_4, Control::Slot4},
    {SDL_SCANCODE_5, Control::Slot5},       {SDL_SCANCODE_6, Control::Slot6},
};
constexpr KeyBindings::MouseButton kMouseButtons[] = {
    {SDL_BUTTON_LEFT, Control::Shoot},
    {SDL_BUTTON_RIGHT, Control::Aim},
};
// The triggers are axes, read with the sticks (DeviceInput).
constexpr KeyBindings::PadButton kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, Control::Jump},
    {SDL_CONTROLLER_BUTTON_X, Control::Reload},
    {SDL_CONTROLLER_BUTTON_Y, Control::Nail},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, Control::Run},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Control::Shoot},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Control::Aim},
};
} // namespace

std::span<const KeyBindings::Key> KeyBindings::keys() { return kKeys; }
std::span<const KeyBindings::MouseButton> KeyBindings::mouseButtons() { return kMouseButtons; }
std::span<const KeyBindings::PadButton> KeyBindings::padButtons() { return kPadButtons; }

std::optional<Control> KeyBindings::forKey(SDL_Scancode scancode) {
    for (const Key& k : kKeys)
        if (k.scancode == scancode) return k.control;
    return std::nullopt;
}

std::optional<Control> KeyBindings::forMouseButton(uint8_t button) {
    for (const MouseButton& m : kMouseButtons)
        if (m.button == button) return m.control;
    return std::nullopt;
}

std::optional<Control> KeyBindings::forPadButton(SDL_GameControllerButton button) {
    for (const PadButton& p : kPadButtons)
        if (p.button == button) return p.control;
    return std::nullopt;
}

} // namespace zf
