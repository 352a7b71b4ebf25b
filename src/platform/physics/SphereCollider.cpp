/*
 * Derives a sphere collider's declared fields, shape key, Bullet shape and navigation geometry
 * from one center and radius.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "platform/core/FieldVisitor.h"

namespace zf {

ZF_REGISTER_COMPONENT(SphereCollider);

void SphereCollider::declareFields(FieldVisitor& f) {
    Collider::declareFields(f);
    f.field("radius", radius);
}

Collider::ShapeKey SphereCollider::shapeKey() const { return {center.x, center.y, center.z, radius}; }

std::unique_ptr<btCollisionShape> SphereCollider::buildShape(const Vec3& scale, std::string& problem) const {
    const float r = radius * std::max({scale.x, scale.y, scale.z});
    // The negated test also refuses a NaN radius, which a plain r <= 0 would let through. Radius
    // 0.5 under scale (1, 3, 2) gives 1.5.
    if (!(r > 0)) {
        problem = "the sphere radius " + std::to_string(radius) + " times the object's scale must be above 0";
        return nullptr;
    }
    return std::make_unique<btSphereShape>(r);
}

void SphereCollider::appendLocalGeometry(TriangleSoup& out, const Mat4& toWorld) const {
    // The navigation mesh only needs the blocked space: the box around the sphere will do.
    out.addBox(toWorld, center, Vec3(radius));
}

} // namespace zf
