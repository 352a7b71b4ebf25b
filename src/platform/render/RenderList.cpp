#include "platform/render/RenderList.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SurfacePattern.h"

namespace zf {

Vec3 RenderList::defaultTowardSun() { return glm::normalize(Vec3(-0.4f, 0.8f, -0.45f)); }

size_t RenderList::instanceCount() const {
    size_t n = 0;
    for (size_t i = 0; i < passCount_; ++i) n += passes_[i].instanceCount();
    return n;
}

void RenderList::add(const MeshRenderer& r, RenderPass& pass) {
    auto kind = shapeKindNamed(r.shape);
    if (!kind) {
        if (std::find(reportedShapes_.begin(), reportedShapes_.end(), r.shape) == reportedShapes_.end()) {
            reportedShapes_.push_back(r.shape);
            Log::error("renderer of " + r.gameObject().path() + ": unknown shape \"" + r.shape +
                       "\" (box, sphere, capsule or cylinder); drawn as a box");
        }
        kind = ShapeKind::Box;
    }
    Mat4 model = glm::translate(r.transform().localToWorldMatrix(), r.center);
    model = glm::scale(model, r.size);
    const Color& c = r.color;
    pass.instances[static_cast<size_t>(*kind)].push_back(
        {model, Vec4(c.r, c.g, c.b, c.a), static_cast<float>(surfacePatternForTag(r.gameObject().tag))});
}

bool RenderList::build(const World& world, float aspect) {
    passCount_ = 0;
    const Camera* main = Camera::main(world);
    if (!main) return false;

    // The main camera first, then the cameras drawn over it by depth.
    std::vector<const Camera*> cameras = {main};
    if (const auto* registry = world.findSystem<CameraRegistry>())
        for (const Camera* c : registry->cameras())
            if (c != main && c->depth > main->depth) cameras.push_back(c);
    std::stable_sort(cameras.begin() + 1, cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    if (passes_.size() < cameras.size()) passes_.resize(cameras.size());
    passCount_ = cameras.size();
    overlayRoots_.clear();
    for (size_t i = 0; i < cameras.size(); ++i) {
        passes_[i].reset(*cameras[i], aspect);
        if (i > 0) overlayRoots_.push_back(&cameras[i]->transform());
    }

    const GameObject* sun = world.find(kSunName);
    towardSun_ = sun ? -sun->transform().forward() : defaultTowardSun();

    for (const MeshRenderer* r : world.findObjectsOfType<MeshRenderer>()) {
        // The pass of the nearest overlay camera above the renderer, else the main one.
        size_t passIndex = 0;
        if (!overlayRoots_.empty())
            for (const Transform* t = &r->transform(); t && passIndex == 0; t = t->parent())
                for (size_t k = 0; k < overlayRoots_.size(); ++k)
                    if (overlayRoots_[k] == t) passIndex = k + 1;
        RenderPass& pass = passes_[passIndex];
        Vec3 centre;
        float radius = 0;
        r->boundingSphere(centre, radius);
        if (pass.camera->seesSphere(centre, radius)) add(*r, pass);
    }
    return true;
}

} // namespace zf
