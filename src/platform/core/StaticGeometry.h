#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace zf {

/// World-space triangles of a level's fixed geometry, gathered for the navigation mesh build.
struct TriangleSoup {
    std::vector<float> vertices;   ///< x, y, z per vertex
    std::vector<int32_t> indices;  ///< three per triangle, counter-clockwise seen from outside
    void addTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
    /// A box of the given centre and half extents, placed by toWorld.
    void addBox(const Mat4& toWorld, const Vec3& center, const Vec3& halfExtents);
    size_t triangleCount() const { return indices.size() / 3; }
};

/// A component that contributes to the fixed geometry when its object is static and active
/// (colliders do). The navigation mesh build asks every such component.
class StaticGeometryProvider {
public:
    virtual ~StaticGeometryProvider() = default;
    virtual void appendStaticGeometry(TriangleSoup& out) const = 0;
};

} // namespace zf
