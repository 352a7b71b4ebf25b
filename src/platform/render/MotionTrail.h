#pragma once
#include <string>

#include <epoxy/gl.h>

#include "platform/render/GlProgram.h"
#include "platform/render/RenderStats.h"

namespace zf {

/// Motion blur by accumulation: the frames so far, kept in a texture, are laid over the new
/// picture at a weight from the blur amount, and the blend becomes the new history. Needs a
/// current GL 3.3 context.
class MotionTrail {
public:
    MotionTrail() = default;
    ~MotionTrail();
    MotionTrail(const MotionTrail&) = delete;
    MotionTrail& operator=(const MotionTrail&) = delete;

    /// At full blur the history keeps this share of every pixel.
    static constexpr float kMaxWeight = 0.85f;

    bool init(std::string& error);
    /// Blends the history over the framebuffer and keeps the result; amount 0 forgets it.
    void apply(float amount, int width, int height, RenderStats& stats);

private:
    GlProgram program_;
    GLuint vertexArray_ = 0;
    GLuint texture_ = 0;
    GLint weight_ = -1, history_ = -1;
    int width_ = 0, height_ = 0;
    bool valid_ = false;
};

} // namespace zf
