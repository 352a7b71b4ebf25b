/*
 * Draws flat coloured shapes over the finished picture: crosshair, full-screen tint, hit mark and
 * damage wedges. Each public draw method works out triangle corners in pixels and hands them to
 * drawTriangles, which uploads them to one shared buffer and issues one draw call in one colour.
 * init must succeed before any drawing, and the same GL context must be current through to
 * destruction.
 */
#include "platform/render/HudOverlay.h"

#include <cmath>
#include <vector>

#include "platform/render/RenderShaders.h"

namespace zf {

HudOverlay::~HudOverlay() {
    // The names stay 0 when init never ran or its program failed to build, so there is nothing to
    // delete then.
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
    // The vertex array remembers the buffer bound at this call, so the buffer has to be bound
    // first. Later uploads replace the contents under the same name, and this layout of two floats
    // per corner stays valid.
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
    // Right, left, upper and lower arm. In an 801 by 600 view the centre is (400, 300), so the
    // right arm spans x 404 to 413 and y 299 to 301.
    rect(cx + kGap, cy - h, cx + kGap + kArm, cy + h);
    rect(cx - kGap - kArm, cy - h, cx - kGap, cy + h);
    rect(cx - h, cy + kGap, cx + h, cy + kGap + kArm);
    rect(cx - h, cy - kGap - kArm, cx + h, cy - kGap);

    drawTriangles(corners, width, height, Vec4(1.0f, 1.0f, 1.0f, 0.85f), stats);
}

void HudOverlay::drawTint(int width, int height, const Vec4& color, RenderStats& stats) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float corners[] = {0, 0, w, 0, w, h, 0, 0, w, h, 0, h};
    drawTriangles(corners, width, height, color, stats);
}

void HudOverlay::drawTriangles(std::span<const float> corners, int width, int height, const Vec4& color,
                               RenderStats& stats) {
    if (corners.empty()) return;
    // The overlay must cover the scene whatever its depth, and its triangles do not share one
    // winding, so both tests go off. They are left off on return, while blending is switched off
    // again; later 3-D drawing has to enable what it needs.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_.id());
    glUniform2f(viewportSize_, static_cast<float>(width), static_cast<float>(height));
    glUniform4f(color_, color.x, color.y, color.z, color.w);
    glBindVertexArray(vertexArray_);
    // The array buffer binding is not part of the vertex array's state, so glBufferData needs it
    // bound again.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners.size() / 2));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    stats.drawCalls += 1;
    // Six floats make a triangle: the crosshair's 48 floats are 24 corners and 8 triangles.
    stats.triangles += static_cast<int64_t>(corners.size() / 6);
}

void HudOverlay::drawHitMarker(int width, int height, float alpha, bool head, RenderStats& stats) {
    // Written as a negation so that a NaN alpha is skipped along with zero and negative ones.
    if (!(alpha > 0)) return;
    const Vec2 c(std::floor(static_cast<float>(width) / 2), std::floor(static_cast<float>(height) / 2));
    const float outer = head ? kHeadHitOuter : kHitOuter;
    // Half the stroke's width, measured across the diagonal: about 1.41 pixels for a body hit and
    // 2.12 for a head hit.
    const float half = (head ? 1.5f : 1.0f) * kThickness / 2 * std::sqrt(2.0f);
    std::vector<float> corners;
    for (const Vec2 d : {Vec2(1, 1), Vec2(-1, 1), Vec2(1, -1), Vec2(-1, -1)}) {
        // Scaled to unit length, so the inner and outer distances are true pixels along the
        // diagonal: 7 puts the stroke's start about 4.95 pixels from the centre in both x and y.
        const Vec2 along = d * (1 / std::sqrt(2.0f));
        const Vec2 across(-along.y, along.x);
        const Vec2 a = c + along * kHitInner, b = c + along * outer;
        const Vec2 p0 = a - across * half, p1 = a + across * half, p2 = b + across * half, p3 = b - across * half;
        corners.insert(corners.end(), {p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, p0.x, p0.y, p2.x, p2.y, p3.x, p3.y});
    }
    const Vec4 color = head ? Vec4(1.0f, 0.2f, 0.15f, alpha) : Vec4(1.0f, 1.0f, 1.0f, 0.9f * alpha);
    drawTriangles(corners, width, height, color, stats);
}

Vec2 HudOverlay::damageMarkCentre(float angleDegrees, float width, float height) {
    const float a = angleDegrees * 3.14159265f / 180;
    // Sine drives x and cosine y, so 0 degrees is at the top and angles grow clockwise. In an 800
    // by 600 view, 0 gives (400, 546) and 90 gives (728, 300).
    return {width / 2 + std::sin(a) * kDamageRing * width / 2, height / 2 + std::cos(a) * kDamageRing * height / 2};
}

void HudOverlay::drawDamageMarks(int width, int height, const std::vector<Vec2>& angleAlpha, RenderStats& stats) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Follows the shorter side, so wedges keep their proportions in any window shape: 27 pixels
    // when that side is 600.
    const float size = 0.045f * std::min(w, h);
    for (const Vec2& mark : angleAlpha) {
        if (!(mark.y > 0)) continue;
        const Vec2 c = damageMarkCentre(mark.x, w, h);
        // Pointing away from the centre, toward the side the hurt came from.
        Vec2 out = c - Vec2(w / 2, h / 2);
        // A centre offset of almost no length, as in a view of zero size, cannot be normalized;
        // straight up stands in for it.
        out = glm::length(out) > 1e-3f ? glm::normalize(out) : Vec2(0, 1);
        const Vec2 across(-out.y, out.x);
        // With size 27 the tip lies 27 pixels outward, and the base 10.8 pixels inward, reaching
        // 35.1 to each side.
        const Vec2 tip = c + out * size, left = c - out * (size * 0.4f) + across * (size * 1.3f),
                   right = c - out * (size * 0.4f) - across * (size * 1.3f);
        const float corners[] = {tip.x, tip.y, left.x, left.y, right.x, right.y};
        // One draw call per mark, because the colour is a uniform and each mark has its own alpha.
        drawTriangles(corners, width, height, Vec4(0.85f, 0.05f, 0.02f, 0.75f * std::min(mark.y, 1.0f)), stats);
    }
}

} // namespace zf
