#pragma once
#include "platform/physics/Collider.h"

namespace zf {

/// A box of the given size around center, in the object's local space.
class BoxCollider final : public Collider {
    ZF_COMPONENT(BoxCollider)
public:
    Vec3 size{1, 1, 1}; ///< full size on each axis [Limit: > 0]

    void declareFields(FieldVisitor& fields) override;

protected:
    ShapeKey shapeKey() const override;
    std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, std::string& problem) const override;
    void appendLocalGeometry(TriangleSoup& out, const Mat4& toWorld) const override;
};

} // namespace zf
