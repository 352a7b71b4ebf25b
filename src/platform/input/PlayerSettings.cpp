/*
 * Keeps the settings in an array indexed by Value, with table() giving each entry its key,
 * default, limits and choices. load() starts from the defaults and lays the stored values and
 * bindings over them, while set() and saveBindings() write back when there is a preference store.
 * All three raise revision_, with or without a store. A capture is armed by captureNext() and
 * ended by offerCapture(), which goes through assign() so that a successful remap is saved as
 * well.
 */
#include "platform/input/PlayerSettings.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Preferences.h"

namespace zf {

namespace {
// Both ends are included when the step lands on `to`: steps(50, 110, 5) gives 50, 55 and so on up
// to 110, 13 values. The step must be positive, or the loop would not advance toward its end.
std::vector<int32_t> steps(int32_t from, int32_t to, int32_t step) {
    std::vector<int32_t> out;
    for (int32_t v = from; v <= to; v += step) out.push_back(v);
    return out;
}

// Rows are found by the number of their Value, so their order must match the enum; a row out of
// place would give a setting another one's key and limits.
const std::array<PlayerSettings::ValueInfo, PlayerSettings::kValueCount>& table() {
    static const std::array<PlayerSettings::ValueInfo, PlayerSettings::kValueCount> t = {{
        {"LookSensitivityX", 100, 10, 400, {25, 50, 75, 100, 125, 150, 200, 250, 300, 400}},
        {"LookSensitivityY", 100, 10, 400, {25, 50, 75, 100, 125, 150, 200, 250, 300, 400}},
        {"InvertLook", 0, 0, 1, {0, 1}},
        {"FieldOfView", 60, 50, 110, steps(50, 110, 5)},
        {"HeadBob", 1, 0, 1, {0, 1}},
        {"WeaponSway", 1, 0, 1, {0, 1}},
        {"TouchControlsSize", 100, 50, 200, {50, 75, 100, 125, 150, 200}},
        {"TouchControlsOpacity", 100, 10, 100, steps(10, 100, 10)},
        {"MasterVolume", 100, 0, 100, steps(0, 100, 10)},
        {"MusicVolume", 100, 0, 100, steps(0, 100, 10)},
        {"EffectsVolume", 100, 0, 100, steps(0, 100, 10)},
        {"AimAssist", 0, 0, 1, {0, 1}},
    }};
    return t;
}
} // namespace

const PlayerSettings::ValueInfo& PlayerSettings::info(Value value) { return table()[static_cast<size_t>(value)]; }

PlayerSettings::PlayerSettings() {
    for (size_t i = 0; i < kValueCount; ++i) values_[i] = table()[i].defaultValue;
}

PlayerSettings::PlayerSettings(World& world) : PlayerSettings() {
    preferences_ = &world.preferences();
    load();
}

void PlayerSettings::load() {
    for (size_t i = 0; i < kValueCount; ++i) values_[i] = table()[i].defaultValue;
    bindings_.resetToDefaults();
    if (preferences_) {
        for (size_t i = 0; i < kValueCount; ++i) {
            const ValueInfo& v = table()[i];
            const std::string key(v.key);
            if (!preferences_->hasKey(key)) continue;
            const int32_t stored = preferences_->getInt(key);
            // A stored value out of range is dropped, not clamped: a FieldOfView of 120 is logged
            // and 60 stays. The store itself is not corrected here.
            if (stored < v.minimum || stored > v.maximum) {
                Log::error("settings: the stored \"" + key + "\" (" + std::to_string(stored) + ") is outside " +
                           std::to_string(v.minimum) + " to " + std::to_string(v.maximum) + "; the default " +
                           std::to_string(v.defaultValue) + " is kept");
                continue;
            }
            values_[i] = stored;
        }
        bindings_.load(*preferences_);
    }
    ++revision_;
}

void PlayerSettings::set(Value value, int32_t v) {
    const ValueInfo& i = info(value);
    // Only the limits are enforced, not the choices: a FieldOfView of 120 becomes 110, but 63 is
    // kept although the settings view does not offer it.
    v = std::clamp(v, i.minimum, i.maximum);
    values_[static_cast<size_t>(value)] = v;
    if (preferences_) preferences_->setInt(std::string(i.key), v);
    ++revision_;
}

void PlayerSettings::saveBindings() {
    if (preferences_) bindings_.save(*preferences_);
    ++revision_;
}

bool PlayerSettings::assign(Control control, KeyBindings::Slot slot, InputBinding input) {
    if (!bindings_.assign(control, slot, input)) return false;
    saveBindings();
    return true;
}

void PlayerSettings::resetBindings() {
    bindings_.resetToDefaults();
    saveBindings();
}

void PlayerSettings::captureNext(Control control, KeyBindings::Slot slot) {
    capturing_ = true;
    captureControl_ = control;
    captureSlot_ = slot;
}

bool PlayerSettings::offerCapture(InputBinding input) {
    // An input that does not fit the slot, or an unbound one, leaves the capture armed, so the
    // next press gets its chance.
    if (!capturing_ || !KeyBindings::fits(captureSlot_, input) || !input.bound()) return false;
    capturing_ = false;
    assign(captureControl_, captureSlot_, input);
    Log::info("controls: " + std::string(controlName(captureControl_)) + " is now " + input.displayName());
    return true;
}

} // namespace zf
