/*
 * Draws the sun's shadows in two ways: as a depth map seen from the sun, or as dark discs laid on
 * the ground. After a successful init, the map path is beginMap, the caller's own drawing of
 * casters with the depth program, then endMap; textureMatrix turns the matrix beginMap returned
 * into the one used for lookups. The disc path is a single drawBlobs call once the ground is in
 * the picture. Both change global GL state and put back only part of it.
 */
#include "platform/render/ShadowRenderer.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace zf {

namespace {

// The locations match those of the scene's vertex shader, with the normal at 1 left out, so the
// same vertex arrays can feed both.
const char* const kDepthVertex = R"glsl(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)glsl";

// Empty because only depth is wanted, and the rasterizer writes that by itself.
const char* const kDepthFragment = R"glsl(#version 330 core
void main() {}
)glsl";

// Corners lie at 0.5 either way, so twice the radius makes the square reach one radius from its
// centre: 0.4 gives a square 0.8 wide, flat in x and z.
const char* const kBlobVertex = R"glsl(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreRadius;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec3 vWorld;
void main() {
    vec3 world = aCentreRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * (2.0 * aCentreRadius.w);
    vCorner = aCorner;
    vWorld = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)glsl";

// Black at alpha 0.5 leaves the ground half its brightness. The disc is at full darkness out to r
// = 0.15 and gone at its rim.
const char* const kBlobFragment = R"glsl(#version 330 core
in vec2 vCorner;
in vec3 vWorld;
uniform vec3 uEye;
uniform float uFogDensity;
uniform float uDarkness;
out vec4 fragColor;
void main() {
    float r = length(vCorner) * 2.0;
    // Fades out with the fog, as the ground under it does.
    float clear = exp(-pow(length(vWorld - uEye) * uFogDensity, 2.0));
    float alpha = uDarkness * (1.0 - smoothstep(0.15, 1.0, r)) * clear;
    if (alpha < 0.004) discard;
    fragColor = vec4(0.0, 0.0, 0.0, alpha);
}
)glsl";

} // namespace

// Handles stay 0 until init creates them, so an init that stopped early is cleaned up too. The
// blob array stands for its two buffers, as the three are made together. The GL context must still
// be current.
ShadowRenderer::~ShadowRenderer() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (map_) glDeleteTextures(1, &map_);
    if (blobArray_) {
        GLuint buffers[] = {blobCorners_, blobInstances_};
        glDeleteBuffers(2, buffers);
        glDeleteVertexArrays(1, &blobArray_);
    }
}

// Stops at the first failure with the reason in error. Uniform locations are fetched after each
// build because they exist only in a linked program.
bool ShadowRenderer::init(std::string& error) {
    if (!depth_.build(kDepthVertex, kDepthFragment, "shadow depth", error)) return false;
    depthViewProjection_ = depth_.uniform("uViewProjection");
    if (!blob_.build(kBlobVertex, kBlobFragment, "blob shadow", error)) return false;
    blobViewProjection_ = blob_.uniform("uViewProjection");
    blobEye_ = blob_.uniform("uEye");
    blobFogDensity_ = blob_.uniform("uFogDensity");
    blobDarkness_ = blob_.uniform("uDarkness");

    glGenTextures(1, &map_);
    // The map is set up on its own unit, leaving unit 0's texture alone.
    glActiveTexture(GL_TEXTURE0 + kMapUnit);
    glBindTexture(GL_TEXTURE_2D, map_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kMapSize, kMapSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Linear filtering of a compared depth blends four texels: soft edges from one lookup.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Lookups at the rim must not wrap round to depths from the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Lets a sampler2DShadow return the result of the comparison: 1 where the point is no farther
    // from the sun than the stored depth, 0 where something is in front.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glActiveTexture(GL_TEXTURE0);

    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map_, 0);
    // There is no colour attachment; a draw or read buffer naming one could make the framebuffer
    // incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow map's framebuffer is incomplete (" + std::to_string(status) + ")";
        return false;
    }

    // In triangle strip order: the two middle corners are shared by both triangles.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &blobArray_);
    glGenBuffers(1, &blobCorners_);
    glGenBuffers(1, &blobInstances_);
    glBindVertexArray(blobArray_);
    glBindBuffer(GL_ARRAY_BUFFER, blobCorners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, blobInstances_);
    glEnableVertexAttribArray(1);
    // Four floats are read from the start of each BlobShadow, centre then radius, so that must
    // remain its layout.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(RenderList::BlobShadow), nullptr);
    // Advances once per disc rather than once per corner.
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);
    return true;
}

Mat4 ShadowRenderer::sunViewProjection(const Vec3& eye, const Vec3& towardSun) {
    // A direction of almost no length cannot be normalized, so the sun is then taken to be
    // overhead.
    const Vec3 sun = glm::length(towardSun) > 1e-4f ? glm::normalize(towardSun) : Vec3(0, 1, 0);
    // lookAt breaks down when up is parallel to the view direction; within about 8 degrees of
    // vertical, z serves as up instead.
    const Vec3 up = std::abs(sun.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 view = glm::lookAt(eye + sun * kSunDistance, eye, up);
    // The eye sits 80 m along a depth range of 1 to 160, so casters up to 79 m toward the sun are
    // still caught.
    const Mat4 projection = glm::ortho(-kReach, kReach, -kReach, kReach, 1.0f, 2 * kSunDistance);
    return projection * view;
}

// Halves first, then shifts: a clip coordinate of -1 becomes 0 and 1 becomes 1. Depth gets the
// same treatment because the map stores it from 0 to 1.
Mat4 ShadowRenderer::textureMatrix(const Mat4& sunViewProjection) {
    Mat4 toTexture = glm::translate(Mat4(1.0f), Vec3(0.5f));
    toTexture = glm::scale(toTexture, Vec3(0.5f));
    return toTexture * sunViewProjection;
}

Mat4 ShadowRenderer::beginMap(const Vec3& eye, const Vec3& towardSun) {
    const Mat4 viewProjection = sunViewProjection(eye, towardSun);
    // The scene may be drawn into a smaller picture than the window: back to that one after.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, kMapSize, kMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Both faces of a shape cast. endMap does not restore culling, so later drawing has to set
    // what it needs.
    glDisable(GL_CULL_FACE);
    // Pushes the stored depth back a little: surfaces do not shadow themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depth_.id());
    glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, &viewProjection[0][0]);
    return viewProjection;
}

// The size is that of the framebuffer being returned to, which may be smaller than the window.
void ShadowRenderer::endMap(int width, int height) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer_));
    glViewport(0, 0, width, height);
    glActiveTexture(GL_TEXTURE0 + kMapUnit);
    glBindTexture(GL_TEXTURE_2D, map_);
    // Later texture binds then land on unit 0 and do not displace the map.
    glActiveTexture(GL_TEXTURE0);
}

void ShadowRenderer::drawBlobs(const std::vector<RenderList::BlobShadow>& blobs, const Mat4& viewProjection,
                               const Vec3& eye, float fogDensity, RenderStats& stats) {
    if (blobs.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, blobInstances_);
    // Doubling spares reallocations: 10 discs reserve room for 20. The old contents may be lost,
    // since every disc is uploaded again below.
    if (blobs.size() > blobCapacity_) {
        blobCapacity_ = blobs.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blobCapacity_ * sizeof(RenderList::BlobShadow)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(blobs.size() * sizeof(RenderList::BlobShadow)),
                    blobs.data());
    glUseProgram(blob_.id());
    glUniformMatrix4fv(blobViewProjection_, 1, GL_FALSE, &viewProjection[0][0]);
    glUniform3f(blobEye_, eye.x, eye.y, eye.z);
    glUniform1f(blobFogDensity_, fogDensity);
    glUniform1f(blobDarkness_, kBlobDarkness);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Discs test depth without writing it, so overlapping ones all blend and nothing drawn later
    // is hidden by them.
    glDepthMask(GL_FALSE);
    // Drawn on the ground it lies on: pulled toward the eye so it wins the depth test.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -4.0f);
    glBindVertexArray(blobArray_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(blobs.size()));
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Must be on again, because a masked depth buffer ignores glClear as well as draws.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    stats.drawCalls += 1;
}

} // namespace zf
