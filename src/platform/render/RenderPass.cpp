/*
 * Empties a pass's draw lists, derives the camera's matrices for the frame, and totals whatever
 * the lists hold when asked.
 */
#include "platform/render/RenderPass.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace zf {

size_t RenderPass::instanceCount() const {
    size_t n = 0;
    for (const auto& list : instances) n += list.size();
    return n;
}

size_t RenderPass::billboardCount() const {
    size_t n = 0;
    for (const BillboardBatch& b : billboards) n += b.quads.size();
    return n;
}

size_t RenderPass::stripVertexCount() const {
    size_t n = 0;
    for (const Strip& s : strips) n += s.vertices.size();
    return n;
}

void RenderPass::reset(const Camera& c, float aspect) {
    // Only the address is kept, so the camera has to outlive the pass's use of it.
    camera = &c;
    for (auto& list : instances) list.clear();
    billboards.clear();
    strips.clear();
    const Transform& t = c.transform();
    eye = t.position();
    const float nearClip = std::max(c.nearClipPlane, 0.001f);
    // Far stays at least twice near: a near and far of 0.5 give a far of 1.0, so the projection
    // never divides by an empty depth range.
    const float farClip = std::max(c.farClipPlane, nearClip * 2);
    view = glm::lookAtLH(eye, eye + t.forward(), t.up());
    projection = glm::perspectiveLH_NO(glm::radians(std::clamp(c.fieldOfView, 1.0f, 179.0f)), std::max(aspect, 0.01f),
                                       nearClip, farClip);
}

} // namespace zf
