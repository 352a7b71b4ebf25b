/*
 * Turns a camera's placement and lens settings into picking rays and visibility tests. Enabling a
 * camera enters it in the world's CameraRegistry and disabling takes it out, and main searches
 * only that list.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/CameraRegistry.h"

namespace zf {

ZF_REGISTER_COMPONENT(Camera);

void Camera::declareFields(FieldVisitor& f) {
    f.field("fieldOfView", fieldOfView);
    f.field("nearClipPlane", nearClipPlane);
    f.field("farClipPlane", farClipPlane);
    f.field("aspect", aspect);
    f.field("depth", depth);
    f.field("showCrosshair", showCrosshair);
}

void Camera::onEnable() { world().system<CameraRegistry>().add(*this); }

void Camera::onDisable() {
    if (auto* registry = world().findSystem<CameraRegistry>()) registry->remove(*this);
}

void Camera::screenPointToRay(Vec2 point, Vec2 screenSize, Vec3& origin, Vec3& direction) const {
    const Transform& t = transform();
    origin = t.position();
    const float halfV = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // The half width at distance 1 follows the screen's own shape; the aspect field is used only
    // when the height is not positive.
    const float halfH = halfV * (screenSize.y > 0 ? screenSize.x / screenSize.y : aspect);
    // -1..1 across the screen, y up.
    const float nx = screenSize.x > 0 ? point.x / screenSize.x * 2 - 1 : 0;
    // On an 800 by 600 screen the point (600, 150) gives nx = 0.5 and ny = 0.5. A screen without
    // size gives 0, the middle of the view.
    const float ny = screenSize.y > 0 ? 1 - point.y / screenSize.y * 2 : 0;
    direction = glm::normalize(t.rotation() * Vec3(nx * halfH, ny * halfV, 1));
}

bool Camera::seesSphere(const Vec3& centre, float radius) const {
    // In the camera's own frame (x right, y up, z forward), unscaled.
    const Transform& t = transform();
    const Vec3 p = glm::inverse(t.rotation()) * (centre - t.position());
    if (p.z + radius < nearClipPlane || p.z - radius > farClipPlane) return false;
    const float halfV = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f;
    // The aspect scales tangents, not angles: half of 60 degrees at 16:9 becomes about 45.7
    // degrees sideways, not 53.
    const float halfH = std::atan(std::tan(halfV) * std::max(aspect, 0.01f));
    // Side planes through the eye; their normals point out of the view.
    auto outside = [&](float coord, float half) {
        // This is the signed distance of the centre from the side plane. At a half angle of 45
        // degrees, coord 10 and z 5 give about 3.5, so radius 3 is outside and radius 4 is not.
        return coord * std::cos(half) - p.z * std::sin(half) > radius;
    };
    return !outside(p.x, halfH) && !outside(-p.x, halfH) && !outside(p.y, halfV) && !outside(-p.y, halfV);
}

Camera* Camera::main(const World& world) {
    const CameraRegistry* registry = world.findSystem<CameraRegistry>();
    if (!registry) return nullptr;
    // If several cameras carry the tag, the one enabled first wins.
    for (Camera* c : registry->cameras())
        if (c->gameObject().tag == "MainCamera") return c;
    return nullptr;
}

} // namespace zf
