/*
 * Supplies the box-specific parts of a collider: its fields, the key of its shape, the Bullet
 * shape and its triangles for static geometry.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "platform/core/FieldVisitor.h"
#include "platform/physics/BulletMath.h"

namespace zf {

ZF_REGISTER_COMPONENT(BoxCollider);

void BoxCollider::declareFields(FieldVisitor& f) {
    Collider::declareFields(f);
    f.field("size", size);
}

Collider::ShapeKey BoxCollider::shapeKey() const { return {center.x, center.y, center.z, size.x, size.y, size.z}; }

std::unique_ptr<btCollisionShape> BoxCollider::buildShape(const Vec3& scale, std::string& problem) const {
    const Vec3 half = size * scale * 0.5f;
    // Negated so that NaN fails too, as does a zero or negative scale on one axis.
    if (!(half.x > 0 && half.y > 0 && half.z > 0)) {
        problem = "the box size (" + std::to_string(size.x) + ", " + std::to_string(size.y) + ", " +
                  std::to_string(size.z) + ") times the object's scale must be above 0 on every axis";
        return nullptr;
    }
    // btBoxShape takes half sizes. A smallest half of 0.05 gives a margin of 0.01; from 0.2 up it
    // stays at 0.04.
    auto box = std::make_unique<btBoxShape>(toBt(half));
    // Bullet rounds box corners by the margin; keep it well inside thin boxes.
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    return box;
}

void BoxCollider::appendLocalGeometry(TriangleSoup& out, const Mat4& toWorld) const {
    // Scale is not multiplied in here as in buildShape(); it can only come through toWorld.
    out.addBox(toWorld, center, size * 0.5f);
}

} // namespace zf
