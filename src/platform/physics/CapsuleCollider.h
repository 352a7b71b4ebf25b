#pragma once
#include "platform/physics/Collider.h"

namespace zf {

/// A capsule around center along one local axis; height is the full length, caps included
/// (a height below two radii gives a sphere).
class CapsuleCollider final : public Collider {
    ZF_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;   ///< [Limit: > 0]
    float height = 2.0f;   ///< [Limit: > 0]
    int32_t direction = 1; ///< axis of the capsule: 0 = x, 1 = y, 2 = z

    void declareFields(FieldVisitor& fields) override;

protected:
    ShapeKey shapeKey() const override;
    std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, std::string& problem) const override;
    void appendLocalGeometry(TriangleSoup& out, const Mat4& toWorld) const override;
};

} // namespace zf
