#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

#include "platform/input/Control.h"

namespace zf {

class Preferences;

/// One key, mouse button or pad button. Keys go by position (scancodes), so WASD sits in the same
/// place on every layout. The pad's triggers count as two more pad buttons.
struct InputBinding {
    enum class Device : int32_t { None = 0, Key = 1, Mouse = 2, Pad = 3 };
    static constexpr int32_t kLeftTrigger = SDL_CONTROLLER_BUTTON_MAX;
    static constexpr int32_t kRightTrigger = SDL_CONTROLLER_BUTTON_MAX + 1;

    Device device = Device::None;
    int32_t code = 0; ///< scancode, SDL_BUTTON_LEFT.., SDL_CONTROLLER_BUTTON_A.. or a trigger

    static InputBinding key(SDL_Scancode scancode) { return {Device::Key, static_cast<int32_t>(scancode)}; }
    static InputBinding mouse(int32_t button) { return {Device::Mouse, button}; }
    static InputBinding pad(int32_t button) { return {Device::Pad, button}; }
    bool bound() const { return device != Device::None; }
    bool operator==(const InputBinding&) const = default;

    /// As one number for the preference store: device * 1000 + code (0 unbound).
    int32_t encoded() const;
    /// The binding of a stored number; nullopt for one that names no key or button.
    static std::optional<InputBinding> decoded(int32_t value);
    /// The name a player reads on the controls' rows ("W", "Mouse 1", "Pad A", "-").
    std::string displayName() const;
};

/// The player's controls: which keys, mouse buttons and pad buttons hold which control. Each
/// control has two slots for the keyboard and mouse and one for the pad. The defaults are the
/// README's table; the player remaps them in the settings, and they are saved in the preferences.
class KeyBindings {
public:
    enum class Slot { Primary = 0, Secondary = 1, Pad = 2 };
    static constexpr size_t kSlotCount = 3;

    KeyBindings() { resetToDefaults(); }

    void resetToDefaults();
    InputBinding binding(Control control, Slot slot) const;
    /// Puts input on a control's slot. An input that was on another slot (of any control) takes
    /// this slot's old input there instead, so no input ever holds two controls. False (and no
    /// change) when the input does not fit the slot: a pad button on a keyboard slot or the
    /// other way round.
    bool assign(Control control, Slot slot, InputBinding input);
    static bool fits(Slot slot, InputBinding input);

    std::optional<Control> forKey(SDL_Scancode scancode) const;
    std::optional<Control> forMouseButton(uint8_t button) const;
    std::optional<Control> forPadButton(int32_t button) const;
    std::optional<Control> controlFor(InputBinding input) const;

    /// Writes every slot to the store ("Binding.<control>.<slot>").
    void save(Preferences& preferences) const;
    /// Reads the stored slots. A stored value that is no input, does not fit its slot or repeats
    /// an input already read is logged as an error and the slot keeps its default.
    void load(const Preferences& preferences);
    static std::string preferenceKey(Control control, Slot slot);

    /// The default bindings (one shared table: devices without a world of their own use it).
    static const KeyBindings& defaults();

private:
    std::array<std::array<InputBinding, kSlotCount>, kControlCount> slots_{};
};

} // namespace zf
