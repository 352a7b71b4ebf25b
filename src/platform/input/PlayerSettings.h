#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/System.h"
#include "platform/input/KeyBindings.h"

namespace zf {

class Preferences;
class World;

/// The player's own settings of the controls, the view and the sound: the key bindings and the
/// values below, read from the world's preference store when first asked for and saved there at
/// every change. Whoever applies a value (the devices, the camera look, the head bob, the weapon
/// sway, the touch controls, the audio) reads it here; `revision()` grows with every change, so a
/// reader can apply them again only when something changed.
class PlayerSettings : public System {
public:
    enum class Value {
        LookSensitivityX, ///< percent of the normal turn left and right [Limit: 10 to 400]
        LookSensitivityY, ///< percent of the normal turn up and down [Limit: 10 to 400]
        InvertLook,       ///< 1: pushing up looks down [Limit: 0 or 1]
        FieldOfView,      ///< the player's view, vertical degrees [Limit: 50 to 110]
        HeadBob,          ///< 1: the view bobs with the steps [Limit: 0 or 1]
        WeaponSway,       ///< 1: the weapon sways behind the look [Limit: 0 or 1]
        TouchSize,        ///< percent of the touch controls' normal size [Limit: 50 to 200]
        TouchOpacity,     ///< percent of opacity of the touch controls [Limit: 10 to 100]
        MasterVolume,     ///< percent [Limit: 0 to 100]
        MusicVolume,      ///< percent [Limit: 0 to 100]
        EffectsVolume,    ///< percent [Limit: 0 to 100]
        AimAssist,        ///< 1: the pad's aim slows down over a target [Limit: 0 or 1]
    };
    static constexpr size_t kValueCount = 12;
    struct ValueInfo {
        std::string_view key; ///< its preference key
        int32_t defaultValue, minimum, maximum;
        std::vector<int32_t> choices; ///< the values the settings view offers, lowest first
    };
    static const ValueInfo& info(Value value);

    explicit PlayerSettings(World& world);
    /// Without a world: the defaults, saved nowhere (tests, tools).
    PlayerSettings();

    int32_t get(Value value) const { return values_[static_cast<size_t>(value)]; }
    /// As a fraction (percent / 100).
    float fraction(Value value) const { return static_cast<float>(get(value)) / 100.0f; }
    bool on(Value value) const { return get(value) != 0; }
    /// Sets a value (held within its limits) and saves it.
    void set(Value value, int32_t v);

    const KeyBindings& bindings() const { return bindings_; }
    /// Remaps a control (see KeyBindings::assign) and saves every binding.
    bool assign(Control control, KeyBindings::Slot slot, InputBinding input);
    /// Every binding back to the defaults, saved.
    void resetBindings();

    /// The next key, mouse or pad button pressed goes onto this slot (the controls' rows).
    void captureNext(Control control, KeyBindings::Slot slot);
    void cancelCapture() { capturing_ = false; }
    bool capturing() const { return capturing_; }
    /// During a capture, puts the pressed input on the slot waited for; true when it did
    /// (the press is then the capture's and holds no control).
    bool offerCapture(InputBinding input);

    /// Grows with every change of a value or a binding.
    uint64_t revision() const { return revision_; }
    /// Reads everything again from the store (tests of a restart).
    void load();

private:
    void saveBindings();

    Preferences* preferences_ = nullptr;
    KeyBindings bindings_;
    std::array<int32_t, kValueCount> values_{};
    uint64_t revision_ = 1;
    bool capturing_ = false;
    Control captureControl_ = Control::Forward;
    KeyBindings::Slot captureSlot_ = KeyBindings::Slot::Primary;
};

} // namespace zf
