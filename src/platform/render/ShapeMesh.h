#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ShapeKind.h"

namespace zf {

/// A unit mesh of one shape kind, built once and drawn for every renderer of that kind. All
/// shapes fill the cube from -0.5 to 0.5. Triangles wind so that the cross product of their
/// first two edges points out of the shape.
struct ShapeMesh {
    struct Vertex {
        Vec3 position;
        Vec3 normal; ///< unit length, out of the surface
    };
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices; ///< three a triangle

    size_t triangleCount() const { return indices.size() / 3; }

    /// Round shapes use this many segments around their vertical axis.
    static constexpr int kSlices = 24;
    /// A sphere's rings from pole to pole; a capsule uses half as many per round end.
    static constexpr int kStacks = 16;

    static ShapeMesh build(ShapeKind kind);
    static ShapeMesh box();
    static ShapeMesh sphere();
    /// A capsule twice as tall as it is wide, pressed into the unit cube: a size of (d, 2d, d)
    /// gives round ends of diameter d.
    static ShapeMesh capsule();
    /// A cylinder along y with flat caps.
    static ShapeMesh cylinder();
};

} // namespace zf
