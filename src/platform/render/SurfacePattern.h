#pragma once
#include <cstddef>
#include <string_view>

namespace zf {

/// The procedural pattern the fragment shader lays over a surface, chosen by its object's tag
/// ("Concrete (Static)", "Wood", ...). The numbers are the shader's.
enum class SurfacePattern { Plain = 0, Concrete = 1, Wood = 2, Metal = 3, Dirt = 4 };
inline constexpr size_t kSurfacePatternCount = 5;

/// The pattern of a tag: the first material word in it, in any letter case; Plain for none.
SurfacePattern surfacePatternForTag(std::string_view tag);

} // namespace zf
