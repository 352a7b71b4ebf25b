#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderPass.h"
#include "platform/render/ShapeKind.h"

namespace zf {

class Camera;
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
///
/// Each pass also has its billboards: one batch per particle system with live particles, one for
/// its sprites, and one strip per trail. After the passes come the full-screen overlays, in the order they are drawn.
class RenderList {
public:
    using Instance = RenderPass::Instance;
    using Billboard = RenderPass::Billboard;
    using BillboardBatch = RenderPass::BillboardBatch;
    using Strip = RenderPass::Strip;

    /// Fills the list for a window of the given width over height; false (and no passes) when
    /// the world has no main camera.
    bool build(const World& world, float aspect);

    bool hasCamera() const { return passCount_ > 0; }
    size_t passCount() const { return passCount_; }
    const RenderPass& pass(size_t index) const { return passes_.at(index); }
    /// The main camera's pass (the first).
    const RenderPass& mainPass() const { return passes_.at(0); }
    size_t instanceCount() const;
    /// Full-screen colours over the 3-D picture, alpha included, first drawn first.
    const std::vector<Vec4>& overlays() const { return overlays_; }
    /// The main camera's motion blur, 0 to 1 (0 without one).
    float motionBlur() const { return motionBlur_; }
    /// Whether the crosshair goes over the picture: the main camera shows one (none without a camera).
    bool crosshair() const { return crosshair_; }
    /// Unit direction from the surfaces toward the sun.
    const Vec3& towardSun() const { return towardSun_; }

    /// A point light as the shader takes it: colour already times intensity.
    struct Light {
        Vec3 position{0, 0, 0};
        Vec3 colour{0, 0, 0};
        float range = 1;
    };
    /// The shader lights with at most this many point lights: the nearest to the main camera.
    static constexpr size_t kMaxPointLights = 8;
    /// A renderer whose colour's alpha is below this is see-through: not drawn.
    static constexpr float kInvisibleAlpha = 0.01f;
    const std::vector<Light>& pointLights() const { return pointLights_; }

    /// A soft dark disc on the ground under a character: laid out as the blob buffer reads it.
    struct BlobShadow {
        Vec3 position; ///< the character's feet, world space
        float radius;  ///< metres
    };
    /// The blob shadows under the main camera's visible characters (objects with an animator);
    /// the renderer draws them when it draws no shadow map.
    const std::vector<BlobShadow>& blobShadows() const { return blobShadows_; }
    /// Blob radius of a character of scale 1, metres.
    static constexpr float kBlobRadius = 0.45f;
    /// The hit mark over the crosshair (alpha 0: none) and whether it is a head shot's.
    float hitMarkAlpha() const { return hitMarkAlpha_; }
    bool hitMarkHead() const { return hitMarkHead_; }
    /// The damage indicator's marks: x the angle toward the source in degrees from ahead, y the alpha.
    const std::vector<Vec2>& damageMarks() const { return damageMarks_; }


    /// The light comes from the object with this name: it shines along its forward axis.
    static constexpr const char* kSunName = "Sun";
    /// Without a sun object the light falls steeply from behind the viewer's left.
    static Vec3 defaultTowardSun();
    /// The main camera's motion blur shows as a white veil of this opacity at full blur.
    static constexpr float kBlurVeil = 0.35f;

private:
    void add(const class MeshRenderer& renderer, RenderPass& pass);
    /// The pass of the nearest overlay camera above the transform, else the main one.
    RenderPass& passFor(const Transform& transform);
    void addBillboards(const World& world);
    void addTrails(const World& world);
    void addOverlays(const World& world, const Camera& main);
    void addPointLights(const World& world, const Vec3& eye);
    void addBlobShadows(const World& world);
    void addHudMarks(const World& world);
    /// Each shape's instances of every pass nearest its camera first: the nearest surfaces fill
    /// the depth buffer first and hide the farther ones before they are shaded.
    void sortNearestFirst();

    std::vector<RenderPass> passes_; // kept between frames: the instance lists keep their room
    size_t passCount_ = 0;
    std::vector<const Transform*> overlayRoots_;
    std::vector<std::string> reportedShapes_;
    std::vector<Vec4> overlays_;
    float motionBlur_ = 0;
    bool crosshair_ = false;
    Vec3 towardSun_ = defaultTowardSun();
    std::vector<Light> pointLights_;
    std::vector<BlobShadow> blobShadows_;
    float hitMarkAlpha_ = 0;
    bool hitMarkHead_ = false;
    std::vector<Vec2> damageMarks_;
};

} // namespace zf
