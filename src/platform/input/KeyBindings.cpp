/*
 * Keeps the table from controls to inputs and answers which control a key, mouse button or pad
 * button holds. The table starts from the defaults, assign() changes it by swapping, and save()
 * and load() carry it through the preference store as one number per slot. The code keeps a bound
 * input on at most one slot, which is what lets controlFor() stop at its first match; load()
 * checks stored values for this before taking them over.
 */
#include "platform/input/KeyBindings.h"

#include <iterator>

#include <SDL_keyboard.h>
#include <SDL_mouse.h>

#include "platform/core/Log.h"
#include "platform/services/Preferences.h"

namespace zf {

namespace {
// Must be larger than any code, or a code would run into the device's digit; SDL's scancodes stay
// below 512.
constexpr int32_t kDeviceStep = 1000;

struct DefaultBinding {
    Control control;
    InputBinding primary, secondary, pad;
};

// No input may appear twice here: the lookup would find only the control that comes first in the
// Control order.
const DefaultBinding kDefaults[] = {
    {Control::Forward, InputBinding::key(SDL_SCANCODE_W), InputBinding::key(SDL_SCANCODE_UP), {}},
    {Control::Back, InputBinding::key(SDL_SCANCODE_S), InputBinding::key(SDL_SCANCODE_DOWN), {}},
    {Control::Left, InputBinding::key(SDL_SCANCODE_A), InputBinding::key(SDL_SCANCODE_LEFT), {}},
    {Control::Right, InputBinding::key(SDL_SCANCODE_D), InputBinding::key(SDL_SCANCODE_RIGHT), {}},
    {Control::Shoot, InputBinding::mouse(SDL_BUTTON_LEFT), {}, InputBinding::pad(InputBinding::kRightTrigger)},
    {Control::Aim, InputBinding::mouse(SDL_BUTTON_RIGHT), {}, InputBinding::pad(InputBinding::kLeftTrigger)},
    {Control::Reload, InputBinding::key(SDL_SCANCODE_R), {}, InputBinding::pad(SDL_CONTROLLER_BUTTON_X)},
    {Control::Jump, InputBinding::key(SDL_SCANCODE_SPACE), {}, InputBinding::pad(SDL_CONTROLLER_BUTTON_A)},
    {Control::Run, InputBinding::key(SDL_SCANCODE_LSHIFT), InputBinding::key(SDL_SCANCODE_RSHIFT),
     InputBinding::pad(SDL_CONTROLLER_BUTTON_LEFTSTICK)},
    {Control::Nail, InputBinding::key(SDL_SCANCODE_E), {}, InputBinding::pad(SDL_CONTROLLER_BUTTON_Y)},
    {Control::Slot1, InputBinding::key(SDL_SCANCODE_1), {}, InputBinding::pad(SDL_CONTROLLER_BUTTON_DPAD_UP)},
    {Control::Slot2, InputBinding::key(SDL_SCANCODE_2), {}, InputBinding::pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)},
    {Control::Slot3, InputBinding::key(SDL_SCANCODE_3), {}, InputBinding::pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN)},
    {Control::Slot4, InputBinding::key(SDL_SCANCODE_4), {}, InputBinding::pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT)},
    {Control::Slot5, InputBinding::key(SDL_SCANCODE_5), {}, InputBinding::pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)},
    {Control::Slot6, InputBinding::key(SDL_SCANCODE_6), {}, InputBinding::pad(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)},
};

// In the order of KeyBindings::Slot, which indexes it. The names are part of the stored preference
// keys, so after changing one, load() no longer finds the slots saved under it.
constexpr const char* kSlotNames[] = {"primary", "secondary", "pad"};
// In SDL's button order, then the two triggers.
constexpr const char* kPadNames[] = {"A",  "B",  "X",  "Y",  "Back", "Guide", "Start", "LS", "RS", "LB", "RB",
                                     "Up", "Down", "Left", "Right", "Misc", "P1", "P2", "P3", "P4", "Touchpad",
                                     "LT", "RT"};
// Stops the build if SDL's button count and the names above drift apart, since a button's code
// indexes the table directly.
static_assert(std::size(kPadNames) == InputBinding::kRightTrigger + 1);
} // namespace

// W is scancode 26 and gives 1 * 1000 + 26 = 1026; pad A is button 0 and gives 3000. Device
// numbers start at 1, so nothing bound becomes 0.
int32_t InputBinding::encoded() const {
    return device == Device::None ? 0 : static_cast<int32_t>(device) * kDeviceStep + code;
}

std::optional<InputBinding> InputBinding::decoded(int32_t value) {
    if (value == 0) return InputBinding{};
    if (value < 0) return std::nullopt;
    const int32_t device = value / kDeviceStep;
    const int32_t code = value % kDeviceStep;
    switch (device) {
    case static_cast<int32_t>(Device::Key):
        if (code <= SDL_SCANCODE_UNKNOWN || code >= SDL_NUM_SCANCODES) return std::nullopt;
        return key(static_cast<SDL_Scancode>(code));
    case static_cast<int32_t>(Device::Mouse):
        if (code < SDL_BUTTON_LEFT || code > SDL_BUTTON_X2) return std::nullopt;
        return mouse(code);
    case static_cast<int32_t>(Device::Pad):
        // The code can't be negative here, so only the upper end is checked; 0 is pad A.
        if (code > kRightTrigger) return std::nullopt;
        return pad(code);
    default:
        return std::nullopt;
    }
}

std::string InputBinding::displayName() const {
    switch (device) {
    case Device::Key: {
        const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
        // SDL gives an empty string for a key it has no name for; the number then stands in.
        return name && *name ? name : "Key " + std::to_string(code);
    }
    case Device::Mouse: return "Mouse " + std::to_string(code);
    case Device::Pad:
        if (code >= 0 && static_cast<size_t>(code) < std::size(kPadNames)) return std::string("Pad ") + kPadNames[code];
        return "Pad " + std::to_string(code);
    case Device::None: break;
    }
    return "-";
}

void KeyBindings::resetToDefaults() {
    for (auto& control : slots_) control.fill(InputBinding{});
    for (const DefaultBinding& d : kDefaults) {
        auto& s = slots_[static_cast<size_t>(d.control)];
        s[0] = d.primary;
        s[1] = d.secondary;
        s[2] = d.pad;
    }
}

const KeyBindings& KeyBindings::defaults() {
    static const KeyBindings table;
    return table;
}

InputBinding KeyBindings::binding(Control control, Slot slot) const {
    return slots_[static_cast<size_t>(control)][static_cast<size_t>(slot)];
}

bool KeyBindings::fits(Slot slot, InputBinding input) {
    // Unbound fits anywhere, so any slot can be cleared.
    if (!input.bound()) return true;
    if (slot == Slot::Pad) return input.device == InputBinding::Device::Pad;
    return input.device == InputBinding::Device::Key || input.device == InputBinding::Device::Mouse;
}

bool KeyBindings::assign(Control control, Slot slot, InputBinding input) {
    if (!fits(slot, input)) return false;
    InputBinding& target = slots_[static_cast<size_t>(control)][static_cast<size_t>(slot)];
    // From the defaults, binding W to Back's primary slot puts S, which was there, on Forward's
    // primary. The old input fits there, since both slots accept the same input and so are of the
    // same kind. Clearing a slot moves nothing, as many slots may be empty at once.
    if (input.bound())
        for (auto& other : slots_)
            for (InputBinding& b : other)
                if (&b != &target && b == input) b = target; // the swap keeps every input on one slot
    target = input;
    return true;
}

std::optional<Control> KeyBindings::controlFor(InputBinding input) const {
    // Without this an unbound input would match the first empty slot and return its control.
    if (!input.bound()) return std::nullopt;
    for (size_t c = 0; c < kControlCount; ++c)
        for (const InputBinding& b : slots_[c])
            if (b == input) return static_cast<Control>(c);
    return std::nullopt;
}

std::optional<Control> KeyBindings::forKey(SDL_Scancode scancode) const { return controlFor(InputBinding::key(scancode)); }
std::optional<Control> KeyBindings::forMouseButton(uint8_t button) const { return controlFor(InputBinding::mouse(button)); }
std::optional<Control> KeyBindings::forPadButton(int32_t button) const { return controlFor(InputBinding::pad(button)); }

std::string KeyBindings::preferenceKey(Control control, Slot slot) {
    return "Binding." + std::string(controlName(control)) + "." + kSlotNames[static_cast<size_t>(slot)];
}

// Empty slots are written too, as 0, so that load() finds the key and leaves them empty rather
// than restoring the default.
void KeyBindings::save(Preferences& preferences) const {
    for (size_t c = 0; c < kControlCount; ++c)
        for (size_t s = 0; s < kSlotCount; ++s)
            preferences.setInt(preferenceKey(static_cast<Control>(c), static_cast<Slot>(s)), slots_[c][s].encoded());
}

void KeyBindings::load(const Preferences& preferences) {
    resetToDefaults();
    KeyBindings stored;
    // Emptied, or the defaults it was built with would count as inputs bound already.
    for (auto& control : stored.slots_) control.fill(InputBinding{});
    // First the stored slots that are sound; a slot without one keeps its default below.
    std::array<std::array<bool, kSlotCount>, kControlCount> fromStore{};
    for (size_t c = 0; c < kControlCount; ++c)
        for (size_t s = 0; s < kSlotCount; ++s) {
            const auto control = static_cast<Control>(c);
            const auto slot = static_cast<Slot>(s);
            const std::string key = preferenceKey(control, slot);
            if (!preferences.hasKey(key)) continue;
            const int32_t value = preferences.getInt(key);
            const auto input = InputBinding::decoded(value);
            // The order matters: input may be read only once it is known to exist. Repeats are
            // judged against the slots read so far, so the first in control and slot order wins;
            // several empty slots are no repeats.
            const char* why = !input                         ? "names no key or button"
                              : !fits(slot, *input)          ? "does not fit its slot"
                              : stored.controlFor(*input)    ? "repeats an input bound already"
                                                             : nullptr;
            if (why) {
                Log::error("key bindings: the stored \"" + key + "\" (" + std::to_string(value) + ") " + why +
                           "; the default is kept");
                continue;
            }
            stored.slots_[c][s] = *input;
            fromStore[c][s] = true;
        }
    // Needs a pass of its own, as a later slot may claim an earlier one's default. With only
    // Back's primary stored, as 1026 (W), Back gets W and Forward's primary, W by default, is left
    // empty.
    for (size_t c = 0; c < kControlCount; ++c)
        for (size_t s = 0; s < kSlotCount; ++s)
            if (fromStore[c][s]) slots_[c][s] = stored.slots_[c][s];
            else if (stored.controlFor(slots_[c][s])) slots_[c][s] = {}; // its default went elsewhere
}

} // namespace zf
