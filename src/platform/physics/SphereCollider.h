#pragma once
#include "platform/physics/Collider.h"

namespace zf {

/// A sphere around center; the largest axis of the object's scale scales the radius.
class SphereCollider final : public Collider {
    ZF_COMPONENT(SphereCollider)
public:
    float radius = 0.5f; ///< [Limit: > 0]

    void declareFields(FieldVisitor& fields) override;

protected:
    ShapeKey shapeKey() const override;
    std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, std::string& problem) const override;
    void appendLocalGeometry(TriangleSoup& out, const Mat4& toWorld) const override;
};

} // namespace zf
