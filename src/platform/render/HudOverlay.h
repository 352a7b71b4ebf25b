#pragma once
#include <string>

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

private:
    GlProgram program_;
    GLuint vertexArray_ = 0;
    GLuint buffer_ = 0;
    GLint viewportSize_ = -1;
    GLint color_ = -1;
};

} // namespace zf
