#pragma once
#include "platform/core/Math.h"

namespace zf {

/// An axis-aligned rectangle of the interface: its lower-left corner and its size.
/// In canvas units (the canvas centre at 0,0, y up) unless a function says screen pixels
/// (origin at the top-left corner of the window, y down).
struct UiRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included, so a touch on the border of two widgets still lands on one of them.
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const UiRect&) const = default;
};

} // namespace zf
