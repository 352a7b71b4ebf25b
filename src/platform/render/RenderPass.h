#pragma once
#include <array>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ShapeKind.h"

namespace zf {

class Camera;

/// One camera's share of a frame: its left-handed view and projection (+z into the screen) and
/// the renderers it draws, as instances of their shape kinds.
struct RenderPass {
    /// One drawn renderer: laid out as the renderer's instance buffer reads it.
    struct Instance {
        Mat4 model;    ///< unit shape to world: the object's matrix, then center and size
        Vec4 color;
        float pattern; ///< SurfacePattern as a number
    };
    /// One camera-facing square: laid out as the billboard instance buffer reads it.
    struct Billboard {
        Vec3 position; ///< centre, world space
        float size;    ///< metres across
        Vec4 color;
    };
    /// Squares drawn with one call: a particle system's particles, or the pass's sprites.
    struct BillboardBatch {
        const void* source = nullptr; ///< the particle system; nullptr for the sprites
        std::vector<Billboard> quads;
    };

    /// One corner of a ribbon: laid out as the strip vertex buffer reads it.
    struct StripVertex {
        Vec3 position; ///< world space
        Vec4 color;
    };
    /// A ribbon drawn as one triangle strip: a trail, two corners per point, oldest first.
    struct Strip {
        const void* source = nullptr; ///< the trail renderer
        std::vector<StripVertex> vertices;
    };

    const Camera* camera = nullptr;
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 eye{0, 0, 0};
    std::array<std::vector<Instance>, kShapeKindCount> instances;
    /// Drawn after the shapes, blended over them.
    std::vector<BillboardBatch> billboards;
    /// Drawn with the billboards, after them.
    std::vector<Strip> strips;

    const std::vector<Instance>& of(ShapeKind kind) const { return instances[static_cast<size_t>(kind)]; }
    size_t instanceCount() const;
    size_t billboardCount() const;
    size_t stripVertexCount() const;
    /// Points the pass at a camera; the instances, billboards and strips are emptied.
    void reset(const Camera& camera, float aspect);
};

} // namespace zf
