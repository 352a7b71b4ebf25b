#pragma once
#include <string>

#include <epoxy/gl.h>

#include "platform/render/GlProgram.h"
#include "platform/render/RenderPass.h"
#include "platform/render/RenderStats.h"

namespace zf {

/// Draws a pass's billboards over its shapes: one instanced call per batch, then one strip call
/// per ribbon, blended, tested against the shapes' depth without writing it. Needs a current
/// GL 3.3 context.
class BillboardRenderer {
public:
    BillboardRenderer() = default;
    ~BillboardRenderer();
    BillboardRenderer(const BillboardRenderer&) = delete;
    BillboardRenderer& operator=(const BillboardRenderer&) = delete;

    bool init(std::string& error);
    void draw(const RenderPass& pass, RenderStats& stats);

private:
    bool initStrips(std::string& error);
    void drawStrips(const RenderPass& pass, const Mat4& viewProjection, RenderStats& stats);

    GlProgram program_;
    GLuint vertexArray_ = 0;
    GLuint corners_ = 0;
    GLuint instances_ = 0;
    size_t capacity_ = 0;
    GLint viewProjection_ = -1, right_ = -1, up_ = -1;
    GlProgram stripProgram_;
    GLuint stripArray_ = 0;
    GLuint stripVertices_ = 0;
    size_t stripCapacity_ = 0;
    GLint stripViewProjection_ = -1;
};

} // namespace zf
