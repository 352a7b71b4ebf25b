/*
 * Turns vertex and index lists into a static Bullet triangle mesh, and adds the same triangles to
 * a TriangleSoup through a given matrix. The shape key stands for the mesh by its counts and a
 * revision number instead of its vertices, so setMesh must raise the revision when it replaces
 * them.
 */
#include "platform/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/FieldVisitor.h"
#include "platform/physics/BulletMath.h"

namespace zf {
namespace {

/// The triangles must outlive the shape that indexes them: the shape owns them.
struct TriangleStore {
    std::unique_ptr<btTriangleMesh> triangles = std::make_unique<btTriangleMesh>();
};
// Bases are built in the order listed and destroyed in reverse, so the triangles exist before the
// Bullet shape reads them and are freed after it.
class OwningMeshShape final : private TriangleStore, public btBvhTriangleMeshShape {
public:
    explicit OwningMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : TriangleStore{std::move(mesh)}, btBvhTriangleMeshShape(triangles.get(), true) {}
};

} // namespace

ZF_REGISTER_COMPONENT(MeshCollider);

void MeshCollider::setMesh(std::vector<Vec3> newVertices, std::vector<int32_t> newIndices) {
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
    ++revision_;
}

void MeshCollider::declareFields(FieldVisitor& f) {
    Collider::declareFields(f);
    f.field("vertices", vertices);
    f.field("indices", indices);
}

Collider::ShapeKey MeshCollider::shapeKey() const {
    // Two meshes with the same center and counts, say 8 vertices and 36 indices, differ here only
    // by revision_.
    return {center.x, center.y, center.z, static_cast<float>(vertices.size()), static_cast<float>(indices.size()),
            static_cast<float>(revision_)};
}

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(const Vec3& scale, std::string& problem) const {
    if (indices.empty() || vertices.empty()) {
        problem = "the mesh has no triangles";
        return nullptr;
    }
    if (indices.size() % 3 != 0) {
        problem = "the mesh has " + std::to_string(indices.size()) + " indices, not a whole number of triangles";
        return nullptr;
    }
    // Checked before the loop below reads vertices without a test: with 4 vertices, 3 passes,
    // while 4 or -1 ends the build.
    for (int32_t i : indices)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
            problem = "the mesh index " + std::to_string(i) + " is outside its " + std::to_string(vertices.size()) +
                      " vertices";
            return nullptr;
        }
    // Written as a negated test so that a NaN scale is refused too.
    if (!(scale.x > 0 && scale.y > 0 && scale.z > 0)) {
        problem = "the object's scale must be above 0 on every axis";
        return nullptr;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    for (size_t t = 0; t < indices.size(); t += 3)
        mesh->addTriangle(toBt(vertices[indices[t]] * scale), toBt(vertices[indices[t + 1]] * scale),
                          toBt(vertices[indices[t + 2]] * scale));
    return std::make_unique<OwningMeshShape>(std::move(mesh));
}

void MeshCollider::appendLocalGeometry(TriangleSoup& out, const Mat4& toWorld) const {
    auto place = [&](int32_t i) { return Vec3(toWorld * Vec4(vertices[i] + center, 1.0f)); };
    // Stops before an incomplete triangle: 7 indices give the triangles at 0 and 3, and the
    // seventh is left out.
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
        out.addTriangle(place(indices[t]), place(indices[t + 1]), place(indices[t + 2]));
}

} // namespace zf
