#pragma once
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "platform/core/Math.h"
#include "platform/render/GlProgram.h"
#include "platform/render/RenderList.h"
#include "platform/render/RenderStats.h"

namespace zf {

/// The sun's shadows: the shadow map the scene's shapes are drawn into as the sun sees them
/// (high quality), and the soft dark discs under the characters (the lower qualities). Needs a
/// current GL 3.3 context.
class ShadowRenderer {
public:
    /// Texels along each side of the shadow map.
    static constexpr GLsizei kMapSize = 1024;
    /// The shadow map covers a square this many metres from the eye in every direction.
    static constexpr float kReach = 30;
    /// How far above the eye the sun "camera" stands, metres: above every roof of the yard.
    static constexpr float kSunDistance = 80;
    /// Darkness of a blob shadow at its centre, 0 to 1.
    static constexpr float kBlobDarkness = 0.5f;
    /// The texture unit the scene programs read the shadow map from.
    static constexpr GLint kMapUnit = 1;

    ShadowRenderer() = default;
    ~ShadowRenderer();
    ShadowRenderer(const ShadowRenderer&) = delete;
    ShadowRenderer& operator=(const ShadowRenderer&) = delete;

    bool init(std::string& error);
    /// Binds the shadow map as the target of the sun's view and returns that view's
    /// world-to-clip matrix; the caller draws the casters with depthProgram().
    Mat4 beginMap(const Vec3& eye, const Vec3& towardSun);
    /// Back to the framebuffer bound before beginMap; the map is left bound on kMapUnit for the scene.
    void endMap(int width, int height);
    /// World to shadow-map texture coordinates (0 to 1 on every axis) for a sun view matrix.
    static Mat4 textureMatrix(const Mat4& sunViewProjection);
    /// The sun's view over a square kReach about the eye: shared by the map and its readers.
    static Mat4 sunViewProjection(const Vec3& eye, const Vec3& towardSun);

    const GlProgram& depthProgram() const { return depth_; }
    GLint depthViewProjection() const { return depthViewProjection_; }

    /// The soft discs under the characters, blended over the main pass's shapes.
    void drawBlobs(const std::vector<RenderList::BlobShadow>& blobs, const Mat4& viewProjection, const Vec3& eye,
                   float fogDensity, RenderStats& stats);

private:
    GlProgram depth_;
    GLint depthViewProjection_ = -1;
    GLuint framebuffer_ = 0;
    GLint previousFramebuffer_ = 0;
    GLuint map_ = 0;

    GlProgram blob_;
    GLint blobViewProjection_ = -1, blobEye_ = -1, blobFogDensity_ = -1, blobDarkness_ = -1;
    GLuint blobArray_ = 0;
    GLuint blobCorners_ = 0;
    GLuint blobInstances_ = 0;
    size_t blobCapacity_ = 0;
};

} // namespace zf
