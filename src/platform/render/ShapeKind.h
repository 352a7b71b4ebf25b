#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace zf {

/// The shapes a mesh renderer draws. Each is a unit mesh filling the cube from -0.5 to 0.5 that
/// the renderer's size stretches.
enum class ShapeKind { Box, Sphere, Capsule, Cylinder };
inline constexpr size_t kShapeKindCount = 4;

/// The kind of a mesh renderer's shape name ("box", "sphere", "capsule", "cylinder").
std::optional<ShapeKind> shapeKindNamed(std::string_view name);

} // namespace zf
