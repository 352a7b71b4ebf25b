#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "platform/core/Math.h"
#include "platform/render/BillboardRenderer.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/HudOverlay.h"
#include "platform/render/MotionTrail.h"
#include "platform/render/RenderList.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ShadowRenderer.h"
#include "platform/render/ShapeKind.h"
#include "platform/render/SurfacePattern.h"

namespace zf {

/// Draws a frame's render list with OpenGL 3.3 core: one instanced draw call per shape kind,
/// surface pattern and camera pass (a program per pattern), per-pixel light from the sun and the sky, surface patterns, distance fog, the
/// pass's particles, sprites and trails, the motion blur, then the full-screen overlays and the crosshair.
/// Needs a current GL context from init to destruction.
class GlRenderer {
public:
    /// The sky, and the colour distant things fade into.
    static constexpr Vec3 kSkyColor{0.62f, 0.68f, 0.74f};
    /// Exponential-squared fog: a surface this far away shows 1/e of its own colour, metres.
    static constexpr float kFogDistance = 90;
    static constexpr float kSunStrength = 0.8f;
    static constexpr float kAmbient = 0.38f;

    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Builds the shaders and the unit meshes; false with a message when GL refuses.
    bool init(std::string& error);
    /// Draws into the default framebuffer of the given size in pixels. The 3-D view is drawn at
    /// the view scale's share of that size and scaled up; the overlays and the crosshair always
    /// at full size.
    RenderStats draw(const RenderList& list, int width, int height);
    /// Share of the framebuffer's width and height the 3-D view is drawn at, each held to 0.05..1.
    void setViewScale(float x, float y);
    /// Most point lights a pixel adds up [Limit: 0..RenderList::kMaxPointLights].
    void setMaxPointLights(int count);
    /// Without it the motion blur is left out whatever the scene asks.
    void setMotionBlurEnabled(bool enabled) { motionBlurEnabled_ = enabled; }
    /// Shadow map or blob shadows (the quality level chooses): from the next frame.
    void setShadowLevel(ShadowLevel level) { shadowLevel_ = level; }
    ShadowLevel shadowLevel() const { return shadowLevel_; }
    /// Size in pixels the 3-D view was drawn at in the last frame (0 before the first).
    int viewWidth() const { return viewWidth_; }
    int viewHeight() const { return viewHeight_; }
    /// The framebuffer's pixels, RGB, top row first (for screenshots).
    std::vector<uint8_t> readPixels(int width, int height) const;

private:
    struct ShapeBuffers {
        GLuint vertexArray = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLuint instances = 0;
        GLsizei indexCount = 0;
        size_t instanceCapacity = 0;
    };
    /// The scene program of one surface pattern and its uniforms.
    struct SceneProgram {
        GlProgram program;
        GLint viewProjection = -1, towardSun = -1, sunLight = -1, ambient = -1, eye = -1, fogColor = -1,
              fogDensity = -1, pointCount = -1, pointPosition = -1, pointColour = -1, pointRange = -1,
              shadowMatrix = -1, shadowMap = -1;
    };
    /// The scene programs of one kind of frame, by surface pattern.
    using ScenePrograms = std::array<SceneProgram, kSurfacePatternCount>;
    /// The programs with or without the shadow map and the point lights compiled in.
    static size_t sceneVariant(bool shadowMap, bool pointLights) { return (shadowMap ? 2u : 0u) + (pointLights ? 1u : 0u); }
    void makeShape(ShapeKind kind);
    /// The off-screen target of a scaled 3-D view, made again when its size changes.
    void prepareTarget(int width, int height);
    /// The off-screen target over the whole of the bound framebuffer of the given size.
    void drawUpscaled(int width, int height, RenderStats& stats);
    void drawScene(const RenderList& list, int width, int height, RenderStats& stats);
    void setFrameUniforms(const RenderList& list);
    /// Points the bound shape's instance attributes at its instance buffer from that instance on.
    void pointInstances(size_t first);
    void drawPass(const RenderPass& pass, RenderStats& stats);
    /// Copies instances into the shape's instance buffer, growing it when they do not fit.
    void uploadInstances(ShapeBuffers& s, const std::vector<RenderPass::Instance>& instances);

    bool buildScenePrograms(bool shadowMap, bool pointLights, std::string& error);
    // The sun's shadows, by the list's shadow level.
    void findShadowUniforms(SceneProgram& p);
    /// The main pass's shapes into the shadow map (shadow map level), and the scene programs told.
    void drawShadowMap(const RenderList& list, int width, int height, RenderStats& stats);
    void drawBlobShadows(const RenderList& list, RenderStats& stats);
    /// The hit mark and the damage indicator's marks over the picture.
    void drawHudMarks(const RenderList& list, int width, int height, RenderStats& stats);

    std::array<ScenePrograms, 4> scene_; // by sceneVariant
    ScenePrograms* frameScene_ = &scene_[0]; // the ones this frame draws with
    std::vector<RenderPass::Instance> grouped_; // one shape's instances by pattern, kept between frames
    HudOverlay hud_;
    BillboardRenderer billboards_;
    MotionTrail trail_;
    ShadowRenderer shadows_;
    std::array<ShapeBuffers, kShapeKindCount> shapes_{};
    // Stretches the off-screen 3-D view over the window: software GL's framebuffer blit costs
    // a third more than this one textured triangle.
    GlProgram upscale_;
    GLuint upscaleArray_ = 0;
    GLuint target_ = 0, targetColour_ = 0, targetDepth_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    float viewScaleX_ = 1, viewScaleY_ = 1;
    int maxPointLights_ = static_cast<int>(RenderList::kMaxPointLights);
    bool motionBlurEnabled_ = true;
    ShadowLevel shadowLevel_ = ShadowLevel::Map;
    int viewWidth_ = 0, viewHeight_ = 0;
};

} // namespace zf
