/*
 * Translates controls to script names and back through one table, whose order must match the
 * Control enum because the enum value is the index.
 */
#include "platform/input/Control.h"

#include <array>

namespace zf {

namespace {
constexpr std::array<std::string_view, kControlCount> kNames = {
    "forward", "back", "left", "right", "shoot", "aim", "reload", "jump", "run", "nail",
    "slot1",   "slot2", "slot3", "slot4", "slot5", "slot6"};
} // namespace

// Throws std::out_of_range for a value past the table.
std::string_view controlName(Control control) { return kNames.at(static_cast<size_t>(control)); }

std::optional<Control> controlNamed(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Control>(i);
    return std::nullopt;
}

} // namespace zf
