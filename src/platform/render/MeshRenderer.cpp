/*
 * Declares the shape's editable fields and answers whether a camera can see it. isVisible reduces
 * the shape to a world-space sphere through boundingSphere, then tests that sphere against the
 * registered cameras until one sees it.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRegistry.h"

namespace zf {

ZF_REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::declareFields(FieldVisitor& f) {
    f.field("shape", shape);
    f.field("center", center);
    f.field("size", size);
    f.field("color", color);
}

void MeshRenderer::boundingSphere(Vec3& centre, float& radius) const {
    const Transform& t = transform();
    centre = t.transformPoint(center);
    const Vec3 s = glm::abs(t.lossyScale());
    // Half the box's diagonal times the largest scale encloses the shape at any rotation. Size (1,
    // 2, 2) has diagonal 3, so scale (1, 2, 1) gives radius 3. Absolute values keep mirrored
    // scales from shrinking it.
    radius = 0.5f * glm::length(glm::abs(size)) * std::max({s.x, s.y, s.z});
}

bool MeshRenderer::isVisible() const {
    if (!isActiveAndEnabled()) return false;
    Vec3 centre;
    float radius = 0;
    boundingSphere(centre, radius);
    const CameraRegistry* registry = world().findSystem<CameraRegistry>();
    // Without a camera registry nothing can see the shape, so it counts as hidden.
    if (!registry) return false;
    for (const Camera* camera : registry->cameras())
        if (camera->seesSphere(centre, radius)) return true;
    return false;
}

} // namespace zf
