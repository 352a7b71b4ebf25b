/*
 * Draws a render list with OpenGL: the 3D scene first, then tints, crosshair and hit marks over
 * it. init must succeed before draw, since it compiles the programs and makes the mesh buffers. In
 * each frame with a camera, setFrameUniforms picks the program variant into frameScene_, and the
 * shadow map and the passes then work with that choice. Each shape kind has one instance buffer,
 * refilled for the shadow map and again for each pass. At a reduced view scale the scene goes to
 * an offscreen target and is stretched over the window.
 */
#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "platform/render/RenderShaders.h"
#include "platform/render/ShapeMesh.h"

namespace zf {

GlRenderer::~GlRenderer() {
    if (upscaleArray_) glDeleteVertexArrays(1, &upscaleArray_);
    // The three target objects are made together, so one name tells whether any of them exist.
    if (target_) {
        glDeleteFramebuffers(1, &target_);
        glDeleteTextures(1, &targetColour_);
        glDeleteRenderbuffers(1, &targetDepth_);
    }
    for (ShapeBuffers& s : shapes_) {
        if (!s.vertexArray) continue; // never made: there may be no GL context at all
        GLuint buffers[] = {s.vertices, s.indices, s.instances};
        glDeleteBuffers(3, buffers);
        if (s.vertexArray) glDeleteVertexArrays(1, &s.vertexArray);
    }
}

// Builds one variant of the scene shader for each surface pattern. With shadows on, lights off and
// pattern 2, the fragment stage gets the lines SHADOW_MAP and SURFACE_PATTERN 2. Choosing by
// define settles these cases when the shader is compiled rather than for each pixel.
bool GlRenderer::buildScenePrograms(bool shadowMap, bool pointLights, std::string& error) {
    // What the programs leave out, defined right after the version line of both stages.
    std::string defines;
    if (shadowMap) defines += "#define SHADOW_MAP\n";
    if (pointLights) defines += "#define POINT_LIGHTS\n";
    std::string vertex = RenderShaders::kSceneVertex;
    // GLSL wants the version line before anything else, so the defines go in after the first line
    // break.
    vertex.insert(vertex.find('\n') + 1, defines);
    for (size_t k = 0; k < kSurfacePatternCount; ++k) {
        std::string fragment = RenderShaders::kSceneFragment;
        fragment.insert(fragment.find('\n') + 1, defines + "#define SURFACE_PATTERN " + std::to_string(k) + "\n");
        SceneProgram& p = scene_[sceneVariant(shadowMap, pointLights)][k];
        if (!p.program.build(vertex.c_str(), fragment.c_str(), "scene", error)) return false;
        // A uniform that a variant does not use is reported as -1, and GL ignores values sent to
        // location -1.
        p.viewProjection = p.program.uniform("uViewProjection");
        p.towardSun = p.program.uniform("uTowardSun");
        p.sunLight = p.program.uniform("uSunLight");
        p.pointCount = p.program.uniform("uPointCount");
        p.pointPosition = p.program.uniform("uPointPosition");
        p.pointColour = p.program.uniform("uPointColour");
        p.pointRange = p.program.uniform("uPointRange");
        p.ambient = p.program.uniform("uAmbient");
        p.eye = p.program.uniform("uEye");
        p.fogColor = p.program.uniform("uFogColor");
        p.fogDensity = p.program.uniform("uFogDensity");
        if (shadowMap) findShadowUniforms(p);
    }
    return true;
}

bool GlRenderer::init(std::string& error) {
    // All four combinations are built up front, so changing the shadow level or the number of
    // lights compiles nothing during play.
    for (const bool shadowMap : {false, true})
        for (const bool pointLights : {false, true})
            if (!buildScenePrograms(shadowMap, pointLights, error)) return false;
    if (!hud_.init(error)) return false;
    if (!billboards_.init(error)) return false;
    if (!trail_.init(error)) return false;
    if (!shadows_.init(error)) return false;
    if (!upscale_.build(RenderShaders::kHistoryVertex, RenderShaders::kUpscaleFragment, "upscale", error))
        return false;
    glUseProgram(upscale_.id());
    // A sampler's unit is part of the program's state, so setting it once is enough. drawUpscaled
    // binds the picture to this same unit 0.
    glUniform1i(upscale_.uniform("uView"), 0);
    // This array describes no attributes, but a core profile context refuses to draw without one
    // bound.
    glGenVertexArrays(1, &upscaleArray_);
    for (size_t k = 0; k < kShapeKindCount; ++k) makeShape(static_cast<ShapeKind>(k));
    // GL errors wait until they are read, so one check here covers the calls made since the last
    // read.
    const GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        error = "GL error " + std::to_string(status) + " while making the unit meshes";
        return false;
    }
    return true;
}

// Uploads one unit mesh and records its vertex layout. Only the instance buffer stays without
// storage; uploadInstances gives it some when shapes of this kind are first drawn.
void GlRenderer::makeShape(ShapeKind kind) {
    const ShapeMesh mesh = ShapeMesh::build(kind);
    ShapeBuffers& s = shapes_[static_cast<size_t>(kind)];
    glGenVertexArrays(1, &s.vertexArray);
    glGenBuffers(1, &s.vertices);
    glGenBuffers(1, &s.indices);
    glGenBuffers(1, &s.instances);
    glBindVertexArray(s.vertexArray);

    glBindBuffer(GL_ARRAY_BUFFER, s.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(ShapeMesh::Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeMesh::Vertex),
                          reinterpret_cast<const void*>(offsetof(ShapeMesh::Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeMesh::Vertex),
                          reinterpret_cast<const void*>(offsetof(ShapeMesh::Vertex, normal)));

    // The index buffer binding is stored in the vertex array, so it must be made while that array
    // is bound. The draws rely on it and pass a null index pointer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    s.indexCount = static_cast<GLsizei>(mesh.indices.size());

    // Per instance: the model matrix's four columns, the colour, the pattern.
    using Instance = RenderPass::Instance;
    glBindBuffer(GL_ARRAY_BUFFER, s.instances);
    // A matrix attribute takes one location per column, here 2 to 5, each a Vec4 further into the
    // struct. pointInstances repeats this layout with an offset, so the two must change together.
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(2 + column);
        glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(offsetof(Instance, model) + column * sizeof(Vec4)));
        glVertexAttribDivisor(2 + column, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(6, 1);
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(offsetof(Instance, pattern)));
    glVertexAttribDivisor(7, 1);
    glBindVertexArray(0);
}

// The lower bound keeps the scene picture from shrinking to nothing, and the upper one from
// exceeding the window.
void GlRenderer::setViewScale(float x, float y) {
    viewScaleX_ = std::clamp(x, 0.05f, 1.0f);
    viewScaleY_ = std::clamp(y, 0.05f, 1.0f);
}

void GlRenderer::setMaxPointLights(int count) {
    // The uniform arrays in setFrameUniforms hold kMaxPointLights entries, so the limit must not
    // go beyond that.
    maxPointLights_ = std::clamp(count, 0, static_cast<int>(RenderList::kMaxPointLights));
}

// Makes the offscreen picture on first use and gives it new storage when the size changes. It
// leaves framebuffer 0 bound, so the caller has to bind the target itself.
void GlRenderer::prepareTarget(int width, int height) {
    if (target_ && width == targetWidth_ && height == targetHeight_) return;
    if (!target_) {
        glGenFramebuffers(1, &target_);
        glGenTextures(1, &targetColour_);
        glGenRenderbuffers(1, &targetDepth_);
    }
    targetWidth_ = width;
    targetHeight_ = height;
    glBindTexture(GL_TEXTURE_2D, targetColour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists. GL's default minifying filter expects mipmaps and would treat the
    // texture as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps the linear filter from blending in the opposite edge along the picture's
    // border.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetColour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

RenderStats GlRenderer::draw(const RenderList& list, int width, int height) {
    RenderStats stats;
    // Adding 0.5 rounds to the nearest pixel: 1366 at scale 0.7 is 956.2 and becomes 956. The
    // lower bound of 1 catches small windows, where 1 at scale 0.05 would become 0.
    const int viewWidth = std::max(1, static_cast<int>(static_cast<float>(width) * viewScaleX_ + 0.5f));
    const int viewHeight = std::max(1, static_cast<int>(static_cast<float>(height) * viewScaleY_ + 0.5f));
    viewWidth_ = std::min(viewWidth, width);
    viewHeight_ = std::min(viewHeight, height);
    if (viewWidth_ == width && viewHeight_ == height) {
        drawScene(list, width, height, stats);
    } else {
        // A lower quality draws the world into a smaller picture and stretches it over the window.
        prepareTarget(viewWidth_, viewHeight_);
        glBindFramebuffer(GL_FRAMEBUFFER, target_);
        drawScene(list, viewWidth_, viewHeight_, stats);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        drawUpscaled(width, height, stats);
    }
    // These come after the stretching and use the window's size, so they stay sharp at any view
    // scale.
    for (const Vec4& tint : list.overlays()) hud_.drawTint(width, height, tint, stats);
    if (list.crosshair()) hud_.draw(width, height, stats);
    drawHudMarks(list, width, height, stats);
    return stats;
}

void GlRenderer::drawUpscaled(int width, int height, RenderStats& stats) {
    glViewport(0, 0, width, height);
    // The scene may leave depth testing on, which could reject the triangle against the window's
    // old depth values.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(upscale_.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, targetColour_);
    glBindVertexArray(upscaleArray_);
    // Three vertices make a single triangle, and no vertex buffer is read for them.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    stats.drawCalls += 1;
    stats.triangles += 1;
}

void GlRenderer::drawScene(const RenderList& list, int width, int height, RenderStats& stats) {
    glViewport(0, 0, width, height);
    // Without a camera this clear is all that is drawn of the scene, so the picture is plain sky.
    glClearColor(kSkyColor.x, kSkyColor.y, kSkyColor.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (list.hasCamera()) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glCullFace(GL_BACK);
        // The unit meshes wind outwards in the game's left-handed space: clockwise on screen.
        glFrontFace(GL_CW);
        // This must run before the shadow map and the passes, because both loop over the programs
        // it chooses.
        setFrameUniforms(list);
        drawShadowMap(list, width, height, stats);
        for (size_t p = 0; p < list.passCount(); ++p) {
            const RenderPass& pass = list.pass(p);
            if (pass.instanceCount() == 0 && pass.billboardCount() == 0) continue;
            // A camera drawn over the main one sees nothing of the scene's depth.
            if (p > 0) glClear(GL_DEPTH_BUFFER_BIT);
            // The billboards of the pass before switch culling off, so each pass turns it on
            // again.
            glEnable(GL_CULL_FACE);
            drawPass(pass, stats);
            // Blob shadows belong to the main pass only. They come after its shapes and before its
            // billboards.
            if (p == 0) drawBlobShadows(list, stats);
            billboards_.draw(pass, stats);
        }
        glBindVertexArray(0);
        glDisable(GL_CULL_FACE);
    }
    trail_.apply(motionBlurEnabled_ ? list.motionBlur() : 0.0f, width, height, stats);
}

// Chooses the frame's program variant and fills in what stays the same for all passes. Matrices
// and the eye differ by pass and are left to drawPass.
void GlRenderer::setFrameUniforms(const RenderList& list) {
    const auto& lights = list.pointLights();
    constexpr size_t kMax = RenderList::kMaxPointLights;
    std::array<float, 3 * kMax> positions{}, colours{};
    std::array<float, kMax> ranges{};
    // The first lights in the list win: with 5 lights and a limit of 3, the last two are dropped.
    const size_t used = std::min({lights.size(), kMax, static_cast<size_t>(maxPointLights_)});
    for (size_t i = 0; i < used; ++i) {
        const RenderList::Light& l = lights[i];
        for (int k = 0; k < 3; ++k) {
            // Positions and colours are packed three floats per light, as glUniform3fv reads them:
            // light 2 fills entries 6 to 8.
            positions[3 * i + k] = l.position[k];
            colours[3 * i + k] = l.colour[k];
        }
        ranges[i] = l.range;
    }
    const auto count = static_cast<GLsizei>(used);
    // With no lights in use, the variant without point lights is taken, and the light uniforms
    // below are not set.
    frameScene_ = &scene_[sceneVariant(shadowLevel_ == ShadowLevel::Map, count > 0)];
    const Vec3& sun = list.towardSun();
    // Uniform values belong to a single program, so each pattern's program needs its own copy.
    for (const SceneProgram& p : *frameScene_) {
        glUseProgram(p.program.id());
        glUniform3f(p.towardSun, sun.x, sun.y, sun.z);
        glUniform3f(p.sunLight, kSunStrength, kSunStrength, kSunStrength);
        if (count > 0) {
            glUniform1i(p.pointCount, count);
            glUniform3fv(p.pointPosition, count, positions.data());
            glUniform3fv(p.pointColour, count, colours.data());
            glUniform1fv(p.pointRange, count, ranges.data());
        }
        glUniform1f(p.ambient, kAmbient);
        glUniform3f(p.fogColor, kSkyColor.x, kSkyColor.y, kSkyColor.z);
        glUniform1f(p.fogDensity, 1.0f / kFogDistance);
    }
}

// Draws the shapes of one pass, with one instanced call for each shape kind and pattern in use.
// Instances are sorted by pattern first, so that one upload serves all the groups of a kind.
void GlRenderer::drawPass(const RenderPass& pass, RenderStats& stats) {
    const Mat4 viewProjection = pass.projection * pass.view;
    for (const SceneProgram& p : *frameScene_) {
        glUseProgram(p.program.id());
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        glUniform3f(p.eye, pass.eye.x, pass.eye.y, pass.eye.z);
    }
    using Instance = RenderPass::Instance;
    auto patternOf = [](const Instance& i) {
        // Adding 0.5 rounds the stored float to the nearest pattern. Negative values become 0 and
        // values past the end take the last pattern, so the result can index the arrays below.
        const auto k = static_cast<size_t>(std::max(i.pattern + 0.5f, 0.0f));
        return std::min(k, kSurfacePatternCount - 1);
    };
    for (size_t k = 0; k < kShapeKindCount; ++k) {
        const std::vector<Instance>& instances = pass.of(static_cast<ShapeKind>(k));
        if (instances.empty()) continue;
        // Grouped by pattern, each group keeping the nearest-first order it came in.
        std::array<size_t, kSurfacePatternCount + 1> start{};
        // Counts go one slot too high so that the running sum turns them into group starts. With
        // three patterns and instances 1, 0, 1, 2, the counts 0, 1, 2, 1 become 0, 1, 3, 4, and
        // pattern 1 fills places 1 and 2.
        for (const Instance& i : instances) ++start[patternOf(i) + 1];
        for (size_t p = 1; p <= kSurfacePatternCount; ++p) start[p] += start[p - 1];
        std::array<size_t, kSurfacePatternCount> next{};
        std::copy_n(start.begin(), kSurfacePatternCount, next.begin());
        grouped_.resize(instances.size());
        // Walking the input in order and advancing each group's own position keeps the order
        // within a group.
        for (const Instance& i : instances) grouped_[next[patternOf(i)]++] = i;

        ShapeBuffers& s = shapes_[k];
        // This also leaves the instance buffer bound, which pointInstances needs in the loop
        // below.
        uploadInstances(s, grouped_);
        glBindVertexArray(s.vertexArray);
        for (size_t p = 0; p < kSurfacePatternCount; ++p) {
            const size_t count = start[p + 1] - start[p];
            if (count == 0) continue;
            glUseProgram((*frameScene_)[p].program.id());
            // GL 3.3 has no base instance: the instance attributes start at the group instead.
            pointInstances(start[p]);
            glDrawElementsInstanced(GL_TRIANGLES, s.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
            stats.drawCalls += 1;
        }
        // The shifted offsets would otherwise remain stored in this shape's vertex array.
        pointInstances(0);
        // The groups together hold each instance once, so one sum covers them: 36 indices and 10
        // instances add 120 triangles.
        stats.triangles += static_cast<int64_t>(s.indexCount / 3) * static_cast<int64_t>(instances.size());
        stats.instances += static_cast<int64_t>(instances.size());
    }
}

// Writes the instances to the start of the shape's buffer and leaves that buffer bound. When it is
// too small, storage for twice the number is made: 100 instances reserve room for 200. Earlier
// contents are lost, so each draw has to follow its own upload.
void GlRenderer::uploadInstances(ShapeBuffers& s, const std::vector<RenderPass::Instance>& instances) {
    using Instance = RenderPass::Instance;
    glBindBuffer(GL_ARRAY_BUFFER, s.instances);
    if (instances.size() > s.instanceCapacity) {
        s.instanceCapacity = instances.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.instanceCapacity * sizeof(Instance)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                    instances.data());
}

void GlRenderer::findShadowUniforms(SceneProgram& p) {
    p.shadowMatrix = p.program.uniform("uShadowMatrix");
    p.shadowMap = p.program.uniform("uShadowMap");
    glUseProgram(p.program.id());
    // The map's texture unit is fixed, so it is set once when the program is built and not in each
    // frame.
    glUniform1i(p.shadowMap, ShadowRenderer::kMapUnit);
}

// Draws the main pass's shapes into the shadow map, then gives the frame's programs the matrix for
// looking it up. The draw calls are added to stats, but the triangles and instances are not.
void GlRenderer::drawShadowMap(const RenderList& list, int width, int height, RenderStats& stats) {
    if (shadowLevel_ != ShadowLevel::Map) return; // the frame's programs read no map
    const RenderPass& pass = list.mainPass();
    const Mat4 toMap = ShadowRenderer::textureMatrix(shadows_.beginMap(pass.eye, list.towardSun()));
    for (size_t k = 0; k < kShapeKindCount; ++k) {
        const std::vector<RenderPass::Instance>& instances = pass.of(static_cast<ShapeKind>(k));
        if (instances.empty()) continue;
        ShapeBuffers& s = shapes_[k];
        // Patterns do not matter here, so the instances go up in their own order and one call
        // draws the whole kind. drawPass later overwrites them with its grouped copy.
        uploadInstances(s, instances);
        glBindVertexArray(s.vertexArray);
        pointInstances(0);
        glDrawElementsInstanced(GL_TRIANGLES, s.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(instances.size()));
        stats.drawCalls += 1;
    }
    glBindVertexArray(0);
    shadows_.endMap(width, height);
    // The passes can pick any pattern's program, so all of them need the matrix.
    for (const SceneProgram& p : *frameScene_) {
        glUseProgram(p.program.id());
        glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, &toMap[0][0]);
    }
}

void GlRenderer::drawBlobShadows(const RenderList& list, RenderStats& stats) {
    if (shadowLevel_ != ShadowLevel::Blob || list.blobShadows().empty()) return;
    const RenderPass& pass = list.mainPass();
    // The reciprocal of the fog distance is the same density that setFrameUniforms gives the
    // shapes.
    shadows_.drawBlobs(list.blobShadows(), pass.projection * pass.view, pass.eye, 1.0f / kFogDistance, stats);
}

void GlRenderer::drawHudMarks(const RenderList& list, int width, int height, RenderStats& stats) {
    hud_.drawHitMarker(width, height, list.hitMarkAlpha(), list.hitMarkHead(), stats);
    hud_.drawDamageMarks(width, height, list.damageMarks(), stats);
}

// Makes the instance attributes start at the given instance. The shape's vertex array and its
// instance buffer must both be bound, because the pointers are stored in the one and refer to the
// other.
void GlRenderer::pointInstances(size_t first) {
    using Instance = RenderPass::Instance;
    const size_t base = first * sizeof(Instance);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + offsetof(Instance, model) + column * sizeof(Vec4)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(base + offsetof(Instance, pattern)));
}

// Reads the picture as RGB bytes with the top row first. GL returns the bottom row first, so the
// rows are copied in reverse: at height 3, output row 0 comes from row 2.
std::vector<uint8_t> GlRenderer::readPixels(int width, int height) const {
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    // By default GL pads rows to 4 bytes: a row of 5 pixels would take 16 bytes instead of 15 and
    // overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y)), row,
                    topDown.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
    return topDown;
}

} // namespace zf
