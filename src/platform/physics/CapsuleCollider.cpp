/*
 * Turns a radius, a height and an axis into the Bullet capsule for that axis, and into a plain box
 * where triangles are wanted.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "platform/core/FieldVisitor.h"

namespace zf {

ZF_REGISTER_COMPONENT(CapsuleCollider);

void CapsuleCollider::declareFields(FieldVisitor& f) {
    Collider::declareFields(f);
    f.field("radius", radius);
    f.field("height", height);
    f.field("direction", direction);
}

Collider::ShapeKey CapsuleCollider::shapeKey() const {
    return {center.x, center.y, center.z, radius, height, static_cast<float>(direction)};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::buildShape(const Vec3& scale, std::string& problem) const {
    if (direction < 0 || direction > 2) {
        problem = "the capsule direction must be 0 (x), 1 (y) or 2 (z), got " + std::to_string(direction);
        return nullptr;
    }
    // The chosen axis scales the height, and the larger scale of the other two widens the radius,
    // as a Bullet capsule is always round.
    const int a = direction, b = (direction + 1) % 3, c = (direction + 2) % 3;
    const float r = radius * std::max(scale[b], scale[c]);
    const float h = height * scale[a];
    // Written as !(x > 0) so that NaN is refused along with zero and negatives.
    if (!(r > 0) || !(h > 0)) {
        problem = "the capsule radius " + std::to_string(radius) + " and height " + std::to_string(height) +
                  " times the object's scale must be above 0";
        return nullptr;
    }
    // Bullet wants only the length between the cap centres: radius 0.5 and height 2 at scale 1
    // give 1.
    const float cylinder = std::max(0.0f, h - 2 * r);
    if (direction == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (direction == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

void CapsuleCollider::appendLocalGeometry(TriangleSoup& out, const Mat4& toWorld) const {
    // Indexing by direction needs 0 to 2, which the callers in Collider ensure by running
    // buildShape first.
    Vec3 half(radius);
    half[direction] = std::max(radius, height * 0.5f);
    out.addBox(toWorld, center, half);
}

} // namespace zf
