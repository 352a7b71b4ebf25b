#include "platform/render/ShapeMesh.h"

#include <cmath>
#include <numbers>

namespace zf {

namespace {

/// One point of a shape's outline in the plane through its axis: distance from the axis, height,
/// and the outline's normal there (radial and vertical parts).
struct OutlinePoint {
    float radius;
    float y;
    float normalRadial;
    float normalY;
};

/// Turns an outline (from the top down) once around the y axis. Segments of zero length (hard
/// edges repeat a point with a new normal) make no triangles, nor do the collapsed halves at a pole.
ShapeMesh lathe(const std::vector<OutlinePoint>& outline, float yScale) {
    ShapeMesh mesh;
    const int slices = ShapeMesh::kSlices;
    for (const OutlinePoint& p : outline) {
        for (int s = 0; s <= slices; ++s) {
            const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / slices;
            const float c = std::cos(angle), sn = std::sin(angle);
            // Pressing y by yScale stretches the normals' y by its inverse.
            const Vec3 normal = glm::normalize(Vec3(p.normalRadial * c, p.normalY / yScale, p.normalRadial * sn));
            mesh.vertices.push_back({Vec3(p.radius * c, p.y * yScale, p.radius * sn), normal});
        }
    }
    const uint32_t ring = static_cast<uint32_t>(slices + 1);
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        const OutlinePoint& a = outline[i];
        const OutlinePoint& b = outline[i + 1];
        if (a.radius == b.radius && a.y == b.y) continue;
        for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s) {
            const uint32_t top = static_cast<uint32_t>(i) * ring + s, bottom = top + ring;
            // Wound so that (top to top+1) x (top to bottom) points outwards.
            if (a.radius > 0) mesh.indices.insert(mesh.indices.end(), {top, top + 1, bottom});
            if (b.radius > 0) mesh.indices.insert(mesh.indices.end(), {top + 1, bottom + 1, bottom});
        }
    }
    return mesh;
}

/// A round end from the pole (pointing toward direction, +1 top, -1 bottom) to the equator, or back.
void addCap(std::vector<OutlinePoint>& outline, float centreY, float radius, int rings, bool top) {
    for (int r = 0; r <= rings; ++r) {
        const float t = static_cast<float>(top ? r : rings - r) / static_cast<float>(rings);
        const float angle = t * std::numbers::pi_v<float> / 2; // 0 at the pole
        const float up = std::cos(angle) * (top ? 1.0f : -1.0f);
        outline.push_back({radius * std::sin(angle), centreY + radius * up, std::sin(angle), up});
    }
}

} // namespace

ShapeMesh ShapeMesh::build(ShapeKind kind) {
    switch (kind) {
    case ShapeKind::Box: return box();
    case ShapeKind::Sphere: return sphere();
    case ShapeKind::Capsule: return capsule();
    case ShapeKind::Cylinder: return cylinder();
    }
    return box();
}

ShapeMesh ShapeMesh::box() {
    ShapeMesh mesh;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Two axes across the face, chosen so that u x v = n (outward winding).
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Vec3 v = glm::cross(n, u);
        const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
        const Vec3 centre = n * 0.5f;
        mesh.vertices.push_back({centre - u * 0.5f - v * 0.5f, n});
        mesh.vertices.push_back({centre + u * 0.5f - v * 0.5f, n});
        mesh.vertices.push_back({centre + u * 0.5f + v * 0.5f, n});
        mesh.vertices.push_back({centre - u * 0.5f + v * 0.5f, n});
        mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    return mesh;
}

ShapeMesh ShapeMesh::sphere() {
    std::vector<OutlinePoint> outline;
    for (int r = 0; r <= kStacks; ++r) {
        const float angle = std::numbers::pi_v<float> * static_cast<float>(r) / kStacks;
        outline.push_back({0.5f * std::sin(angle), 0.5f * std::cos(angle), std::sin(angle), std::cos(angle)});
    }
    return lathe(outline, 1);
}

ShapeMesh ShapeMesh::capsule() {
    // Built at radius 0.5 and height 2, then pressed to height 1.
    std::vector<OutlinePoint> outline;
    addCap(outline, 0.5f, 0.5f, kStacks / 2, true);
    addCap(outline, -0.5f, 0.5f, kStacks / 2, false);
    return lathe(outline, 0.5f);
}

ShapeMesh ShapeMesh::cylinder() {
    return lathe({{0, 0.5f, 0, 1},
                  {0.5f, 0.5f, 0, 1},
                  {0.5f, 0.5f, 1, 0},
                  {0.5f, -0.5f, 1, 0},
                  {0.5f, -0.5f, 0, -1},
                  {0, -0.5f, 0, -1}},
                 1);
}

} // namespace zf
