#include "platform/render/RenderList.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SurfacePattern.h"

namespace zf {

Vec3 RenderList::defaultTowardSun() { return glm::normalize(Vec3(-0.4f, 0.8f, -0.45f)); }

size_t RenderList::instanceCount() const {
    size_t n = 0;
    for (const auto& list : instances_) n += list.size();
    return n;
}

bool RenderList::build(const World& world, float aspect) {
    for (auto& list : instances_) list.clear();
    const Camera* camera = Camera::main(world);
    hasCamera_ = camera != nullptr;
    if (!camera) return false;

    const Transform& eye = camera->transform();
    eye_ = eye.position();
    const float nearClip = std::max(camera->nearClipPlane, 0.001f);
    farClip_ = std::max(camera->farClipPlane, nearClip * 2);
    view_ = glm::lookAtLH(eye_, eye_ + eye.forward(), eye.up());
    projection_ = glm::perspectiveLH_NO(glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)),
                                        std::max(aspect, 0.01f), nearClip, farClip_);

    const GameObject* sun = world.find(kSunName);
    towardSun_ = sun ? -sun->transform().forward() : defaultTowardSun();

    for (const MeshRenderer* r : world.findObjectsOfType<MeshRenderer>()) {
        Vec3 centre;
        float radius = 0;
        r->boundingSphere(centre, radius);
        if (!camera->seesSphere(centre, radius)) continue;
        auto kind = shapeKindNamed(r->shape);
        if (!kind) {
            if (std::find(reportedShapes_.begin(), reportedShapes_.end(), r->shape) == reportedShapes_.end()) {
                reportedShapes_.push_back(r->shape);
                Log::error("renderer of " + r->gameObject().path() + ": unknown shape \"" + r->shape +
                           "\" (box, sphere, capsule or cylinder); drawn as a box");
            }
            kind = ShapeKind::Box;
        }
        Mat4 model = glm::translate(r->transform().localToWorldMatrix(), r->center);
        model = glm::scale(model, r->size);
        const Color& c = r->color;
        instances_[static_cast<size_t>(*kind)].push_back(
            {model, Vec4(c.r, c.g, c.b, c.a),
             static_cast<float>(surfacePatternForTag(r->gameObject().tag))});
    }
    return true;
}

} // namespace zf
