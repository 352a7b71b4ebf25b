/*
 * Turns a shape's name into its kind by exact, case-sensitive match; an unknown or empty name
 * gives nullopt.
 */
#include "platform/render/ShapeKind.h"

namespace zf {

std::optional<ShapeKind> shapeKindNamed(std::string_view name) {
    if (name == "box") return ShapeKind::Box;
    if (name == "sphere") return ShapeKind::Sphere;
    if (name == "capsule") return ShapeKind::Capsule;
    if (name == "cylinder") return ShapeKind::Cylinder;
    return std::nullopt;
}

} // namespace zf
