/*
 * Blends the picture kept from earlier calls over the framebuffer with a single triangle, then
 * copies the result back into the texture for the next call. init() has to succeed before apply()
 * can draw, and apply() expects the new picture to be in the framebuffer already. valid_ says
 * whether the texture holds a usable picture: switching the blur off or resizing clears it, and
 * the copy at the end of apply() sets it.
 */
#include "platform/render/MotionTrail.h"

#include <algorithm>

#include "platform/render/RenderShaders.h"

namespace zf {

MotionTrail::~MotionTrail() {
    if (!vertexArray_) return; // never made: there may be no GL context at all
    glDeleteTextures(1, &texture_);
    glDeleteVertexArrays(1, &vertexArray_);
}

bool MotionTrail::init(std::string& error) {
    if (!program_.build(RenderShaders::kHistoryVertex, RenderShaders::kHistoryFragment, "motion trail", error))
        return false;
    weight_ = program_.uniform("uWeight");
    history_ = program_.uniform("uHistory");
    glGenVertexArrays(1, &vertexArray_);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void MotionTrail::apply(float amount, int width, int height, RenderStats& stats) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0 || width <= 0 || height <= 0) {
        valid_ = false; // a blur that starts again starts from its own first frame
        return;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // glTexImage2D with a null pointer leaves the texels undefined, so the first frame at a new
    // size is copied but not blended.
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        valid_ = false;
    }
    if (valid_) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program_.id());
        glUniform1i(history_, 0);
        // Amount 0.5 gives 0.5 * 0.85 = 0.425; even at 1 the weight stops at 0.85, so the new
        // frame still shows.
        glUniform1f(weight_, amount * kMaxWeight);
        glBindVertexArray(vertexArray_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        stats.drawCalls += 1;
        stats.triangles += 1;
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    glBindTexture(GL_TEXTURE_2D, 0);
    valid_ = true;
}

} // namespace zf
