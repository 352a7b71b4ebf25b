/*
 * Turns the world into draw data once a frame. build() picks the main camera and those layered
 * over it, resets one pass for each, and records the layered cameras' transforms in overlayRoots_;
 * passFor() depends on both, so the add functions that use it must run after that. Meshes and
 * sprites are tested against their pass's camera, while particles and trails are added without a
 * visibility test. Lights, overlays, blob shadows and HUD marks are kept once for the whole frame.
 * The vectors are reused between frames, so passCount_, not passes_.size(), tells which passes are
 * current.
 */
#include "platform/render/RenderList.h"

#include "platform/render/PointLight.h"
#include "platform/animation/Animator.h"
#include "platform/render/HitMarker.h"
#include "platform/services/DamageIndicator.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/ParticleSimulation.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/render/Sprite.h"
#include "platform/render/SurfacePattern.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/OpacityGroup.h"

namespace zf {

Vec3 RenderList::defaultTowardSun() { return glm::normalize(Vec3(-0.4f, 0.8f, -0.45f)); }

size_t RenderList::instanceCount() const {
    size_t n = 0;
    for (size_t i = 0; i < passCount_; ++i) n += passes_[i].instanceCount();
    return n;
}

void RenderList::add(const MeshRenderer& r, RenderPass& pass) {
    // A see-through renderer is not drawn at all: the scene's shader never discards, so that the
    // depth test runs before shading and hidden surfaces cost nothing.
    if (r.color.a < kInvisibleAlpha) return;
    auto kind = shapeKindNamed(r.shape);
    if (!kind) {
        // Each unknown name is logged once; build() does not clear this list, so a bad shape does
        // not fill the log every frame.
        if (std::find(reportedShapes_.begin(), reportedShapes_.end(), r.shape) == reportedShapes_.end()) {
            reportedShapes_.push_back(r.shape);
            Log::error("renderer of " + r.gameObject().path() + ": unknown shape \"" + r.shape +
                       "\" (box, sphere, capsule or cylinder); drawn as a box");
        }
        kind = ShapeKind::Box;
    }
    // The size is applied to a vertex first, then the centre offset: centre (0, 1, 0) with size 2
    // on each axis takes (0.5, 0, 0) to (1, 1, 0) in object space, so size never moves the centre.
    Mat4 model = glm::translate(r.transform().localToWorldMatrix(), r.center);
    model = glm::scale(model, r.size);
    const Color& c = r.color;
    pass.instances[static_cast<size_t>(*kind)].push_back(
        {model, Vec4(c.r, c.g, c.b, c.a), static_cast<float>(surfacePatternForTag(r.gameObject().tag))});
}

RenderPass& RenderList::passFor(const Transform& transform) {
    // Walks from the object itself up to the root, so the nearest overlay camera wins.
    // overlayRoots_[k] belongs to passes_[k + 1] because the main camera's pass has no entry.
    if (!overlayRoots_.empty())
        for (const Transform* t = &transform; t; t = t->parent())
            for (size_t k = 0; k < overlayRoots_.size(); ++k)
                if (overlayRoots_[k] == t) return passes_[k + 1];
    return passes_[0];
}

void RenderList::addBillboards(const World& world) {
    if (const auto* simulation = world.findSystem<ParticleSimulation>())
        for (const ParticleSystem* system : simulation->systems()) {
            if (system->particleCount() == 0 || !system->isActiveAndEnabled()) continue;
            RenderPass& pass = passFor(system->transform());
            BillboardBatch& batch = pass.billboards.emplace_back();
            batch.source = system;
            batch.quads.reserve(system->particleCount());
            for (const ParticleSystem::Particle& p : system->particles()) {
                const Color c = system->colorOf(p);
                batch.quads.push_back({p.position, system->sizeOf(p), Vec4(c.r, c.g, c.b, c.a)});
            }
        }
    // Sprites come after the particle systems, so a last batch with a null source can only be the
    // sprites' own.
    for (const Sprite* sprite : world.findObjectsOfType<Sprite>()) {
        const Transform& t = sprite->transform();
        const Vec3 scale = glm::abs(t.lossyScale());
        // A quad has a single size, so the largest axis counts: size 2 under scale (1, 3, 2) gives
        // 6.
        const float size = std::max(sprite->size, 0.0f) * std::max({scale.x, scale.y, scale.z});
        RenderPass& pass = passFor(t);
        if (size <= 0 || !pass.camera->seesSphere(t.position(), size)) continue;
        // The sprites of a pass share its last batch.
        if (pass.billboards.empty() || pass.billboards.back().source != nullptr) pass.billboards.emplace_back();
        const Color& c = sprite->color;
        pass.billboards.back().quads.push_back({t.position(), size, Vec4(c.r, c.g, c.b, c.a)});
    }
}

void RenderList::addTrails(const World& world) {
    for (const TrailRenderer* trail : world.findObjectsOfType<TrailRenderer>()) {
        const auto& points = trail->points();
        if (points.size() < 2) continue;
        RenderPass& pass = passFor(trail->transform());
        // The camera's right: the side of a ribbon seen end on.
        const Vec3 cameraRight(pass.view[0][0], pass.view[1][0], pass.view[2][0]);
        Strip& strip = pass.strips.emplace_back();
        strip.source = trail;
        strip.vertices.reserve(points.size() * 2);
        for (size_t i = 0; i < points.size(); ++i) {
            const Vec3& p = points[i].position;
            // The direction spans both neighbours, clamped at the ends: with three points the
            // pairs are 0-1, 0-2 and 1-2, which smooths the bends.
            const Vec3 along = points[std::min(i + 1, points.size() - 1)].position - points[i > 0 ? i - 1 : 0].position;
            // Across the ribbon and across the line of sight, so it faces the camera.
            Vec3 side = glm::cross(along, pass.eye - p);
            const float length = glm::length(side);
            // The cross product vanishes when the neighbours coincide or the ribbon points
            // straight at the eye.
            side = length > 1e-6f ? side / length : cameraRight;
            const Vec3 half = side * (trail->widthOf(points[i]) * 0.5f);
            const Color c = trail->colorOf(points[i]);
            const Vec4 colour(c.r, c.g, c.b, c.a);
            // Both edges go in point by point, the minus side first each time, so the pairs form a
            // strip.
            strip.vertices.push_back({p - half, colour});
            strip.vertices.push_back({p + half, colour});
        }
    }
}

void RenderList::addOverlays(const World& world, const Camera& main) {
    overlays_.clear();
    motionBlur_ = 0;
    if (const auto* blur = main.gameObject().getComponent<MotionBlur>(); blur && blur->isActiveAndEnabled()) {
        // NaN counts as none.
        motionBlur_ = blur->blurAmount > 0 ? std::min(blur->blurAmount, 1.0f) : 0;
        // Added first, so it is drawn under the other overlays; blur 0.5 gives a veil of alpha
        // 0.175.
        if (motionBlur_ > 0) overlays_.emplace_back(1, 1, 1, motionBlur_ * kBlurVeil);
    }
    auto push = [&](const Color& c, GameObject& object) {
        const float alpha = std::clamp(c.a, 0.0f, 1.0f) * OpacityGroup::effectiveAlpha(object);
        // Less than half of one 8-bit step would not change the picture.
        if (alpha > 0.5f / 255) overlays_.emplace_back(c.r, c.g, c.b, alpha);
    };
    for (const ScreenOverlay* overlay : world.findObjectsOfType<ScreenOverlay>())
        push(overlay->color, overlay->gameObject());
    for (const OpacityGroup* group : world.findObjectsOfType<OpacityGroup>()) {
        GameObject& object = group->gameObject();
        Color c;
        // Objects with a ScreenOverlay were handled by the loop above; this one takes those whose
        // name alone gives a colour.
        if (object.getComponent<ScreenOverlay>() || !ScreenOverlay::colorForName(object.name, c)) continue;
        if (object.getComponent<OpacityGroup>() != group) continue; // one overlay per object
        push(c, object);
    }
}

bool RenderList::build(const World& world, float aspect) {
    // Cleared before the camera lookup, so a false return leaves no passes or overlays from the
    // last frame.
    passCount_ = 0;
    blobShadows_.clear();
    hitMarkAlpha_ = 0;
    damageMarks_.clear();
    overlays_.clear();
    motionBlur_ = 0;
    crosshair_ = false;
    const Camera* main = Camera::main(world);
    if (!main) return false;
    crosshair_ = main->showCrosshair;

    // The main camera first, then the cameras drawn over it by depth.
    std::vector<const Camera*> cameras = {main};
    // Strictly greater: with the main camera at depth 0, others at 2, -1, 0 and 1 give the order
    // main, 1, 2.
    if (const auto* registry = world.findSystem<CameraRegistry>())
        for (const Camera* c : registry->cameras())
            if (c != main && c->depth > main->depth) cameras.push_back(c);
    // The sort starts past the main camera, which must stay at index 0, and equal depths keep the
    // registry's order.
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
    // One light list serves every pass, ranked from the main camera.
    addPointLights(world, cameras[0]->transform().position());

    for (const MeshRenderer* r : world.findObjectsOfType<MeshRenderer>()) {
        RenderPass& pass = passFor(r->transform());
        Vec3 centre;
        float radius = 0;
        r->boundingSphere(centre, radius);
        if (pass.camera->seesSphere(centre, radius)) add(*r, pass);
    }
    sortNearestFirst();
    addBillboards(world);
    addTrails(world);
    addOverlays(world, *main);
    addBlobShadows(world);
    addHudMarks(world);
    return true;
}

void RenderList::sortNearestFirst() {
    for (size_t p = 0; p < passCount_; ++p) {
        RenderPass& pass = passes_[p];
        const Vec3 eye = pass.eye;
        // Squared distance to the instance's origin, read from the matrix's translation column;
        // the order is the same without the square root.
        auto distance = [&](const RenderPass::Instance& i) {
            const Vec3 at(i.model[3]);
            return glm::dot(at - eye, at - eye);
        };
        for (auto& instances : pass.instances)
            std::sort(instances.begin(), instances.end(),
                      [&](const RenderPass::Instance& a, const RenderPass::Instance& b) { return distance(a) < distance(b); });
    }
}

void RenderList::addPointLights(const World& world, const Vec3& eye) {
    pointLights_.clear();
    for (const PointLight* light : world.findObjectsOfType<PointLight>()) {
        // Written as negations so that NaN is rejected too.
        if (!(light->intensity > 0) || !(light->range > 0)) continue;
        const Color& c = light->color;
        pointLights_.push_back({light->transform().position(), Vec3(c.r, c.g, c.b) * light->intensity, light->range});
    }
    // Up to eight lights stay in the order found; with twelve, the eight nearest are sorted to the
    // front and the rest cut off.
    if (pointLights_.size() <= kMaxPointLights) return;
    // The nearest first: those light what the player looks at.
    std::partial_sort(pointLights_.begin(), pointLights_.begin() + kMaxPointLights, pointLights_.end(),
                      [&](const Light& a, const Light& b) { return glm::distance(a.position, eye) < glm::distance(b.position, eye); });
    pointLights_.resize(kMaxPointLights);
}

} // namespace zf

namespace zf {

void RenderList::addBlobShadows(const World& world) {
    const Camera& main = *passes_[0].camera;
    for (const Animator* animator : world.findObjectsOfType<Animator>()) {
        const Transform& t = animator->transform();
        // The arms in front of the weapon camera cast nothing on the yard.
        if (&passFor(t) != &passes_[0]) continue;
        const Vec3 scale = glm::abs(t.lossyScale());
        // The disc lies flat, so height is ignored: scale (2, 3, 1) gives 0.45 * 2 = 0.9.
        const float radius = kBlobRadius * std::max(scale.x, scale.z);
        const Vec3 feet = t.position();
        if (!(radius > 0) || !main.seesSphere(feet, radius)) continue;
        blobShadows_.push_back({feet, radius});
    }
}

} // namespace zf

namespace zf {

void RenderList::addHudMarks(const World& world) {
    // Hit and damage marks go with the crosshair; build() has already cleared them, so returning
    // here leaves none.
    if (!crosshair_) return;
    if (const auto* marker = world.findObjectOfType<HitMarker>(); marker && marker->visible()) {
        // hitMarkHead_ is written only for a visible marker and never reset, so it has meaning
        // only while hitMarkAlpha_ is above 0.
        hitMarkAlpha_ = marker->alpha();
        hitMarkHead_ = marker->kind() == HitMarker::Kind::Head;
    }
    if (const auto* indicator = world.findObjectOfType<DamageIndicator>())
        for (const DamageIndicator::Marker& m : indicator->markers()) damageMarks_.emplace_back(m.angle, m.alpha);
}

} // namespace zf
