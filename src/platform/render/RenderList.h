#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ShapeKind.h"

namespace zf {

class Camera;
class World;

/// What one frame draws, worked out without GL: the main camera's left-handed view and
/// projection (+z into the screen), the sun, and every visible mesh renderer as an instance of
/// its shape kind, so the renderer draws each kind with one call.
class RenderList {
public:
    /// One drawn renderer: laid out as the renderer's instance buffer reads it.
    struct Instance {
        Mat4 model;    ///< unit shape to world: the object's matrix, then center and size
        Vec4 color;
        float pattern; ///< SurfacePattern as a number
    };

    /// Fills the list from the world's main camera at the given width over height; false (and
    /// an empty list) when the world has no main camera.
    bool build(const World& world, float aspect);

    bool hasCamera() const { return hasCamera_; }
    const std::vector<Instance>& instances(ShapeKind kind) const { return instances_[static_cast<size_t>(kind)]; }
    size_t instanceCount() const;
    const Mat4& view() const { return view_; }
    const Mat4& projection() const { return projection_; }
    const Vec3& eye() const { return eye_; }
    /// Unit direction from the surfaces toward the sun.
    const Vec3& towardSun() const { return towardSun_; }
    float farClip() const { return farClip_; }

    /// The light comes from the object with this name: it shines along its forward axis.
    static constexpr const char* kSunName = "Sun";
    /// Without a sun object the light falls steeply from behind the viewer's left.
    static Vec3 defaultTowardSun();

private:
    std::array<std::vector<Instance>, kShapeKindCount> instances_;
    std::vector<std::string> reportedShapes_;
    Mat4 view_{1.0f};
    Mat4 projection_{1.0f};
    Vec3 eye_{0, 0, 0};
    Vec3 towardSun_ = defaultTowardSun();
    float farClip_ = 1000;
    bool hasCamera_ = false;
};

} // namespace zf
