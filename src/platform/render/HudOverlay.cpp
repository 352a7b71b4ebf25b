#include "platform/render/HudOverlay.h"

#include <cmath>
#include <vector>

#include "platform/render/RenderShaders.h"

namespace zf {

HudOverlay::~HudOverlay() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

bool HudOverlay::init(std::string& error) {
    if (!program_.build(RenderShaders::kOverlayVertex, RenderShaders::kOverlayFragment, "overlay", error))
        return false;
    viewportSize_ = program_.uniform("uViewportSize");
    color_ = program_.uniform("uColor");
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    return true;
}

void HudOverlay::draw(int width, int height, RenderStats& stats) {
    // Whole pixels keep the lines sharp.
    const float cx = std::floor(static_cast<float>(width) / 2), cy = std::floor(static_cast<float>(height) / 2);
    const float h = kThickness / 2;
    std::vector<float> corners;
    auto rect = [&](float x0, float y0, float x1, float y1) {
        corners.insert(corners.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
    };
    rect(cx + kGap, cy - h, cx + kGap + kArm, cy + h);
    rect(cx - kGap - kArm, cy - h, cx - kGap, cy + h);
    rect(cx - h, cy + kGap, cx + h, cy + kGap + kArm);
    rect(cx - h, cy - kGap - kArm, cx + h, cy - kGap);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_.id());
    glUniform2f(viewportSize_, static_cast<float>(width), static_cast<float>(height));
    glUniform4f(color_, 1.0f, 1.0f, 1.0f, 0.85f);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners.size() / 2));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    stats.drawCalls += 1;
    stats.triangles += static_cast<int64_t>(corners.size() / 6);
}

void HudOverlay::drawTint(int width, int height, const Vec4& color, RenderStats& stats) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float corners[] = {0, 0, w, 0, w, h, 0, 0, w, h, 0, h};
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_.id());
    glUniform2f(viewportSize_, w, h);
    glUniform4f(color_, color.x, color.y, color.z, color.w);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    stats.drawCalls += 1;
    stats.triangles += 2;
}

} // namespace zf
