#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace zf {

/// Pictures of the interface drawn from simple shapes, so the game needs no image files: one
/// icon per catalogue item (the names the items' imageSprite fields use), side views facing right.
/// Shapes are in a unit box: 0,0 the top-left corner, 1,1 the bottom-right; the image stretches
/// the box over its rectangle and multiplies the shapes' colours by its own.
class ProceduralIcons {
public:
    struct Shape {
        enum class Kind { Rect, Circle, Polygon };
        Kind kind = Kind::Rect;
        /// Rect: two opposite corners. Circle: the centre. Polygon: the corners of a convex shape.
        std::vector<Vec2> points;
        float radius = 0; ///< Circle: radius; Rect: corner rounding (both in box units)
        Color color;
    };

    ProceduralIcons() = delete;

    /// The shapes of an icon, back to front; nullptr for an unknown name.
    static const std::vector<Shape>* find(std::string_view name);
    static std::vector<std::string> names();
};

} // namespace zf
