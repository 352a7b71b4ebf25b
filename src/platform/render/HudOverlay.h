#pragma once
#include <span>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "platform/core/Math.h"
#include "platform/render/GlProgram.h"
#include "platform/render/RenderStats.h"

namespace zf {

/// The flat overlay over the picture: the crosshair in the middle of the view. Needs a current
/// GL 3.3 context.
class HudOverlay {
public:
    HudOverlay() = default;
    ~HudOverlay();
    HudOverlay(const HudOverlay&) = delete;
    HudOverlay& operator=(const HudOverlay&) = delete;

    bool init(std::string& error);
    void draw(int width, int height, RenderStats& stats);
    /// Covers the whole picture with a colour, blended by its alpha.
    void drawTint(int width, int height, const Vec4& color, RenderStats& stats);

    /// Crosshair arm length, gap at the centre and thickness, pixels.
    static constexpr float kArm = 9, kGap = 4, kThickness = 2;

    /// The hit mark: four diagonal strokes about the crosshair, a head shot's larger and red.
    void drawHitMarker(int width, int height, float alpha, bool head, RenderStats& stats);
    /// Red wedges at the screen's edge, each pointing toward what hurt the player.
    /// angles in degrees from straight ahead (positive to the right), alphas 0 to 1.
    void drawDamageMarks(int width, int height, const std::vector<Vec2>& angleAlpha, RenderStats& stats);
    /// Where a damage mark sits, in pixels from the bottom left: on an ellipse near the screen's
    /// edge, ahead at the top, behind at the bottom, right at the right.
    static Vec2 damageMarkCentre(float angleDegrees, float width, float height);
    /// Hit mark strokes: inner and outer distance from the centre along the diagonal, pixels.
    static constexpr float kHitInner = 7, kHitOuter = 14, kHeadHitOuter = 19;
    /// A damage mark's ellipse, as fractions of the half width and half height.
    static constexpr float kDamageRing = 0.82f;

private:
    void drawTriangles(std::span<const float> corners, int width, int height, const Vec4& color, RenderStats& stats);

    GlProgram program_;
    GLuint vertexArray_ = 0;
    GLuint buffer_ = 0;
    GLint viewportSize_ = -1;
    GLint color_ = -1;
};

} // namespace zf
