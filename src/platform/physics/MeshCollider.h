#pragma once
#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace zf {

/// Triangles in the object's local space (offset by center). Meant for fixed geometry: a mesh
/// never joins a body's compound, it follows its object as a shape of its own.
class MeshCollider final : public Collider {
    ZF_COMPONENT(MeshCollider)
public:
    std::vector<Vec3> vertices;
    std::vector<int32_t> indices; ///< three per triangle, each a valid index into vertices

    /// Replaces the triangles; the shape is rebuilt at the next physics step.
    void setMesh(std::vector<Vec3> newVertices, std::vector<int32_t> newIndices);

    void declareFields(FieldVisitor& fields) override;

protected:
    ShapeKey shapeKey() const override;
    std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, std::string& problem) const override;
    void appendLocalGeometry(TriangleSoup& out, const Mat4& toWorld) const override;
    bool canJoinBody() const override { return false; }

private:
    uint32_t revision_ = 0;
};

} // namespace zf
