#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

#include "platform/input/Control.h"

namespace zf {

/// The desktop's controls: which key, mouse button and pad button holds which control.
/// Keys go by position (scancodes), so WASD sits in the same place on every layout.
class KeyBindings {
public:
    struct Key {
        SDL_Scancode scancode;
        Control control;
    };
    struct MouseButton {
        uint8_t button; ///< SDL_BUTTON_LEFT, ...
        Control control;
    };
    struct PadButton {
        SDL_GameControllerButton button;
        Control control;
    };

    static std::span<const Key> keys();
    static std::span<const MouseButton> mouseButtons();
    static std::span<const PadButton> padButtons();

    static std::optional<Control> forKey(SDL_Scancode scancode);
    static std::optional<Control> forMouseButton(uint8_t button);
    static std::optional<Control> forPadButton(SDL_GameControllerButton button);
};

} // namespace zf
