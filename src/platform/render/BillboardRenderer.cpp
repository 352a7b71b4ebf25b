/*
 * Draws camera-facing quads and ribbons with alpha blending over a pass's shapes. init compiles
 * both programs and records the vertex layouts, and must succeed before draw. draw sets the blend
 * and depth state, sends the quads batch by batch, then hands over to drawStrips, which relies on
 * that same state. The instance and strip buffers start without storage and grow when a larger
 * batch or strip arrives.
 */
#include "platform/render/BillboardRenderer.h"

#include <cstddef>

#include "platform/render/RenderShaders.h"

namespace zf {

// If init stopped before the strips were made, their names are still 0, which the GL delete calls
// ignore.
BillboardRenderer::~BillboardRenderer() {
    if (!vertexArray_) return; // never made: there may be no GL context at all
    GLuint buffers[] = {corners_, instances_, stripVertices_};
    glDeleteBuffers(3, buffers);
    GLuint arrays[] = {vertexArray_, stripArray_};
    glDeleteVertexArrays(2, arrays);
}

bool BillboardRenderer::init(std::string& error) {
    if (!program_.build(RenderShaders::kBillboardVertex, RenderShaders::kBillboardFragment, "billboard", error))
        return false;
    viewProjection_ = program_.uniform("uViewProjection");
    right_ = program_.uniform("uRight");
    up_ = program_.uniform("uUp");
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &corners_);
    glGenBuffers(1, &instances_);
    glBindVertexArray(vertexArray_);
    // The order is bottom left, bottom right, top left, top right, so a four-vertex triangle strip
    // covers the square. The sides are 1 long and centred on 0.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, corners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

    using Billboard = RenderPass::Billboard;
    // glVertexAttribPointer records the buffer bound at the time of the call, so the instance
    // buffer must be bound before attributes 1 and 2 are described.
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glEnableVertexAttribArray(1);
    // Four floats are read from position on: its three, then the size that follows directly in the
    // struct. The static_assert in draw guards that layout.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard),
                          reinterpret_cast<const void*>(offsetof(Billboard, position)));
    // A divisor of 1 advances the attribute once per quad. Attribute 0 keeps the default of 0 and
    // advances with each corner.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard),
                          reinterpret_cast<const void*>(offsetof(Billboard, color)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    return initStrips(error);
}

// Strips carry finished vertices, so both attributes advance per vertex and no divisor is set.
bool BillboardRenderer::initStrips(std::string& error) {
    if (!stripProgram_.build(RenderShaders::kStripVertex, RenderShaders::kStripFragment, "strip", error)) return false;
    stripViewProjection_ = stripProgram_.uniform("uViewProjection");
    glGenVertexArrays(1, &stripArray_);
    glGenBuffers(1, &stripVertices_);
    glBindVertexArray(stripArray_);
    using Vertex = RenderPass::StripVertex;
    glBindBuffer(GL_ARRAY_BUFFER, stripVertices_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    return true;
}

// Expects draw to have set blending, depth and culling. Each strip overwrites the start of the
// same buffer; GL keeps the order of commands, so a draw already issued still uses its own
// vertices.
void BillboardRenderer::drawStrips(const RenderPass& pass, const Mat4& viewProjection, RenderStats& stats) {
    using Vertex = RenderPass::StripVertex;
    glUseProgram(stripProgram_.id());
    glUniformMatrix4fv(stripViewProjection_, 1, GL_FALSE, &viewProjection[0][0]);
    glBindVertexArray(stripArray_);
    glBindBuffer(GL_ARRAY_BUFFER, stripVertices_);
    for (const RenderPass::Strip& strip : pass.strips) {
        // Four vertices are the least that make a ribbon section, two triangles joined along an
        // edge.
        if (strip.vertices.size() < 4) continue;
        if (strip.vertices.size() > stripCapacity_) {
            // Doubling leaves room for growth: a strip of 50 vertices reserves 100, and later
            // strips up to that size need no new storage.
            stripCapacity_ = strip.vertices.size() * 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stripCapacity_ * sizeof(Vertex)), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(strip.vertices.size() * sizeof(Vertex)),
                        strip.vertices.data());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip.vertices.size()));
        stats.drawCalls += 1;
        // In a triangle strip each vertex after the second adds a triangle, so 6 vertices make 4.
        stats.triangles += static_cast<int64_t>(strip.vertices.size()) - 2;
    }
}

void BillboardRenderer::draw(const RenderPass& pass, RenderStats& stats) {
    if (pass.billboardCount() == 0 && pass.strips.empty()) return;
    using Billboard = RenderPass::Billboard;
    static_assert(offsetof(Billboard, size) == offsetof(Billboard, position) + 3 * sizeof(float),
                  "the shader reads the centre and the size as one vec4");
    const Mat4 viewProjection = pass.projection * pass.view;
    // The camera's right and up in world space: the view's rotation rows.
    const Vec3 right(pass.view[0][0], pass.view[1][0], pass.view[2][0]);
    // glm indexes the column first, so a row is gathered across three columns. For a pure rotation
    // the rows are the camera's axes in world space.
    const Vec3 up(pass.view[0][1], pass.view[1][1], pass.view[2][1]);
    glUseProgram(program_.id());
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, &viewProjection[0][0]);
    glUniform3f(right_, right.x, right.y, right.z);
    glUniform3f(up_, up.x, up.y, up.z);
    glEnable(GL_DEPTH_TEST);
    // With depth writes off, a see-through quad cannot hide another one drawn after it, yet shapes
    // in front still cover both.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    for (const RenderPass::BillboardBatch& batch : pass.billboards) {
        if (batch.quads.empty()) continue;
        // The capacity counts quads, not bytes, and lasts across batches and frames, so storage is
        // replaced only when a batch outgrows it.
        if (batch.quads.size() > capacity_) {
            capacity_ = batch.quads.size() * 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Billboard)), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(batch.quads.size() * sizeof(Billboard)),
                        batch.quads.data());
        // Four corners are drawn once per quad, giving the two triangles per quad counted below.
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(batch.quads.size()));
        stats.drawCalls += 1;
        stats.triangles += 2 * static_cast<int64_t>(batch.quads.size());
    }
    drawStrips(pass, viewProjection, stats);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // glClear respects the depth mask, so leaving it off would keep a later depth clear from
    // working.
    glDepthMask(GL_TRUE);
}

} // namespace zf
