#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderPass.h"
#include "platform/render/ShapeKind.h"

namespace zf {

class Transform;
class World;

/// What one frame draws, worked out without GL: the sun and one pass per camera, each with its
/// visible mesh renderers as instances of their shape kinds, so the renderer draws each kind with
/// one call per pass.
///
/// The first pass is the main camera's. Every other enabled camera whose depth is greater than
/// the main camera's draws over it, in depth order, with the depth buffer cleared: such a camera
/// (the weapon camera, with the arms and the weapon in front of it) shows only the renderers
/// beneath it in the hierarchy, and those renderers are not in the main camera's pass. Cameras
/// of lesser depth draw nothing.
class RenderList {
public:
    using Instance = RenderPass::Instance;

    /// Fills the list for a window of the given width over height; false (and no passes) when
    /// the world has no main camera.
    bool build(const World& world, float aspect);

    bool hasCamera() const { return passCount_ > 0; }
    size_t passCount() const { return passCount_; }
    const RenderPass& pass(size_t index) const { return passes_.at(index); }
    /// The main camera's pass (the first).
    const RenderPass& mainPass() const { return passes_.at(0); }
    size_t instanceCount() const;
    /// Unit direction from the surfaces toward the sun.
    const Vec3& towardSun() const { return towardSun_; }

    /// The light comes from the object with this name: it shines along its forward axis.
    static constexpr const char* kSunName = "Sun";
    /// Without a sun object the light falls steeply from behind the viewer's left.
    static Vec3 defaultTowardSun();

private:
    void add(const class MeshRenderer& renderer, RenderPass& pass);

    std::vector<RenderPass> passes_; // kept between frames: the instance lists keep their room
    size_t passCount_ = 0;
    std::vector<const Transform*> overlayRoots_;
    std::vector<std::string> reportedShapes_;
    Vec3 towardSun_ = defaultTowardSun();
};

} // namespace zf
