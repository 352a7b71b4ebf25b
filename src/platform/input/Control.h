#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace zf {

/// The player's controls that are either held or not: keys, mouse and pad buttons, test scripts.
enum class Control { Forward, Back, Left, Right, Shoot, Aim, Reload, Jump, Run, Nail };
inline constexpr size_t kControlCount = 10;

/// The control's name in input scripts ("forward", "shoot", ...).
std::string_view controlName(Control control);
/// The control of a script name, nullopt for an unknown name.
std::optional<Control> controlNamed(std::string_view name);

} // namespace zf
