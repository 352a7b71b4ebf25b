#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zf {

/// The player's controls that are either held or not: keys, mouse and pad buttons, test scripts.
/// Slot1..Slot6 are the quick-use slot keys, in slot order.
enum class Control { Forward, Back, Left, Right, Shoot, Aim, Reload, Jump, Run, Nail,
                     Slot1, Slot2, Slot3, Slot4, Slot5, Slot6 };
inline constexpr size_t kControlCount = 16;
/// Number of quick-use slot controls (Slot1..Slot6).
inline constexpr int32_t kSlotControlCount = 6;

/// The control's name in input scripts ("forward", "shoot", ...).
std::string_view controlName(Control control);
/// The control of a script name, nullopt for an unknown name.
std::optional<Control> controlNamed(std::string_view name);

} // namespace zf
