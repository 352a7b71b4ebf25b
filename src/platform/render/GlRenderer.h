#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "platform/core/Math.h"
#include "platform/render/BillboardRenderer.h"
#include "platform/render/GlProgram.h"
#include "platform/render/HudOverlay.h"
#include "platform/render/MotionTrail.h"
#include "platform/render/RenderList.h"
#include "platform/render/RenderStats.h"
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
    /// Draws into the current framebuffer of the given size in pixels.
    RenderStats draw(const RenderList& list, int width, int height);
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
              fogDensity = -1, pointCount = -1, pointPosition = -1, pointColour = -1, pointRange = -1;
    };
    void makeShape(ShapeKind kind);
    void setFrameUniforms(const RenderList& list);
    /// Points the bound shape's instance attributes at its instance buffer from that instance on.
    void pointInstances(size_t first);
    void drawPass(const RenderPass& pass, RenderStats& stats);

    std::array<SceneProgram, kSurfacePatternCount> scene_;
    std::vector<RenderPass::Instance> grouped_; // one shape's instances by pattern, kept between frames
    HudOverlay hud_;
    BillboardRenderer billboards_;
    MotionTrail trail_;
    std::array<ShapeBuffers, kShapeKindCount> shapes_{};
};

} // namespace zf
